#pragma once
// The worker threads of an instance computation. The candidates 0 .. count - 1 of a built
// context are cut into one slice per worker; each worker evaluates its slice in increasing
// order with its own shade context and writes every instance into a slot it claims in the
// shared buffer. The context and the source entries are read-only while the workers run.
#include <cstdint>
#include <functional>
#include <span>
#include <thread>

#include "scatter/distribution_context.h"
#include "scatter/instance_buffer.h"
#include "scatter/render_spheres.h"
#include "scatter/scatter_source_entry.h"

namespace verrandor {

// What one preview worker works on. The scatter object keeps one per worker and reuses them.
struct PreviewWorkerArgs {
  const DistributionContext* context = nullptr;
  const ScatterSourceEntry* entries = nullptr;
  InstanceBuffer<PreviewInstance>* buffer = nullptr;
  int32_t first = 0;
  int32_t end = 0;      // exclusive
  int32_t dropped = 0;  // instances left out for a value that is not finite
};

// A worker's thread, which its argument record holds: destroying the record waits for the
// thread, so destroying an array of records joins every worker.
struct WorkerThread {
  WorkerThread() = default;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  ~WorkerThread() {
    if (thread.joinable()) thread.join();
  }

  std::thread thread;
};

// What one render worker works on, with its thread.
struct RenderWorkerArgs : WorkerThread {
  const DistributionContext* context = nullptr;
  const ScatterSourceEntry* entries = nullptr;
  InstanceBuffer<ScatterProxy>* buffer = nullptr;
  ScatterAnimSettings* anim = nullptr;  // the object's settings, for every record
  // Null: the worker evaluates candidates first .. end - 1; else candidates[first .. end - 1].
  const int32_t* candidates = nullptr;
  int32_t first = 0;
  int32_t end = 0;      // exclusive
  int32_t dropped = 0;  // instances left out for a value that is not finite
};

// What one sphere worker works on, with its thread: the first pass of a render set whose
// instances take part in collisions.
struct SphereWorkerArgs : WorkerThread {
  const DistributionContext* context = nullptr;
  const ScatterSourceEntry* entries = nullptr;
  RenderSphereBuffer* buffer = nullptr;
  int32_t first = 0;
  int32_t end = 0;      // exclusive
  int32_t dropped = 0;  // instances left out for a value that is not finite
};

// The slice of worker k of n over count candidates: k * count / n to (k + 1) * count / n,
// computed in 64 bits, so the slices tile 0 .. count - 1 exactly.
inline int32_t SliceStart(int k, int n, int32_t count) {
  return static_cast<int32_t>(static_cast<int64_t>(k) * count / n);
}

// A worker claims buffer slots for this many instances at a time (fewer at the end of its
// slice), writing them from a stage on its stack.
inline constexpr int kClaimBlock = 128;

// Thread bodies; each returns 0 when its slice is done. The preview worker stops at the first
// block the buffer has no room for (writing what fits); the render worker drops what does not
// fit and goes on. Neither hands on an instance with a value that is not finite (a transform
// or colour that overflowed, or was not a number): it counts it in `dropped` instead.
int PreviewWorker(PreviewWorkerArgs& args);
int RenderWorker(RenderWorkerArgs& args);
// The sphere worker writes, for every instance, its collision sphere and its candidate.
int SphereWorker(SphereWorkerArgs& args);

// Starts a thread running `body`. Throws std::system_error when no thread can be started.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;
std::thread StartThread(std::function<void()> body);

// Runs the render workers over the context: `workerCount` threads (at least 1), each on its
// slice of the candidates (all of them, or the given ones), all joined before it returns. A
// worker whose thread cannot be started runs its slice on the calling thread. Every record
// points at `anim`. False when the argument records cannot be allocated (error 6 logged;
// nothing was computed). Instances left out for a value that is not finite are reported in
// one warning.
bool RunRenderWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                      ScatterAnimSettings* anim, InstanceBuffer<ScatterProxy>& buffer,
                      int workerCount, std::span<const int32_t> candidates = {},
                      const ThreadStarter& start = StartThread);

// Runs the sphere workers over all the context's candidates, as RunRenderWorkers does.
bool RunSphereWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                      RenderSphereBuffer& buffer, int workerCount,
                      const ThreadStarter& start = StartThread);

// Runs one preview worker per argument record (and thread slot), all joined before it returns;
// a worker whose thread cannot be started runs its slice on the calling thread. Instances left
// out for a value that is not finite are reported in one warning.
void RunPreviewWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                       InstanceBuffer<PreviewInstance>& buffer, std::span<PreviewWorkerArgs> args,
                       std::span<std::thread> threads, const ThreadStarter& start = StartThread);

}  // namespace verrandor
