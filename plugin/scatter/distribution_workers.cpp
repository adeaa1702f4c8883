#include "scatter/distribution_workers.h"

#include <exception>
#include <memory>
#include <new>

#include "host/log_sys.h"
#include "scatter/candidate_evaluation.h"
#include "scatter/collision_set.h"
#include "scatter/plugin_log.h"
#include "scatter/sctex.h"

namespace verrandor {
namespace {

// Evaluates the candidates first .. end - 1 in increasing order, or list[first .. end - 1]
// when a list is given; `emit` takes each candidate's number and instance and answers false to
// end the loop.
template <class Emit>
void EvaluateSlice(const DistributionContext& context, const ScatterSourceEntry* entries,
                   const int32_t* list, int32_t first, int32_t end, Emit emit) {
  if (first >= end || !ContextCanEvaluate(context)) return;
  const CandidateSources sources = PrepareCandidateSources(context, entries);
  const SCTex workerContext(context.targetNode, context.time);
  SCTex sc = workerContext;
  CandidateInstance instance;
  CandidatePlacement placements[kPlacementBatch];
  int32_t candidates[kPlacementBatch];
  for (int64_t batch = first; batch < end; batch += kPlacementBatch) {
    const int count = static_cast<int>(std::min<int64_t>(kPlacementBatch, end - batch));
    for (int k = 0; k < count; ++k)
      candidates[k] = list != nullptr ? list[batch + k] : static_cast<int32_t>(batch + k);
    PlaceCandidates(context, candidates, count, placements);
    for (int k = 0; k < count; ++k) {
      if (context.mapsEvaluated) sc.ResetForCandidate(workerContext);
      if (EvaluatePlacedCandidate(context, placements[k], sc, sources, instance) &&
          !emit(candidates[k], instance))
        return;
    }
  }
}

// Starts one thread; the thread stays not joinable when it could not be started.
void TryStart(std::thread& thread, const ThreadStarter& start, std::function<void()> body) {
  try {
    thread = start(std::move(body));
  } catch (const std::exception&) {
    thread = std::thread();
  }
}

// A worker's records on their way to the shared buffer: staged on the worker's stack and
// written a block at a time, with one atomic claim per block. Each worker so writes whole runs
// of slots: workers share no cache line or page of the buffer while they write.
template <class Record, class Buffer = InstanceBuffer<Record>>
class RecordStage {
 public:
  explicit RecordStage(Buffer& buffer) : buffer(buffer) {}

  Record& Add() { return records[staged++]; }
  bool Full() const { return staged == kClaimBlock; }

  // Claims slots for the staged records and writes those below the buffer's capacity; false
  // when some did not fit.
  bool Flush() {
    if (staged == 0) return true;
    const int32_t first = buffer.ClaimSlots(staged);
    const int32_t fit = std::clamp(buffer.capacity - first, 0, staged);
    for (int32_t k = 0; k < fit; ++k) buffer.Store(first + k, records[k]);
    const bool all = fit == staged;
    staged = 0;
    return all;
  }

 private:
  Buffer& buffer;
  Record records[kClaimBlock];
  int32_t staged = 0;
};

// Whether every value an instance hands on is a finite number: x - x is 0 for a finite x and
// not a number otherwise, so the sum is 0 exactly when all of them are finite.
bool IsFinite(const CandidateInstance& instance) {
  float zero = 0.0f;
  for (int row = 0; row < 4; ++row)
    for (int axis = 0; axis < 3; ++axis) zero += instance.tm[row][axis] - instance.tm[row][axis];
  for (int c = 0; c < 3; ++c) zero += instance.color[c] - instance.color[c];
  return zero == 0.0f;
}

void ReportDropped(int32_t dropped) {
  if (dropped > 0)
    LogMessage(SYSLOG_WARN,
               "%d instances were left out: their transform or colour is not a finite number.",
               dropped);
}

}  // namespace

int PreviewWorker(PreviewWorkerArgs& args) {
  RecordStage<PreviewInstance> stage(*args.buffer);
  bool room = true;
  EvaluateSlice(*args.context, args.entries, nullptr, args.first, args.end,
                [&](int32_t, const CandidateInstance& instance) {
                  if (!IsFinite(instance)) {
                    ++args.dropped;
                    return true;
                  }
                  PreviewInstance& record = stage.Add();
                  record.tm = instance.tm;
                  record.color[0] = instance.color.x;
                  record.color[1] = instance.color.y;
                  record.color[2] = instance.color.z;
                  record.sourceIndex = instance.sourceIndex;
                  record.seed = instance.seed;
                  // The first block the buffer has no room for ends the slice.
                  if (stage.Full()) room = stage.Flush();
                  return room;
                });
  if (room) stage.Flush();
  return 0;
}

int RenderWorker(RenderWorkerArgs& args) {
  RecordStage<ScatterProxy> stage(*args.buffer);
  const ScatterSourceEntry* entries = args.entries;
  EvaluateSlice(*args.context, entries, args.candidates, args.first, args.end,
                [&](int32_t, const CandidateInstance& instance) {
                  if (!IsFinite(instance)) {
                    ++args.dropped;
                    return true;
                  }
                  const ScatterSourceEntry& entry = entries[instance.sourceIndex];
                  ScatterProxy& record = stage.Add();
                  record.tm = instance.tm;
                  record.node = entry.node;
                  record.object = entry.object;
                  record.seed = instance.seed;
                  record.animSample = instance.animSample;
                  record.instanceColor[0] = instance.color.x;
                  record.instanceColor[1] = instance.color.y;
                  record.instanceColor[2] = instance.color.z;
                  record.anim = args.anim;
                  // Records the buffer has no room for are dropped; the slice goes on.
                  if (stage.Full()) stage.Flush();
                  return true;
                });
  stage.Flush();
  return 0;
}

int SphereWorker(SphereWorkerArgs& args) {
  RecordStage<RenderSphere, RenderSphereBuffer> stage(*args.buffer);
  const ScatterSourceEntry* entries = args.entries;
  EvaluateSlice(*args.context, entries, nullptr, args.first, args.end,
                [&](int32_t candidate, const CandidateInstance& instance) {
                  if (!IsFinite(instance)) {
                    ++args.dropped;
                    return true;
                  }
                  const ScatterSourceEntry& entry = entries[instance.sourceIndex];
                  RenderSphere& sphere = stage.Add();
                  InstanceSphere(instance.tm, entry.collisionCentre, entry.collisionRadius,
                                 sphere.centre, sphere.radius);
                  sphere.candidate = candidate;
                  if (stage.Full()) stage.Flush();
                  return true;
                });
  stage.Flush();
  return 0;
}

std::thread StartThread(std::function<void()> body) { return std::thread(std::move(body)); }

namespace {
// Points worker k of n at the computation and gives it its slice of `count` candidates.
template <class WorkerArgs, class Buffer>
void AssignSlice(WorkerArgs& worker, const DistributionContext& context,
                 const ScatterSourceEntry* entries, Buffer& buffer, int k, int n, int32_t count) {
  worker.context = &context;
  worker.entries = entries;
  worker.buffer = &buffer;
  worker.first = SliceStart(k, n, count);
  worker.end = SliceStart(k + 1, n, count);
  worker.dropped = 0;
}

// Runs n workers, each on the thread its argument record holds, configured by `assign`; a
// worker whose thread cannot be started runs its slice on the calling thread. Joins them from
// the last to the first, reports what they left out, and answers false when the argument
// records cannot be allocated (error 6 logged; nothing was computed).
template <class WorkerArgs, class Assign>
bool RunWorkers(int workerCount, Assign assign, int (*worker)(WorkerArgs&),
                const ThreadStarter& start) {
  const int n = std::max(workerCount, 1);
  // Destroying the array joins the workers, whatever happens.
  std::unique_ptr<WorkerArgs[]> args(new (std::nothrow) WorkerArgs[n]);
  if (args == nullptr) {
    LogError(kErrorOutOfMemory);
    return false;
  }
  for (int k = 0; k < n; ++k) {
    WorkerArgs& one = args[k];
    assign(one, k, n);
    TryStart(one.thread, start, [&one, worker] { worker(one); });
  }
  // Slices whose thread did not start run here, while the others run on theirs.
  for (int k = 0; k < n; ++k)
    if (!args[k].thread.joinable()) worker(args[k]);
  int32_t dropped = 0;
  for (int k = n - 1; k >= 0; --k) {
    if (args[k].thread.joinable()) args[k].thread.join();
    dropped += args[k].dropped;
  }
  ReportDropped(dropped);
  return true;
}
}  // namespace

bool RunRenderWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                      ScatterAnimSettings* anim, InstanceBuffer<ScatterProxy>& buffer,
                      int workerCount, std::span<const int32_t> candidates,
                      const ThreadStarter& start) {
  const bool listed = candidates.data() != nullptr;
  const auto count = listed ? static_cast<int32_t>(candidates.size()) : context.count;
  return RunWorkers<RenderWorkerArgs>(
      workerCount,
      [&](RenderWorkerArgs& worker, int k, int n) {
        AssignSlice(worker, context, entries, buffer, k, n, count);
        worker.anim = anim;
        worker.candidates = listed ? candidates.data() : nullptr;
      },
      RenderWorker, start);
}

bool RunSphereWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                      RenderSphereBuffer& buffer, int workerCount, const ThreadStarter& start) {
  return RunWorkers<SphereWorkerArgs>(
      workerCount,
      [&](SphereWorkerArgs& worker, int k, int n) {
        AssignSlice(worker, context, entries, buffer, k, n, context.count);
      },
      SphereWorker, start);
}

void RunPreviewWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                       InstanceBuffer<PreviewInstance>& buffer, std::span<PreviewWorkerArgs> args,
                       std::span<std::thread> threads, const ThreadStarter& start) {
  const int n = static_cast<int>(std::min(args.size(), threads.size()));
  for (int k = 0; k < n; ++k) {
    PreviewWorkerArgs& worker = args[k];
    AssignSlice(worker, context, entries, buffer, k, n, context.count);
    TryStart(threads[k], start, [&worker] { PreviewWorker(worker); });
  }
  // Slices whose thread did not start run here, while the others run on theirs.
  for (int k = 0; k < n; ++k)
    if (!threads[k].joinable()) PreviewWorker(args[k]);
  int32_t dropped = 0;
  for (int k = 0; k < n; ++k) {
    if (threads[k].joinable()) threads[k].join();
    dropped += args[k].dropped;
  }
  ReportDropped(dropped);
}

}  // namespace verrandor
