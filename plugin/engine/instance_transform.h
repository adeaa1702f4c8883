#pragma once
// The transform of one scattered instance: pattern frame, rotations, border tilt, Z recovery,
// random move and per-axis scale, composed in that order, then the source object's offset.
// The small matrix helpers are shared with the paint tool and the source-object caches.
#include "engine/border_settings.h"
#include "host/box3.h"
#include "host/color.h"
#include "host/matrix3.h"
#include "host/point3.h"
#include "host/rand_generator.h"

namespace verrandor {

// The settings the transform reads, already in the engine's units (scales as factors, angles in
// radians, moves in world units). The distribution context holds one of these; the defaults are
// those of a new scatter object.
struct TransformSettings {
  int usePattern = 0;

  // Regular pattern frame.
  int patternAffectTm = 1;
  int patternAffectScale = 0;
  float patternScaleXY = 0.01f;
  int patternAffectScaleZ = 0;
  float patternScaleZ = 0.01f;

  // Rotation (X, Y, Z).
  Point3 randomRotate;
  Point3 constRotate;
  int useRotationMap[3] = {0, 0, 0};
  float rotationMapValue = 1.0f;

  // Move (X, Y, Z), the "fm" and "to" columns.
  Point3 randomMove1;
  Point3 randomMove2;

  // Orientation.
  float useNormal = 0.0f;
  float zRecovery = 0.0f;

  // Per-axis scale (X, Y, Z), the "fm" and "to" columns.
  Point3 randomScale1{1.0f, 1.0f, 1.0f};
  Point3 randomScale2{1.0f, 1.0f, 1.0f};
};

// What the transform evaluates in the scene for one candidate: the rotation map at the
// candidate's shade context and the border rotate curve. The distribution context answers from
// its prepared map and curve; the paint tool and tests give fixed answers.
class TransformLookups {
 public:
  // The rotation map's colour at the candidate; false when there is no rotation map.
  virtual bool RotationMapColor(Color& color) const = 0;
  // The border rotate curve (degrees) at x.
  virtual float BorderRotateCurve(float x) const = 0;

 protected:
  ~TransformLookups() = default;
};

// No rotation map and a border rotate curve of 0 everywhere.
class NoTransformLookups final : public TransformLookups {
 public:
  bool RotationMapColor(Color&) const override { return false; }
  float BorderRotateCurve(float) const override { return 0.0f; }
};

// The rotations of the composition that are the same for every candidate of a computation,
// made once: the constant rotation, and the two rotation-map rotations when no map varies
// them (there is no rotation map, or no axis uses it). By default: no constant rotation, and
// the map's rotations made per candidate.
// Each knows whether it is the identity, bit for bit.
struct FixedRotations {
  Matrix3 constRotation;  // MakeAxisRotation of constRotate
  bool constRotationIsIdentity = true;
  bool mapRotationFixed = false;  // mapRotation holds the rotation map's rotation
  Matrix3 mapRotation;            // MakeAxisRotation of the rotation map's vector
  bool mapRotationIsIdentity = false;
  bool normalUnused = false;  // Use_Normal is 0: the alignment to the normal is the identity
  // Every rotation but the random one is the identity, and there is no pattern frame and no
  // Z recovery: the composition can take the flat path (ComposeRandomRotationScaleMove).
  bool onlyRandomRotation = false;
};

FixedRotations PrepareFixedRotations(const TransformSettings& settings, bool hasRotationMap);

// Everything one candidate contributes to its transform.
struct InstanceTransformInputs {
  Point3 faceVerts[3];     // A0, A1, A2: the world vertices of the candidate's face
  Point3 normal;           // N: the unit normal at the candidate
  float normalLength = 1;  // m: the length of the face's unnormalised normal
  Matrix3 invUvFrame;      // the inverted UV frame of the face (pattern mode only)
  Point3 borderField;      // V: the border field vector at the candidate
  Point3 position;         // P
  float scale = 1;         // s: the uniform scale
  Matrix3 offsetTm;        // the chosen source object's offset transform
};

// The nine numbers a candidate draws from its generator, three each for the rotation, the
// move and the scale, each three in the order drawn.
struct TransformDraws {
  float rotation[3];
  float move[3];
  float scale[3];
};
TransformDraws DrawTransformNumbers(RandGenerator& random);

// The whole composition, M starting as the identity. Draws 9 numbers from the candidate's
// generator: rotation, move and scale, three each. The border tilt reads the rotate switch
// and Border_Distance of the border settings. Takes the flat path where it applies and the
// steps otherwise; both give the same bits.
Matrix3 ComposeInstanceTransform(const TransformSettings& settings, const FixedRotations& fixed,
                                 const BorderSettings& border,
                                 const InstanceTransformInputs& inputs, RandGenerator& random,
                                 const TransformLookups& lookups);

// The composition step by step, from the candidate's draws.
Matrix3 ComposeInSteps(const TransformSettings& settings, const FixedRotations& fixed,
                       const BorderSettings& border, const InstanceTransformInputs& inputs,
                       const TransformDraws& draws, const TransformLookups& lookups);

// The composition when fixed.onlyRandomRotation holds and the border tilt is off, worked out
// over plain rows with the steps' operations in their order: the steps' result, bit for bit.
// False, leaving m undefined, where a value on the way would make the steps take another
// course: a random rotation that turns nothing or turns about the vertical, or an element of
// the rotation or of the result's rotation part that is zero or not finite.
bool ComposeRandomRotationScaleMove(const TransformSettings& settings,
                                    const InstanceTransformInputs& inputs,
                                    const TransformDraws& draws, Matrix3& m);

// The steps of the composition; each replaces m.
void ApplyPatternTransform(const TransformSettings& settings, const Point3 faceVerts[3],
                           const Point3& normalRow, const Matrix3& invUvFrame, Matrix3& m);
void ApplyRotation(const TransformSettings& settings, const FixedRotations& fixed,
                   const Point3& normal, const float draws[3], const TransformLookups& lookups,
                   Matrix3& m);
Point3 RotationMapVector(const TransformSettings& settings, const TransformLookups& lookups);
void ApplyBorderTilt(const BorderSettings& border, Point3 field, const TransformLookups& lookups,
                     Matrix3& m);
void ApplyZRecovery(Matrix3& m, float amount);
void ApplyRandomMove(const TransformSettings& settings, const Point3& position,
                     const float draws[3], Matrix3& m);
void ApplyRandomScale(const TransformSettings& settings, float scale, const float draws[3],
                      Matrix3& m);

// What the three draws of each step make: the random angles about X, Y and Z, the move's
// offset and the per-axis scale (times the uniform scale).
Point3 RandomAngles(const TransformSettings& settings, const float draws[3]);
Point3 RandomOffset(const TransformSettings& settings, const float draws[3]);
Point3 RandomScaleFactors(const TransformSettings& settings, float scale, const float draws[3]);

// Rows 0 and 1 become a right-handed orthonormal pair around the bisector of X and Y projected
// onto the plane of Z; row 2 becomes unit Z; the translation is untouched.
void OrthonormalizeAroundBisector(Matrix3& m);

// The rotation about a horizontal axis that takes world Z onto the direction, without twist.
// The direction is normalised in place unless it is vertical.
Matrix3 AlignZToDirection(Point3& direction);
// The rotation by |v| radians about the direction of v. A vector whose squared length is not
// a normal positive float (zero, shorter than about 1e-19, overflowing, not a number) is no
// rotation: the identity.
Matrix3 MakeAxisRotation(const Point3& v);
// The identity with the components of k on the diagonal.
Matrix3 MakeScaleMatrix(const Point3& k);
// The transform that maps the cube from -1 to 1 onto the box.
Matrix3 MatrixFromBox(const Box3& box);

}  // namespace verrandor
