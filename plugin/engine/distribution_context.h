#pragma once
// Everything one computation of a scatter object's instances reads: the target as a world
// mesh, its face table and map channels, every setting converted to the engine's units, the
// prepared texture maps, and the pattern, border and camera structures. Built once on the
// calling thread, then read by any number of workers without locks, then released.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/border_settings.h"
#include "engine/face_area_table.h"
#include "engine/instance_transform.h"
#include "engine/processor_count.h"
#include "engine/record_array.h"
#include "engine/regular_pattern.h"
#include "engine/verrandor_params.h"
#include "host/color.h"
#include "host/curve.h"
#include "host/iparamb2.h"
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/poly_shape.h"

class INode;
class Texmap;

namespace verrandor {

struct KeptTarget;

struct DistributionContext {
  // Target.
  IParamBlock2* paramBlock = nullptr;
  TimeValue time = 0;
  INode* targetNode = nullptr;  // the SplineRule node in spline mode, else the Node_Mesh node
  Mesh mesh;                    // the distribution mesh in world space (surface or ribbon)
  const Face* faces = nullptr;  // mesh's arrays, taken after the face table is built
  const Point3* verts = nullptr;
  // The world corners of every face, three per face side by side, so that a candidate reads
  // its face's corners from one place. Null in a context filled by hand: candidates then read
  // them through faces and verts.
  RecordArray<Point3> faceCorners;
  int32_t surfaceInSplineMode = 0;  // spline mode also has the surface in surfaceMesh
  Mesh surfaceMesh;
  // The open edges of the surface (mesh, or surfaceMesh in spline mode), once found.
  std::vector<WorldSegment> surfaceOpenEdges;
  bool surfaceOpenEdgesFound = false;
  // The kept target the parts above are lent from (prepared_target.h); null in a context
  // filled by hand.
  std::shared_ptr<KeptTarget> keptTarget;

  // Camera.
  INode* camera = nullptr;
  Matrix3 cameraTm;  // rows X, Y, Z axes and position; identity without a camera
  Point3 apex, apexH, apexV;
  float farRange = 0.0f, nearRange = 0.0f, rangeSpan = 1e-4f;
  int32_t isOrtho = 0;
  float fovOffset = 0.0f;
  int32_t useFarClipping = 0, useFovClipping = 0;
  float fovLimitH = 0.0f, fovLimitV = 0.0f;
  int32_t cameraDensityOn[kCameraFuncCount] = {0, 0};

  // Map channels of mesh. A channel counts as supported only when every map face points at its
  // map vertices, so a candidate's texture coordinates never read past them.
  int32_t mapSupport[MAX_MESHMAPS] = {};
  const UVVert* mapVerts[MAX_MESHMAPS] = {};
  const TVFace* mapFaces[MAX_MESHMAPS] = {};
  // The supported channels in increasing order: the channels a candidate fills.
  int32_t supportedChannelCount = 0;
  int8_t supportedChannels[MAX_MESHMAPS] = {};

  FaceAreaTable faceTable;

  // Source objects, by entry of ScatterObjectsNodeList.
  float percent[kMaxSourceObjects] = {};
  Texmap* mask[kMaxSourceObjects] = {};  // the entry's mask when its switch is on
  float maskContrast = 1.0f;
  Texmap* colorMap = nullptr;

  // Count.
  int32_t seed = 0;
  int32_t count = 0;  // candidates; each yields at most one instance

  // Scale.
  float logScaleA = 0.0f, logScaleB = 0.0f;  // ln of Base_Scale entries 0 and 1 (at least 1e-9)
  Texmap* scaleMap = nullptr;
  float minScale = 0.01f;

  // Rotation, move, orientation, per-axis scale and the pattern frame switches, in the
  // engine's units: what the instance transform reads.
  TransformSettings transform;
  Texmap* rotationMap = nullptr;  // kept whatever the per-axis switches say
  FixedRotations fixedRotations;  // the rotations no candidate changes, made once
  // Whether any texture map is evaluated at a candidate (the candidate's shade context is
  // filled only then). A context filled by hand says yes.
  bool mapsEvaluated = true;

  // Density map.
  Texmap* densityMap = nullptr;
  int32_t useDensityMap = 0, useDensityColor = 0;
  Color densityColor;
  float densityColorRange = 0.05f;

  // Regular pattern.
  int32_t usePattern = 0;
  float patternScale = 20.0f;
  int32_t patternChannel = 1;
  int32_t patternStructure = 0;
  float patternShift = 0.0f;
  RegularPattern pattern;

  // Border: switches, region, projected spline, field and curves.
  BorderSettings border;
  PolyShape borderShape;  // the border spline in world space, projected onto the target

  // Animation and camera curves.
  const ICurve* cameraCurve[kCameraFuncCount] = {nullptr, nullptr};
  Texmap* aniShiftMap = nullptr;
  int32_t animSamples = 1;

  DistributionContext() = default;
  DistributionContext(const DistributionContext&) = delete;
  DistributionContext& operator=(const DistributionContext&) = delete;
};

// Whether a context builds its regular pattern and its border structures (the border spline's
// inside test and the border field). A context built only for the validity it reads leaves
// them out: building them narrows no interval and can take long.
enum class PatternBuild { kBuild, kSkip };

// Reads the parameter block at time t into the context. With preview set, Count is limited by
// Preview_Count. Every read narrows valid. Returns 1 when built, 0 when there is no usable
// target or the regular pattern cannot be built (said once per change of the block). The
// target is the one kept from an earlier computation while its nodes are unchanged, else made
// anew on up to `workers` threads.
int BuildDistributionContext(DistributionContext& context, IParamBlock2* paramBlock, TimeValue t,
                             int preview, Interval& valid,
                             PatternBuild pattern = PatternBuild::kBuild,
                             int workers = processorCount);

// Gives the target back to be kept, and frees the pattern tables, the border region and field
// and the face table. Also after a failed build.
void ReleaseDistributionContext(DistributionContext& context);

// Sets the list of supported channels from mapSupport.
void ListSupportedChannels(DistributionContext& context);

}  // namespace verrandor
