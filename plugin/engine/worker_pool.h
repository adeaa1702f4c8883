#pragma once
// Threads kept for the engine's computations. A computation's workers run as tasks on threads
// that stay between computations, waiting, instead of threads started and joined every time:
// a small computation (the preview at every viewport change) then costs its work, not the
// start of its threads. The threads are started when a computation first needs them and joined
// when the pool goes: the engine's pool goes when the plug-in unloads or the process ends.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace verrandor {

// Starts a thread running `body`. Throws std::system_error when no thread can be started.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;
std::thread StartThread(std::function<void()> body);

class WorkerPool {
 public:
  explicit WorkerPool(ThreadStarter start = StartThread) : start(std::move(start)) {}
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs task(k) once for every k = 0 .. n - 1 and returns when all are done: the calling
  // thread takes tasks too, the pool's threads (n - 1 of them, started as needed) take the
  // others. Tasks whose thread cannot be started are left to the calling thread. Computations
  // run on the host's UI thread, one at a time; Runs from several threads at once are still
  // right, only less parallel.
  void Run(int n, const std::function<void(int)>& task);

  // The threads started so far.
  int ThreadCount();

 private:
  struct Job;
  void StartThreads(int wanted);
  void ThreadLoop();
  static void TakeTasks(Job& job);

  ThreadStarter start;
  std::mutex mutex;
  std::condition_variable wake;      // a job was posted, or the pool stops
  std::condition_variable released;  // a thread let go of the job
  std::vector<std::thread> threads;
  Job* job = nullptr;  // the job threads may join, while its Run lasts
  uint64_t posted = 0;  // jobs posted so far: a thread joins each at most once
  bool stopping = false;
};

// The engine's pool, kept by the plug-in.
WorkerPool& EngineWorkerPool();

// Runs body(begin, end) over [0, n) cut into contiguous ranges of at least `minPerRange` items
// (the last may be shorter), one task each, on up to `workers` threads of the engine's pool.
// Each item falls in exactly one range; the ranges run in no particular order. The body must
// not throw.
void ForEachRange(int workers, int64_t n, int64_t minPerRange,
                  const std::function<void(int64_t begin, int64_t end)>& body);

}  // namespace verrandor
