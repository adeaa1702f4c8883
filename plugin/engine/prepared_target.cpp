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
  std::unique_ptr<Point3[]> faceCorners;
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
  TargetParts parts;
};

namespace {

// Targets kept at once: the surfaces of a few scatter objects, or one surface at a few times.
constexpr size_t kKeptTargetCount = 4;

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

// A supported channel whose map faces all point at its map vertices; any other channel reads
// as unsupported, so candidates never index past a channel's map vertices.
bool ChannelIsUsable(const Mesh& mesh, int channel) {
  if (!mesh.mapSupport(channel)) return false;
  const auto mapVertCount = static_cast<DWORD>(mesh.getNumMapVerts(channel));
  const TVFace* mapFaces = mesh.mapFaces(channel);
  for (int face = 0; face < mesh.getNumFaces(); ++face)
    for (DWORD index : mapFaces[face].t)
      if (index >= mapVertCount) return false;
  return true;
}

void FindUsableChannels(DistributionContext& context) {
  for (int channel = 0; channel < MAX_MESHMAPS; ++channel)
    context.mapSupport[channel] = ChannelIsUsable(context.mesh, channel) ? 1 : 0;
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

// Every face's three world corners side by side.
void GatherFaceCorners(DistributionContext& context) {
  const int faceCount = context.mesh.getNumFaces();
  context.faceCorners.reset(new Point3[static_cast<size_t>(faceCount) * 3]);
  Point3* corners = context.faceCorners.get();
  const Face* faces = context.mesh.faces();
  const Point3* verts = context.mesh.verts();
  for (int f = 0; f < faceCount; ++f)
    for (int k = 0; k < 3; ++k) *corners++ = verts[faces[f].v[k]];
}

// The tables over a new target's mesh, each made from the mesh alone, on up to `workers`
// threads of the engine's pool.
void MakeTargetTables(DistributionContext& context, int workers) {
  bool tableBuilt = true;
  const std::function<void(DistributionContext&)> steps[] = {
      [&](DistributionContext& c) { tableBuilt = BuildFaceAreaTable(c.faceTable, c.mesh); },
      GatherFaceCorners, FindUsableChannels};
  constexpr int stepCount = std::size(steps);
  const int tasks = std::clamp(workers, 1, stepCount);
  std::atomic<bool> outOfMemory{false};
  const std::function<void(int)> task = [&](int k) {
    for (int step = k; step < stepCount; step += tasks) {
      try {
        steps[step](context);
      } catch (const std::bad_alloc&) {
        outOfMemory.store(true);
      }
    }
  };
  if (tasks == 1)
    task(0);
  else
    EngineWorkerPool().Run(tasks, task);
  if (outOfMemory.load() || !tableBuilt) throw std::bad_alloc();
}

// A kept target for the nodes at t, taken out of the list and marked lent; null when none is
// made for them, or the one made is stale.
std::shared_ptr<KeptTarget> LendKeptTarget(const TargetNodes& nodes, TimeValue t) {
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

void Keep(std::shared_ptr<KeptTarget> target) {
  KeptTargets& kept = TheKeptTargets();
  std::lock_guard lock(kept.mutex);
  kept.targets.push_back(std::move(target));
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

// A target made anew for the nodes: watched from before its objects are read, so that a change
// while it is made leaves it stale.
int MakeTarget(DistributionContext& context, const TargetNodes& nodes, Interval& valid,
               int workers) {
  auto target = std::make_shared<KeptTarget>();
  target->nodes = nodes;
  target->watch.Watch(nodes.target, nodes.surface);
  target->validity = FOREVER;
  target->states[0] = StateOf(nodes.target, context.time, target->validity);
  target->states[1] = StateOf(nodes.surface, context.time, target->validity);

  if (!BuildTargetMesh(context, nodes, valid)) return 0;
  context.faces = context.mesh.faces();
  context.verts = context.mesh.verts();
  MakeTargetTables(context, workers);
  TakeMapChannels(context);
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
  if (std::shared_ptr<KeptTarget> target = LendKeptTarget(nodes, context.time)) {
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
  // A target whose nodes changed while it was lent stays with the context, which frees it.
  if (target->watch.Changed())
    std::erase(kept.targets, target);
  else
    SwapParts(target->parts, context);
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
