#include "engine/distribution_workers.h"

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <exception>
#include <memory>
#include <new>

#include "engine/candidate_evaluation.h"
#include "engine/collision_set.h"
#include "engine/dropped_instances.h"
#include "engine/sctex.h"
#include "plugin/plugin_log.h"

namespace verrandor {
namespace {

// A batch of candidates placed together.
struct PlacedBatch {
  int count = 0;
  int32_t candidates[kPlacementBatch];
  CandidatePlacement placements[kPlacementBatch];
};

// Draws the placements of the candidates first .. min(first + kPlacementBatch, end) - 1 (with a
// list, of the indices into it).
void DrawBatch(const DistributionContext& context, const int32_t* list, int64_t first,
               int64_t end, PlacedBatch& batch) {
  batch.count = static_cast<int>(std::min<int64_t>(kPlacementBatch, end - first));
  for (int k = 0; k < batch.count; ++k)
    batch.candidates[k] = list != nullptr ? list[first + k] : static_cast<int32_t>(first + k);
  DrawPlacements(context, batch.candidates, batch.count, batch.placements);
}

// Evaluates the candidates of every chunk it takes, each chunk in increasing order; with a list,
// the chunks are of indices into it. `emit` takes each candidate's number and instance and
// answers false to end the loop. The candidates go through the stages of their placement and
// their evaluation a batch at a time: each batch is drawn two batches ahead of its evaluation
// and located one ahead, so that the memory a stage asked for (the face table's entries, the
// faces' corners) arrives while the batches before it are evaluated; its corners are read
// together right before it is evaluated.
template <class Emit>
void EvaluateChunks(const DistributionContext& context, const ScatterSourceEntry* entries,
                    const int32_t* list, CandidateChunks& chunks, Emit emit) {
  int32_t first, end;
  if (!chunks.Take(first, end) || !ContextCanEvaluate(context)) return;
  const CandidateSources sources = PrepareCandidateSources(context, entries);
  const SCTex workerContext(context.targetNode, context.time);
  SCTex sc = workerContext;
  CandidateInstance instance;
  PlacedBatch batches[3];
  const auto batch = [&](int64_t b) -> PlacedBatch& { return batches[b % 3]; };
  do {
    const int64_t batchCount = (end - first + kPlacementBatch - 1) / kPlacementBatch;
    for (int64_t b = -2; b < batchCount; ++b) {
      if (b + 2 < batchCount)
        DrawBatch(context, list, first + (b + 2) * kPlacementBatch, end, batch(b + 2));
      if (b + 1 >= 0 && b + 1 < batchCount)
        LocatePlacements(context, batch(b + 1).count, batch(b + 1).placements);
      if (b < 0) continue;
      PlacedBatch& placed = batch(b);
      FetchCorners(context, placed.count, placed.placements);
      for (int k = 0; k < placed.count; ++k) {
        if (context.mapsEvaluated) sc.ResetForCandidate(workerContext);
        if (EvaluatePlacedCandidate(context, placed.placements[k], sc, sources, instance) &&
            !emit(placed.candidates[k], instance))
          return;
      }
    }
  } while (chunks.Take(first, end));
}

// Writes records[0 .. n - 1] into the buffer's slots from first on.
template <class Buffer, class Record>
void StoreRecords(Buffer& buffer, int32_t first, const Record* records, int32_t n) {
  for (int32_t k = 0; k < n; ++k) buffer.Store(first + k, records[k]);
}
template <class Record>
void StoreRecords(InstanceBuffer<Record>& buffer, int32_t first, const Record* records,
                  int32_t n) {
  buffer.StoreRun(first, records, n);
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
    StoreRecords(buffer, first, records, fit);
    const bool all = fit == staged;
    staged = 0;
    return all;
  }

 private:
  Buffer& buffer;
  Record records[kClaimBlock];
  int32_t staged = 0;
};

}  // namespace

// A float is not finite exactly when all its exponent bits are set; the 15 values are tested
// four at a time: the transform's 12, side by side in its four rows, and the colour's 3 with
// the seed after them, whose lane the mask leaves out.
bool IsFinite(const CandidateInstance& instance) {
  static_assert(sizeof(Point3) == 3 * sizeof(float));
  static_assert(offsetof(CandidateInstance, seed) ==
                offsetof(CandidateInstance, color) + sizeof(Point3));
  const __m128i exponent = _mm_set1_epi32(0x7f800000);
  const auto notFinite = [&](const void* values, __m128i mask) {
    const __m128i bits = _mm_loadu_si128(static_cast<const __m128i*>(values));
    return _mm_cmpeq_epi32(_mm_and_si128(bits, mask), exponent);
  };
  const auto* tm = reinterpret_cast<const char*>(&instance.tm[0]);
  const __m128i colorOnly = _mm_setr_epi32(0x7f800000, 0x7f800000, 0x7f800000, 0);
  const __m128i rows =
      _mm_or_si128(_mm_or_si128(notFinite(tm, exponent), notFinite(tm + 16, exponent)),
                   notFinite(tm + 32, exponent));
  const __m128i any = _mm_or_si128(rows, notFinite(&instance.color, colorOnly));
  return _mm_movemask_epi8(any) == 0;
}

CandidateChunks::CandidateChunks(int32_t count, int workers)
    : count(count), chunks(std::max(workers, 1) * kChunksPerWorker) {}

bool CandidateChunks::Take(int32_t& first, int32_t& end) {
  const int c = next.fetch_add(1, std::memory_order_relaxed);
  if (c >= chunks) return false;
  first = SliceStart(c, chunks, count);
  end = SliceStart(c + 1, chunks, count);
  return true;
}

int PreviewWorker(PreviewWorkerArgs& args) {
  RecordStage<PreviewInstance> stage(*args.buffer);
  bool room = true;
  EvaluateChunks(*args.context, args.entries, nullptr, *args.chunks,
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
  EvaluateChunks(*args.context, entries, args.candidates, *args.chunks,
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
  EvaluateChunks(*args.context, entries, nullptr, *args.chunks,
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

namespace {
// Points a worker at the computation and its chunks.
template <class WorkerArgs, class Buffer>
void AssignWorker(WorkerArgs& worker, const DistributionContext& context,
                  const ScatterSourceEntry* entries, Buffer& buffer, CandidateChunks& chunks) {
  worker.context = &context;
  worker.entries = entries;
  worker.buffer = &buffer;
  worker.chunks = &chunks;
  worker.dropped = 0;
}

// Runs n workers over `count` candidates as tasks of the pool, each configured by `assign`;
// reports what they left out, and answers false when the argument records cannot be allocated
// (error 6 logged; nothing was computed).
template <class WorkerArgs, class Assign>
bool RunWorkers(int workerCount, int32_t count, Assign assign, int (*worker)(WorkerArgs&),
                WorkerPool& pool) {
  const int n = std::max(workerCount, 1);
  std::unique_ptr<WorkerArgs[]> args(new (std::nothrow) WorkerArgs[n]);
  if (args == nullptr) {
    LogError(kErrorOutOfMemory);
    return false;
  }
  CandidateChunks chunks(count, n);
  for (int k = 0; k < n; ++k) assign(args[k], chunks);
  pool.Run(n, [&](int k) { worker(args[k]); });
  int32_t dropped = 0;
  for (int k = 0; k < n; ++k) dropped += args[k].dropped;
  ReportDroppedInstances(dropped);
  return true;
}
}  // namespace

bool RunRenderWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                      ScatterAnimSettings* anim, InstanceBuffer<ScatterProxy>& buffer,
                      int workerCount, std::span<const int32_t> candidates, WorkerPool& pool) {
  const bool listed = candidates.data() != nullptr;
  const auto count = listed ? static_cast<int32_t>(candidates.size()) : context.count;
  return RunWorkers<RenderWorkerArgs>(
      workerCount, count,
      [&](RenderWorkerArgs& worker, CandidateChunks& chunks) {
        AssignWorker(worker, context, entries, buffer, chunks);
        worker.anim = anim;
        worker.candidates = listed ? candidates.data() : nullptr;
      },
      RenderWorker, pool);
}

bool RunSphereWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                      RenderSphereBuffer& buffer, int workerCount, WorkerPool& pool) {
  return RunWorkers<SphereWorkerArgs>(
      workerCount, context.count,
      [&](SphereWorkerArgs& worker, CandidateChunks& chunks) {
        AssignWorker(worker, context, entries, buffer, chunks);
      },
      SphereWorker, pool);
}

void RunPreviewWorkers(const DistributionContext& context, const ScatterSourceEntry* entries,
                       InstanceBuffer<PreviewInstance>& buffer, std::span<PreviewWorkerArgs> args,
                       WorkerPool& pool) {
  const int n = static_cast<int>(args.size());
  CandidateChunks chunks(context.count, n);
  for (PreviewWorkerArgs& worker : args) AssignWorker(worker, context, entries, buffer, chunks);
  pool.Run(n, [&](int k) { PreviewWorker(args[static_cast<size_t>(k)]); });
  int32_t dropped = 0;
  for (const PreviewWorkerArgs& worker : args) dropped += worker.dropped;
  ReportDroppedInstances(dropped);
}

}  // namespace verrandor
