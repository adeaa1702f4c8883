// Matrix functions for row vectors (p * M): in A * B the transform A acts first.
#include <cmath>
#include <cstring>

#include "database.h"

MR_EXPORT void mi_matrix_ident(miMatrix matrix) {
  for (int i = 0; i < 16; ++i) matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

MR_EXPORT void mi_matrix_prod(miMatrix result, const miMatrix a, const miMatrix b) {
  float product[16];
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + column];
      product[row * 4 + column] = sum;
    }
  std::memcpy(result, product, sizeof product);
}

// Gauss-Jordan elimination with partial pivoting in double precision. A matrix whose pivot
// falls below 1e-12 of its largest element counts as singular: miFALSE, result unchanged.
MR_EXPORT miBoolean mi_matrix_invert(miMatrix result, const miMatrix matrix) {
  double m[4][8];
  double largest = 0.0;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      m[row][column] = matrix[row * 4 + column];
      m[row][column + 4] = row == column ? 1.0 : 0.0;
      largest = std::fmax(largest, std::fabs(m[row][column]));
    }
  if (!(largest > 0.0) || !std::isfinite(largest)) return miFALSE;
  for (int column = 0; column < 4; ++column) {
    int pivot = column;
    for (int row = column + 1; row < 4; ++row)
      if (std::fabs(m[row][column]) > std::fabs(m[pivot][column])) pivot = row;
    if (std::fabs(m[pivot][column]) <= 1e-12 * largest) return miFALSE;
    if (pivot != column)
      for (int k = 0; k < 8; ++k) std::swap(m[pivot][k], m[column][k]);
    const double scale = 1.0 / m[column][column];
    for (int k = 0; k < 8; ++k) m[column][k] *= scale;
    for (int row = 0; row < 4; ++row) {
      if (row == column || m[row][column] == 0.0) continue;
      const double factor = m[row][column];
      for (int k = 0; k < 8; ++k) m[row][k] -= factor * m[column][k];
    }
  }
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) result[row * 4 + column] = static_cast<float>(m[row][column + 4]);
  return miTRUE;
}
