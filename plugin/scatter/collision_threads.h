#pragma once
// Threads of the collision resolution. Every pass starts its threads and joins them before it
// returns, so no worker outlives the data it reads; a thread that cannot be started has its task
// run on the calling thread instead.
#include <algorithm>
#include <array>
#include <exception>
#include <span>
#include <thread>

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

// Starts `run` on its own thread, or runs it here when no thread can be started.
template <class Run>
std::thread StartOrRunHere(Run run) {
  try {
    return std::thread(run);
  } catch (const std::exception&) {
    run();
    return {};
  }
}

// Runs body(task) for every task: the first on the calling thread while the others run on
// threads of their own, then waits for all of them.
template <class Task, class Body>
void RunCollisionTasks(std::span<const Task> tasks, Body body) {
  std::array<std::thread, kMaxCollisionThreads> threads;
  const size_t count = std::min(tasks.size(), threads.size());
  for (size_t k = 1; k < count; ++k) threads[k] = StartOrRunHere([&, k] { body(tasks[k]); });
  if (count > 0) body(tasks[0]);
  for (size_t k = 1; k < count; ++k)
    if (threads[k].joinable()) threads[k].join();
}

}  // namespace verrandor
