#include "engine/prepared_target.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "engine/border_spline.h"
#include "engine/distribution_context.h"
#include "engine/node_watch.h"
#include "engine/record_array.h"
#include "engine/target_mesh.h"
#include "engine/worker_pool.h"
#include "host/inode.h"
#include "host/log_sys.h"
#include "plugin/plugin_log.h"

namespace verrandor {

// What a context borrows of a kept target, and gives back.
struct TargetParts {
  Mesh mesh;
  Mesh surfaceMesh;
  int32_t surfaceInSplineMode = 0;
  FaceAreaTable faceTable;
  RecordArray<Point3> faceCorners;
  int32_t usableChannels[MAX_MESHMAPS] = {};
  std::vector<WorldSegment> openEdges;
  bool openEdgesFound = false;
};

// A node's object and transform at the time a target was made, to compare bit for bit.
struct NodeState {
  Object* object = nullptr;
  uint32_t tm[12] = {};
  int flags = 0;
};

struct KeptTarget {
  TargetNodes nodes;
  RibbonSettings ribbon;
  Interval validity;  // the times over which the nodes' objects and transforms stay
  NodeState states[2];
  NodeWatch watch;
  bool lent = false;
  // The parameter blocks of the scatter objects that took it; it goes when the last one does.
  std::vector<const IParamBlock2*> users;
  TargetParts parts;
};

namespace {

// Targets kept at once: the surfaces of a few scatter objects, or one surface at a few times.
constexpr size_t kKeptTargetCount = 4;

// Faces per task of a new target's tables.
constexpr int64_t kFacesPerTask = 32768;

// The face table's guide is made for a computation of at least one candidate per this many
// faces.
constexpr int64_t kFacesPerGuidedLookup = 16;

struct KeptTargets {
  std::mutex mutex;
  std::vector<std::shared_ptr<KeptTarget>> targets;  // the most recently used last
};

// Let go with the plug-in. The nodes they watch are either still there then, or went before
// and cleared the watches' references as they went.
KeptTargets& TheKeptTargets() {
  static KeptTargets kept;
  return kept;
}

NodeState StateOf(INode* node, TimeValue t, Interval& validity) {
  NodeState state;
  if (node == nullptr) return state;
  state.object = node->EvalWorldState(t, TRUE).obj;
  if (state.object != nullptr) validity &= state.object->ObjectValidity(t);
  const Matrix3 tm = node->GetObjectTM(t, &validity);
  for (int row = 0; row < 4; ++row)
    for (int axis = 0; axis < 3; ++axis)
      state.tm[row * 3 + axis] = std::bit_cast<uint32_t>(tm.GetRow(row)[axis]);
  state.flags = tm.GetFlags();
  return state;
}

bool SameState(const NodeState& a, const NodeState& b) {
  return a.object == b.object && a.flags == b.flags && std::equal(a.tm, a.tm + 12, b.tm);
}

bool SameNodes(const TargetNodes& a, const TargetNodes& b) {
  return a.target == b.target && a.surface == b.surface && a.spline == b.spline;
}

bool SameRibbon(const RibbonSettings& a, const RibbonSettings& b) {
  return std::bit_cast<uint32_t>(a.thick) == std::bit_cast<uint32_t>(b.thick) &&
         std::bit_cast<uint32_t>(a.mapU) == std::bit_cast<uint32_t>(b.mapU) &&
         std::bit_cast<uint32_t>(a.mapV) == std::bit_cast<uint32_t>(b.mapV);
}

// Exchanges the parts a context borrows between it and a kept target.
void SwapParts(TargetParts& parts, DistributionContext& context) {
  std::swap(parts.mesh, context.mesh);
  std::swap(parts.surfaceMesh, context.surfaceMesh);
  std::swap(parts.surfaceInSplineMode, context.surfaceInSplineMode);
  std::swap(parts.faceTable, context.faceTable);
  std::swap(parts.faceCorners, context.faceCorners);
  std::swap(parts.usableChannels, context.mapSupport);
  std::swap(parts.openEdges, context.surfaceOpenEdges);
  std::swap(parts.openEdgesFound, context.surfaceOpenEdgesFound);
}

// The channels' arrays from the usable ones in mapSupport; a channel the mesh supports that is
// not usable is said to be ignored, by every computation that takes the target.
void TakeMapChannels(DistributionContext& context) {
  const Mesh& mesh = context.mesh;
  for (int channel = 0; channel < MAX_MESHMAPS; ++channel) {
    context.mapVerts[channel] = nullptr;
    context.mapFaces[channel] = nullptr;
    if (!mesh.mapSupport(channel)) continue;
    if (!context.mapSupport[channel]) {
      LogMessage(SYSLOG_WARN,
                 "Map channel %d of the distribution target has map faces without map vertices; "
                 "the channel is ignored.",
                 channel);
      continue;
    }
    context.mapVerts[channel] = mesh.mapVerts(channel);
    context.mapFaces[channel] = mesh.mapFaces(channel);
  }
  ListSupportedChannels(context);
}

// Every face's three world corners side by side, the faces cut in ranges over the workers.
void GatherFaceCorners(DistributionContext& context, int workers) {
  const int faceCount = context.mesh.getNumFaces();
  context.faceCorners = AllocateRecords<Point3>(int64_t{faceCount} * 3);
  if (context.faceCorners == nullptr) throw std::bad_alloc();
  Point3* const corners = context.faceCorners.get();
  const Face* faces = context.mesh.faces();
  const Point3* verts = context.mesh.verts();
  ForEachRange(workers, faceCount, kFacesPerTask, [&](int64_t begin, int64_t end) {
    Point3* corner = corners + begin * 3;
    MapInPages(corner, sizeof(Point3) * 3 * static_cast<size_t>(end - begin));
    for (int64_t f = begin; f < end; ++f)
      for (int k = 0; k < 3; ++k) std::construct_at(corner++, verts[faces[f].v[k]]);
  });
}

// The usable channels of mapSupport, every supported channel's map faces checked in ranges over
// the workers.
void FindUsableChannels(DistributionContext& context, int workers) {
  const Mesh& mesh = context.mesh;
  int supported[MAX_MESHMAPS];
  DWORD mapVertCounts[MAX_MESHMAPS];
  const TVFace* mapFaces[MAX_MESHMAPS];
  int supportedCount = 0;
  for (int channel = 0; channel < MAX_MESHMAPS; ++channel) {
    context.mapSupport[channel] = 0;
    if (!mesh.mapSupport(channel)) continue;
    supported[supportedCount] = channel;
    mapVertCounts[supportedCount] = static_cast<DWORD>(mesh.getNumMapVerts(channel));
    mapFaces[supportedCount++] = mesh.mapFaces(channel);
  }
  const auto facesFit = [&](int k, int64_t begin, int64_t end) {
    for (int64_t face = begin; face < end; ++face)
      for (DWORD index : mapFaces[k][face].t)
        if (index >= mapVertCounts[k]) return false;
    return true;
  };
  std::atomic<bool> outside[MAX_MESHMAPS] = {};
  ForEachRange(workers, mesh.getNumFaces(), kFacesPerTask, [&](int64_t begin, int64_t end) {
    for (int k = 0; k < supportedCount; ++k)
      if (!outside[k].load(std::memory_order_relaxed) && !facesFit(k, begin, end))
        outside[k].store(true, std::memory_order_relaxed);
  });
  for (int k = 0; k < supportedCount; ++k)
    context.mapSupport[supported[k]] = outside[k].load() ? 0 : 1;
}

// The tables over a new target's mesh every computation reads, each made from the mesh alone,
// one after the other, each on up to `workers` threads of the engine's pool. The face table's
// guide and the corners wait for a computation that wants them (PrepareLookupTables).
void MakeTargetTables(DistributionContext& context, int workers) {
  if (!BuildFaceAreaTable(context.faceTable, context.mesh, workers, FaceGuide::kSkip))
    throw std::bad_alloc();
  FindUsableChannels(context, workers);
}

// A kept target for the nodes at t, taken out of the list and marked lent; null when none is
// made for them, or the one made is stale.
std::shared_ptr<KeptTarget> LendKeptTarget(const TargetNodes& nodes, TimeValue t,
                                           const IParamBlock2* user) {
  KeptTargets& kept = TheKeptTargets();
  std::lock_guard lock(kept.mutex);
  // A target whose context went without giving it back holds nothing any more.
  std::erase_if(kept.targets, [](const std::shared_ptr<KeptTarget>& target) {
    return target->watch.Changed() || (target->lent && target.use_count() == 1);
  });
  for (auto it = kept.targets.rbegin(); it != kept.targets.rend(); ++it) {
    KeptTarget& target = **it;
    if (target.lent || !SameNodes(target.nodes, nodes) || !target.validity.InInterval(t))
      continue;
    if (std::find(target.users.begin(), target.users.end(), user) == target.users.end()) {
      try {
        target.users.push_back(user);
      } catch (const std::bad_alloc&) {
        return nullptr;  // the computation makes its own
      }
    }
    std::shared_ptr<KeptTarget> found = *it;
    found->lent = true;
    return found;
  }
  return nullptr;
}

// Whether a kept target is still what its nodes give at t: the same objects and transforms,
// bit for bit, and the same ribbon settings (read only then, as a new target reads them).
bool StillFits(const KeptTarget& target, DistributionContext& context, Interval& valid) {
  Interval ignored = FOREVER;
  INode* const nodes[2] = {target.nodes.target, target.nodes.surface};
  for (int k = 0; k < 2; ++k)
    if (!SameState(target.states[k], StateOf(nodes[k], context.time, ignored))) return false;
  return !target.nodes.spline ||
         SameRibbon(target.ribbon, ReadRibbonSettings(context.paramBlock, context.time, valid));
}

void Forget(const std::shared_ptr<KeptTarget>& target) {
  KeptTargets& kept = TheKeptTargets();
  std::lock_guard lock(kept.mutex);
  std::erase(kept.targets, target);
}

// Out of memory for the list, the target is not kept: it goes with its context.
void Keep(std::shared_ptr<KeptTarget> target) {
  KeptTargets& kept = TheKeptTargets();
  std::lock_guard lock(kept.mutex);
  try {
    kept.targets.push_back(std::move(target));
  } catch (const std::bad_alloc&) {
    return;
  }
  // The least recently used ones go first; lent ones stay until they come back.
  for (auto it = kept.targets.begin();
       kept.targets.size() > kKeptTargetCount && it != kept.targets.end();)
    it = (*it)->lent ? it + 1 : kept.targets.erase(it);
}

void TakeTarget(DistributionContext& context, std::shared_ptr<KeptTarget> target) {
  SwapParts(target->parts, context);
  context.targetNode = target->nodes.target;
  context.faces = context.mesh.faces();
  context.verts = context.mesh.verts();
  TakeMapChannels(context);
  context.keptTarget = std::move(target);
}

// The record of a target to keep, or null when there is no memory for it.
std::shared_ptr<KeptTarget> NewKeptTarget(const IParamBlock2* user) {
  try {
    std::shared_ptr<KeptTarget> target(new (std::nothrow) KeptTarget);
    if (target != nullptr) target->users.push_back(user);
    return target;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A target made anew for the nodes: watched from before its objects are read, so that a change
// while it is made leaves it stale. Without memory to keep it, the context makes it as its own
// (released with the context), and the next computation makes it anew.
int MakeTarget(DistributionContext& context, const TargetNodes& nodes, Interval& valid,
               int workers) {
  std::shared_ptr<KeptTarget> target = NewKeptTarget(context.paramBlock);
  if (target != nullptr) {
    target->nodes = nodes;
    target->watch.Watch(nodes.target, nodes.surface);
    target->validity = FOREVER;
    target->states[0] = StateOf(nodes.target, context.time, target->validity);
    target->states[1] = StateOf(nodes.surface, context.time, target->validity);
  }

  if (!BuildTargetMesh(context, nodes, valid, workers)) return 0;
  context.faces = context.mesh.faces();
  context.verts = context.mesh.verts();
  MakeTargetTables(context, workers);
  TakeMapChannels(context);
  if (target == nullptr) return 1;
  if (nodes.spline) {
    Interval ignored = FOREVER;
    target->ribbon = ReadRibbonSettings(context.paramBlock, context.time, ignored);
  }
  target->lent = true;
  context.keptTarget = target;
  Keep(std::move(target));
  return 1;
}

}  // namespace

int PrepareTarget(DistributionContext& context, Interval& valid, int workers) {
  GiveBackTarget(context);  // a context built again without a release in between
  const TargetNodes nodes = ChooseTargetNodes(context.paramBlock);
  if (nodes.target == nullptr) {
    context.surfaceInSplineMode = 0;
    context.targetNode = nullptr;
    return 0;
  }
  if (std::shared_ptr<KeptTarget> target =
          LendKeptTarget(nodes, context.time, context.paramBlock)) {
    if (StillFits(*target, context, valid)) {
      TakeTarget(context, std::move(target));
      return 1;
    }
    Forget(target);
  }
  return MakeTarget(context, nodes, valid, workers);
}

void GiveBackTarget(DistributionContext& context) {
  const std::shared_ptr<KeptTarget> target = std::move(context.keptTarget);
  if (target == nullptr) return;
  context.faces = nullptr;
  context.verts = nullptr;
  std::fill(std::begin(context.mapVerts), std::end(context.mapVerts), nullptr);
  std::fill(std::begin(context.mapFaces), std::end(context.mapFaces), nullptr);
  KeptTargets& kept = TheKeptTargets();
  std::lock_guard lock(kept.mutex);
  target->lent = false;
  // A target whose nodes changed while it was lent, or whose users all went, stays with the
  // context, which frees it.
  if (target->watch.Changed() || target->users.empty())
    std::erase(kept.targets, target);
  else
    SwapParts(target->parts, context);
}

void PrepareLookupTables(DistributionContext& context, int workers) {
  const int64_t candidates = context.count;
  const int64_t faces = context.faceTable.faceCount;
  // A lookup without the guide bisects the sums: about twenty reads at random for a million
  // faces, which outweigh the guide's own writes from one candidate per sixteen faces on.
  if (candidates * kFacesPerGuidedLookup >= faces && !BuildFaceGuide(context.faceTable, workers))
    throw std::bad_alloc();
  if (candidates >= faces && context.faceCorners == nullptr) GatherFaceCorners(context, workers);
}

void ForgetKeptTargets(const IParamBlock2* user) {
  KeptTargets& kept = TheKeptTargets();
  std::lock_guard lock(kept.mutex);
  // A lent one goes when it comes back.
  std::erase_if(kept.targets, [user](const std::shared_ptr<KeptTarget>& target) {
    std::erase(target->users, user);
    return !target->lent && (target->users.empty() || target->watch.Changed());
  });
}

size_t KeptTargetCount() {
  KeptTargets& kept = TheKeptTargets();
  std::lock_guard lock(kept.mutex);
  return kept.targets.size();
}

const std::vector<WorldSegment>& SurfaceOpenEdges(DistributionContext& context) {
  if (!context.surfaceOpenEdgesFound) {
    const Mesh& surface = context.surfaceInSplineMode ? context.surfaceMesh : context.mesh;
    context.surfaceOpenEdges = OpenEdgeSegments(surface);
    context.surfaceOpenEdgesFound = true;
  }
  return context.surfaceOpenEdges;
}

}  // namespace verrandor
