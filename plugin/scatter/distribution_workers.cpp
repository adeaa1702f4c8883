#include "scatter/distribution_workers.h"

#include <exception>
#include <memory>
#include <new>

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
  CandidateInstance instance;
  for (int32_t i = first; i < end; ++i) {
    SCTex sc = workerContext;
    if (EvaluateCandidate(context, i, sc, sources, instance) && !emit(instance)) return;
  }
}

// Starts one thread; the thread stays not joinable when it could not be started.
void TryStart(const ThreadStarter& start, std::function<void()> body, std::thread& thread) {
  try {
    thread = start(std::move(body));
  } catch (const std::exception&) {
    thread = std::thread();
  }
}

}  // namespace

int PreviewWorker(const PreviewWorkerArgs& args) {
  InstanceBuffer<PreviewInstance>& buffer = *args.buffer;
  EvaluateSlice(*args.context, args.entries, args.first, args.end,
                [&](const CandidateInstance& instance) {
                  const int32_t slot = buffer.Claim();
                  if (slot < 0) return false;
                  PreviewInstance record;
                  record.tm = instance.tm;
                  record.color[0] = instance.color.x;
                  record.color[1] = instance.color.y;
                  record.color[2] = instance.color.z;
                  record.sourceIndex = instance.sourceIndex;
                  record.seed = instance.seed;
                  buffer.Store(slot, record);
                  return true;
                });
  return 0;
}

int RenderWorker(const RenderWorkerArgs& args) {
  InstanceBuffer<ScatterProxy>& buffer = *args.buffer;
  const ScatterSourceEntry* entries = args.entries;
  EvaluateSlice(*args.context, entries, args.first, args.end,
                [&](const CandidateInstance& instance) {
                  const int32_t slot = buffer.Claim();
                  if (slot < 0) return true;
                  const ScatterSourceEntry& entry = entries[instance.sourceIndex];
                  ScatterProxy record;
                  record.tm = instance.tm;
                  record.node = entry.node;
                  record.object = entry.object;
                  record.seed = instance.seed;
                  record.animSample = instance.animSample;
                  record.instanceColor[0] = instance.color.x;
                  record.instanceColor[1] = instance.color.y;
                  record.instanceColor[2] = instance.color.z;
                  record.anim = nullptr;  // the driver points it at the object's settings
                  buffer.Store(slot, record);
                  return true;
                });
  return 0;
}

std::thread StartThread(std::function<void()> body) { return std::thread(std::move(body)); }

bool RunRenderWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                      InstanceBuffer<ScatterProxy>& buffer, int workerCount,
                      const ThreadStarter& start) {
  const int n = std::max(workerCount, 1);
  // Destroying the array joins the workers, from the last to the first, whatever happens.
  std::unique_ptr<RenderWorkerArgs[]> args(new (std::nothrow) RenderWorkerArgs[n]);
  if (args == nullptr) {
    LogError(kErrorOutOfMemory);
    return false;
  }
  const int32_t count = context.count;
  for (int k = 0; k < n; ++k) {
    RenderWorkerArgs& worker = args[k];
    worker.context = &context;
    worker.entries = entries;
    worker.buffer = &buffer;
    worker.first = SliceStart(k, n, count);
    worker.end = SliceStart(k + 1, n, count);
    TryStart(start, [&worker] { RenderWorker(worker); }, worker.thread);
  }
  // Slices whose thread did not start run here, while the others run on theirs.
  for (int k = 0; k < n; ++k)
    if (!args[k].thread.joinable()) RenderWorker(args[k]);
  return true;
}

void RunPreviewWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                       InstanceBuffer<PreviewInstance>& buffer, std::span<PreviewWorkerArgs> args,
                       std::span<std::thread> threads, const ThreadStarter& start) {
  const int n = static_cast<int>(std::min(args.size(), threads.size()));
  const int32_t count = context.count;
  for (int k = 0; k < n; ++k) {
    PreviewWorkerArgs& worker = args[k];
    worker.context = &context;
    worker.entries = entries;
    worker.buffer = &buffer;
    worker.first = SliceStart(k, n, count);
    worker.end = SliceStart(k + 1, n, count);
    TryStart(start, [&worker] { PreviewWorker(worker); }, threads[k]);
  }
  // Slices whose thread did not start run here, while the others run on theirs.
  for (int k = 0; k < n; ++k)
    if (!threads[k].joinable()) PreviewWorker(args[k]);
  for (int k = 0; k < n; ++k)
    if (threads[k].joinable()) threads[k].join();
}

}  // namespace verrandor
