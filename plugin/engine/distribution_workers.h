#pragma once
// The workers of an instance computation. The candidates 0 .. count - 1 of a built context are
// cut into chunks that the workers take in turn; each worker evaluates the candidates of its
// chunks in increasing order with its own shade context and writes every instance into a slot
// it claims in the shared buffer. The context and the source entries are read-only while the
// workers run.
#include <atomic>
#include <cstdint>
#include <span>

#include "engine/candidate_evaluation.h"
#include "engine/distribution_context.h"
#include "engine/instance_buffer.h"
#include "engine/render_spheres.h"
#include "engine/scatter_source_entry.h"
#include "engine/worker_pool.h"

namespace verrandor {

// The candidates of a computation, cut into chunks that its workers take one after the other
// (chunk c holds SliceStart(c, chunks, count) .. SliceStart(c + 1, chunks, count) - 1). A worker
// that gets more processor time takes more chunks, so none waits long for a slow one.
class CandidateChunks {
 public:
  // About kChunksPerWorker chunks per worker.
  CandidateChunks(int32_t count, int workers);
  // The next chunk's candidates first .. end - 1; false when none is left.
  bool Take(int32_t& first, int32_t& end);

 private:
  int32_t count;
  int chunks;
  std::atomic<int> next{0};
};
inline constexpr int kChunksPerWorker = 32;

// What one preview worker works on. The scatter object keeps one per worker and reuses them.
struct PreviewWorkerArgs {
  const DistributionContext* context = nullptr;
  const ScatterSourceEntry* entries = nullptr;
  InstanceBuffer<PreviewInstance>* buffer = nullptr;
  CandidateChunks* chunks = nullptr;  // shared by the computation's workers
  int32_t dropped = 0;  // instances left out for a value that is not finite
};

// What one render worker works on.
struct RenderWorkerArgs {
  const DistributionContext* context = nullptr;
  const ScatterSourceEntry* entries = nullptr;
  InstanceBuffer<ScatterProxy>* buffer = nullptr;
  ScatterAnimSettings* anim = nullptr;  // the object's settings, for every record
  // Null: the chunks are of the candidates themselves; else of indices into this list.
  const int32_t* candidates = nullptr;
  CandidateChunks* chunks = nullptr;
  int32_t dropped = 0;  // instances left out for a value that is not finite
};

// What one sphere worker works on: the first pass of a render set whose instances take part in
// collisions.
struct SphereWorkerArgs {
  const DistributionContext* context = nullptr;
  const ScatterSourceEntry* entries = nullptr;
  RenderSphereBuffer* buffer = nullptr;
  CandidateChunks* chunks = nullptr;
  int32_t dropped = 0;  // instances left out for a value that is not finite
};

// The bounds of part k of n of count items: k * count / n to (k + 1) * count / n, computed in
// 64 bits, so the parts tile 0 .. count - 1 exactly.
inline int32_t SliceStart(int k, int n, int32_t count) {
  return static_cast<int32_t>(static_cast<int64_t>(k) * count / n);
}

// A worker claims buffer slots for this many instances at a time (fewer at the end of its
// slice), writing them from a stage on its stack.
inline constexpr int kClaimBlock = 128;

// Whether every value an instance hands on (its transform and colour) is a finite number.
bool IsFinite(const CandidateInstance& instance);

// Worker bodies; each returns 0 when no chunk is left. Each evaluates the candidates of every
// chunk it takes in increasing order. The preview worker stops at the first block the buffer
// has no room for (writing what fits); the render worker drops what does not fit and goes on. Neither hands on an instance with a value that is not finite (a transform
// or colour that overflowed, or was not a number): it counts it in `dropped` instead.
int PreviewWorker(PreviewWorkerArgs& args);
int RenderWorker(RenderWorkerArgs& args);
// The sphere worker writes, for every instance, its collision sphere and its candidate.
int SphereWorker(SphereWorkerArgs& args);

// Runs the render workers over the context: `workerCount` workers (at least 1) as tasks of the
// pool, sharing the chunks of the candidates (all of them, or the given ones), all done before
// it returns. Every record points at `anim`. False when the argument records cannot be allocated (error 6 logged;
// nothing was computed). Instances left out for a value that is not finite are reported in
// one warning.
bool RunRenderWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                      ScatterAnimSettings* anim, InstanceBuffer<ScatterProxy>& buffer,
                      int workerCount, std::span<const int32_t> candidates = {},
                      WorkerPool& pool = EngineWorkerPool());

// Runs the sphere workers over all the context's candidates, as RunRenderWorkers does.
bool RunSphereWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                      RenderSphereBuffer& buffer, int workerCount,
                      WorkerPool& pool = EngineWorkerPool());

// Runs one preview worker per argument record as tasks of the pool, all done before it
// returns. Instances left out for a value that is not finite are reported in one warning.
void RunPreviewWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                       InstanceBuffer<PreviewInstance>& buffer, std::span<PreviewWorkerArgs> args,
                       WorkerPool& pool = EngineWorkerPool());

}  // namespace verrandor
