#include "scatter/distribution_workers.h"

#include <exception>
#include <memory>
#include <new>

#include "host/log_sys.h"
#include "scatter/candidate_evaluation.h"
#include "scatter/plugin_log.h"
#include "scatter/sctex.h"

namespace verrandor {
namespace {

// Evaluates candidates first .. end - 1 in increasing order; `emit` takes each instance and
// answers false to end the loop.
template <class Emit>
void EvaluateSlice(const DistributionContext& context, const ScatterSourceEntry* entries,
                   int32_t first, int32_t end, Emit emit) {
  if (first >= end || !ContextCanEvaluate(context)) return;
  const CandidateSources sources = PrepareCandidateSources(context, entries);
  const SCTex workerContext(context.targetNode, context.time);
  SCTex sc = workerContext;
  CandidateInstance instance;
  CandidatePlacement placements[kPlacementBatch];
  for (int64_t batch = first; batch < end; batch += kPlacementBatch) {
    const int count = static_cast<int>(std::min<int64_t>(kPlacementBatch, end - batch));
    PlaceCandidates(context, static_cast<int32_t>(batch), count, placements);
    for (int k = 0; k < count; ++k) {
      sc.ResetForCandidate(workerContext);
      if (EvaluatePlacedCandidate(context, placements[k], sc, sources, instance) && !emit(instance))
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
template <class Record>
class RecordStage {
 public:
  explicit RecordStage(InstanceBuffer<Record>& buffer) : buffer(buffer) {}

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
  InstanceBuffer<Record>& buffer;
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
  EvaluateSlice(*args.context, args.entries, args.first, args.end,
                [&](const CandidateInstance& instance) {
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
  EvaluateSlice(*args.context, entries, args.first, args.end,
                [&](const CandidateInstance& instance) {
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

std::thread StartThread(std::function<void()> body) { return std::thread(std::move(body)); }

namespace {
// Points worker k of n at the computation and gives it its slice of the candidates.
template <class WorkerArgs, class Buffer>
void AssignSlice(WorkerArgs& worker, const DistributionContext& context,
                 const ScatterSourceEntry* entries, Buffer& buffer, int k, int n) {
  worker.context = &context;
  worker.entries = entries;
  worker.buffer = &buffer;
  worker.first = SliceStart(k, n, context.count);
  worker.end = SliceStart(k + 1, n, context.count);
  worker.dropped = 0;
}
}  // namespace

bool RunRenderWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                      ScatterAnimSettings* anim, InstanceBuffer<ScatterProxy>& buffer,
                      int workerCount, const ThreadStarter& start) {
  const int n = std::max(workerCount, 1);
  // Destroying the array joins the workers, from the last to the first, whatever happens.
  std::unique_ptr<RenderWorkerArgs[]> args(new (std::nothrow) RenderWorkerArgs[n]);
  if (args == nullptr) {
    LogError(kErrorOutOfMemory);
    return false;
  }
  for (int k = 0; k < n; ++k) {
    RenderWorkerArgs& worker = args[k];
    AssignSlice(worker, context, entries, buffer, k, n);
    worker.anim = anim;
    TryStart(worker.thread, start, [&worker] { RenderWorker(worker); });
  }
  // Slices whose thread did not start run here, while the others run on theirs.
  for (int k = 0; k < n; ++k)
    if (!args[k].thread.joinable()) RenderWorker(args[k]);
  int32_t dropped = 0;
  for (int k = n - 1; k >= 0; --k) {
    if (args[k].thread.joinable()) args[k].thread.join();
    dropped += args[k].dropped;
  }
  ReportDropped(dropped);
  return true;
}

void RunPreviewWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                       InstanceBuffer<PreviewInstance>& buffer, std::span<PreviewWorkerArgs> args,
                       std::span<std::thread> threads, const ThreadStarter& start) {
  const int n = static_cast<int>(std::min(args.size(), threads.size()));
  for (int k = 0; k < n; ++k) {
    PreviewWorkerArgs& worker = args[k];
    AssignSlice(worker, context, entries, buffer, k, n);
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
