#pragma once
// Threads of the collision resolution. Every pass runs its tasks on the engine's worker pool
// and waits for all of them before it returns, so no task outlives the data it reads.
#include <algorithm>
#include <span>

#include "engine/worker_pool.h"
#include "win/windows.h"

namespace verrandor {

// The task tables of a pass hold this many entries: one resolution never uses more threads
// per pass, whatever the machine reports.
inline constexpr int kMaxCollisionThreads = 128;

// The threads of one pass: the processor count that GetSystemInfo reports now (it is read at
// every resolution), capped by the task tables.
inline int CollisionThreadCount() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return static_cast<int>(std::clamp<DWORD>(info.dwNumberOfProcessors, 1, kMaxCollisionThreads));
}

// Runs body(task) for every task, at once on the engine's worker pool (the calling thread takes
// tasks too), and returns when all are done. Tasks never wait for one another, so they are
// right also where the pool has fewer threads than tasks.
template <class Task, class Body>
void RunCollisionTasks(std::span<const Task> tasks, Body body) {
  const auto count = static_cast<int>(std::min<size_t>(tasks.size(), kMaxCollisionThreads));
  EngineWorkerPool().Run(count, [&](int k) { body(tasks[static_cast<size_t>(k)]); });
}

}  // namespace verrandor
