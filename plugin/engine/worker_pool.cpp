#include "engine/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace verrandor {

// One Run's tasks. Threads join it under the mutex and let go of it under the mutex; Run returns
// only when none holds it any more, so no thread reads a job whose Run has returned. A Run that
// starts while another one lasts takes the pool's threads over; the first caller then does what
// is left of its own tasks itself.
struct WorkerPool::Job {
  const std::function<void(int)>* task = nullptr;
  int n = 0;
  std::atomic<int> next{0};  // the next task to take
  int users = 0;             // threads that joined and have not let go (under the mutex)
};

std::thread StartThread(std::function<void()> body) { return std::thread(std::move(body)); }

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  for (std::thread& thread : threads)
    if (thread.joinable()) thread.join();
}

void WorkerPool::TakeTasks(Job& job) {
  for (int k = job.next.fetch_add(1); k < job.n; k = job.next.fetch_add(1)) (*job.task)(k);
}

void WorkerPool::Run(int n, const std::function<void(int)>& task) {
  if (n <= 0) return;
  Job current;
  current.task = &task;
  current.n = n;
  if (n == 1) {
    TakeTasks(current);
    return;
  }
  {
    std::lock_guard lock(mutex);
    StartThreads(n - 1);
    job = &current;
    ++posted;
  }
  wake.notify_all();
  TakeTasks(current);
  std::unique_lock lock(mutex);
  job = nullptr;
  released.wait(lock, [&] { return current.users == 0; });
}

int WorkerPool::ThreadCount() {
  std::lock_guard lock(mutex);
  return static_cast<int>(threads.size());
}

// Under the mutex. Stops at the first thread that cannot be started; a later Run tries again.
void WorkerPool::StartThreads(int wanted) {
  if (static_cast<int>(threads.size()) >= wanted) return;
  try {
    threads.reserve(static_cast<size_t>(wanted));
  } catch (const std::exception&) {
    return;
  }
  while (static_cast<int>(threads.size()) < wanted) {
    std::thread thread;
    try {
      thread = start([this] { ThreadLoop(); });
    } catch (const std::exception&) {
      return;
    }
    if (!thread.joinable()) return;
    threads.push_back(std::move(thread));
  }
}

void WorkerPool::ThreadLoop() {
  uint64_t joined = 0;  // the last job this thread joined
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [&] { return stopping || (job != nullptr && posted != joined); });
    if (stopping) return;
    joined = posted;
    Job& current = *job;
    ++current.users;
    lock.unlock();
    TakeTasks(current);
    lock.lock();
    if (--current.users == 0) released.notify_all();
  }
}

WorkerPool& EngineWorkerPool() {
  static WorkerPool pool;
  return pool;
}

void ForEachRange(int workers, int64_t n, int64_t minPerRange,
                  const std::function<void(int64_t begin, int64_t end)>& body) {
  if (n <= 0) return;
  const int64_t most = std::max<int64_t>(1, n / std::max<int64_t>(1, minPerRange));
  const auto tasks = static_cast<int>(std::clamp<int64_t>(workers, 1, most));
  if (tasks == 1) {
    body(0, n);
    return;
  }
  const int64_t step = (n + tasks - 1) / tasks;
  EngineWorkerPool().Run(tasks, [&](int k) {
    const int64_t begin = k * step;
    if (begin < n) body(begin, std::min(n, begin + step));
  });
}

}  // namespace verrandor
