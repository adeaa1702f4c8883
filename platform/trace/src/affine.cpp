/*
 * Takes mesh normals to world space by the matrix's cofactors, which keeps them perpendicular
 * under uneven scale.
 */
#include "trace/affine.h"

namespace trace {

Vector Transform::transformNormal(const Vector& n) const {
  const Vector cofactor[3] = {m[1] ^ m[2], m[2] ^ m[0], m[0] ^ m[1]};
  const Vector r = cofactor[0] * n.x + cofactor[1] * n.y + cofactor[2] * n.z;
  // The cofactors carry the determinant's sign, so a mirroring transform would otherwise turn the
  // normal to the other side.
  return determinant() < 0.0f ? -r : r;
}

}  // namespace trace
