#pragma once
// The worker threads of an instance computation. The candidates 0 .. count - 1 of a built
// context are cut into one slice per worker; each worker evaluates its slice in increasing
// order with its own shade context and writes every instance into the slot it claims in the
// shared buffer. The context and the source entries are read-only while the workers run.
#include <cstdint>
#include <functional>
#include <span>
#include <thread>

#include "scatter/distribution_context.h"
#include "scatter/instance_buffer.h"
#include "scatter/scatter_source_entry.h"

namespace verrandor {

// What one preview worker works on. The scatter object keeps one per worker and reuses them.
struct PreviewWorkerArgs {
  const DistributionContext* context = nullptr;
  const ScatterSourceEntry* entries = nullptr;
  InstanceBuffer<PreviewInstance>* buffer = nullptr;
  int32_t first = 0;
  int32_t end = 0;  // exclusive
};

// What one render worker works on, with its thread. Destroying one waits for its thread, so
// destroying the array joins every render worker.
struct RenderWorkerArgs {
  RenderWorkerArgs() = default;
  RenderWorkerArgs(const RenderWorkerArgs&) = delete;
  RenderWorkerArgs& operator=(const RenderWorkerArgs&) = delete;
  ~RenderWorkerArgs() {
    if (thread.joinable()) thread.join();
  }

  std::thread thread;
  const DistributionContext* context = nullptr;
  const ScatterSourceEntry* entries = nullptr;
  InstanceBuffer<ScatterProxy>* buffer = nullptr;
  int32_t first = 0;
  int32_t end = 0;  // exclusive
};

// The slice of worker k of n over count candidates: k * count / n to (k + 1) * count / n,
// computed in 64 bits, so the slices tile 0 .. count - 1 exactly.
inline int32_t SliceStart(int k, int n, int32_t count) {
  return static_cast<int32_t>(static_cast<int64_t>(k) * count / n);
}

// Thread bodies; each returns 0 when its slice is done. The preview worker stops at the first
// instance the buffer has no slot for; the render worker drops it and goes on.
int PreviewWorker(const PreviewWorkerArgs& args);
int RenderWorker(const RenderWorkerArgs& args);

// Starts a thread running `body`. Throws std::system_error when no thread can be started.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;
std::thread StartThread(std::function<void()> body);

// Runs the render workers over the context: `workerCount` threads (at least 1), each on its
// slice, all joined before it returns. A worker whose thread cannot be started runs its slice
// on the calling thread. False when the argument records cannot be allocated (error 6 logged;
// nothing was computed).
bool RunRenderWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                      InstanceBuffer<ScatterProxy>& buffer, int workerCount,
                      const ThreadStarter& start = StartThread);

// Runs one preview worker per argument record (and thread slot), all joined before it returns;
// a worker whose thread cannot be started runs its slice on the calling thread.
void RunPreviewWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                       InstanceBuffer<PreviewInstance>& buffer, std::span<PreviewWorkerArgs> args,
                       std::span<std::thread> threads, const ThreadStarter& start = StartThread);

}  // namespace verrandor
