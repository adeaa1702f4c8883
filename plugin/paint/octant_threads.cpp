/*
 * Gives each of the eight child builds a failure slot of its own, so no exception leaves a thread
 * and the slots need no lock.
 */
#include "paint/octant_threads.h"

#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/processor_count.h"

namespace verrandor {

bool BuildOctantsOnThreads(long long elements) { return elements >= 50000 && processorCount > 1; }

void RunOctantsOnThreads(const std::function<void(int)>& buildChild) {
  std::exception_ptr failures[8];
  std::vector<std::thread> threads;
  threads.reserve(8);
  for (int k = 0; k < 8; ++k) {
    auto build = [&buildChild, &failures, k] {
      try {
        buildChild(k);
      } catch (...) {
        failures[k] = std::current_exception();
      }
    };
    try {
      threads.emplace_back(build);
    } catch (const std::system_error&) {
      build();
    }
  }
  // Joining comes before the rethrow because running threads still use buildChild and failures;
  // the lowest failing k wins.
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace verrandor
