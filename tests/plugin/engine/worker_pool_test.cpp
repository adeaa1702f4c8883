#include "engine/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/distribution_workers.h"

namespace {

using verrandor::CandidateChunks;
using verrandor::WorkerPool;

// Every task runs exactly once per Run, whatever the number of tasks, and the pool's threads
// stay for the next Run instead of being started again.
TEST(WorkerPool, RunsEveryTaskOnceAndKeepsItsThreads) {
  WorkerPool pool;
  for (int round = 0; round < 3; ++round) {
    for (int n : {1, 2, 5, 8, 3}) {
      std::vector<std::atomic<int>> runs(static_cast<size_t>(n));
      pool.Run(n, [&](int k) { runs[static_cast<size_t>(k)].fetch_add(1); });
      for (int k = 0; k < n; ++k) EXPECT_EQ(runs[static_cast<size_t>(k)].load(), 1) << n << " tasks";
    }
    EXPECT_EQ(pool.ThreadCount(), 7) << "n - 1 threads for the largest run, kept";
  }
  pool.Run(0, [](int) { FAIL() << "no task to run"; });
}

// A task's writes are seen by the caller once Run returns.
TEST(WorkerPool, ResultsAreVisibleAfterRun) {
  WorkerPool pool;
  std::vector<int64_t> sums(6, 0);
  for (int round = 1; round <= 50; ++round) {
    pool.Run(6, [&](int k) {
      for (int i = 0; i < 1000; ++i) sums[static_cast<size_t>(k)] += i;
    });
    for (int64_t sum : sums) ASSERT_EQ(sum, 499500 * round);
  }
}

// Runs from several threads at once each run their own tasks once.
TEST(WorkerPool, RunsFromSeveralThreadsAtOnce) {
  WorkerPool pool;
  std::vector<std::atomic<int>> runs(4 * 16);
  std::vector<std::thread> callers;
  for (int caller = 0; caller < 4; ++caller)
    callers.emplace_back([&, caller] {
      for (int round = 0; round < 20; ++round)
        pool.Run(16, [&](int k) { runs[static_cast<size_t>(caller * 16 + k)].fetch_add(1); });
    });
  for (std::thread& caller : callers) caller.join();
  for (const std::atomic<int>& count : runs) EXPECT_EQ(count.load(), 20);
}

// The chunks tile the candidates exactly, each handed out once, also to takers on several threads.
TEST(CandidateChunks, HandEveryCandidateOutOnce) {
  WorkerPool pool;
  for (int32_t count : {0, 1, 7, 1000, 100003}) {
    for (int workers : {1, 3, 8}) {
      CandidateChunks chunks(count, workers);
      std::vector<std::atomic<int>> taken(static_cast<size_t>(count));
      pool.Run(workers, [&](int) {
        int32_t first, end;
        while (chunks.Take(first, end)) {
          ASSERT_LE(0, first);
          ASSERT_LE(first, end);
          ASSERT_LE(end, count);
          for (int32_t i = first; i < end; ++i) taken[static_cast<size_t>(i)].fetch_add(1);
        }
      });
      for (int32_t i = 0; i < count; ++i) ASSERT_EQ(taken[static_cast<size_t>(i)].load(), 1) << i;
    }
  }
}

}  // namespace
