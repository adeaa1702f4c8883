#pragma once
// Test hook of the random generator: while a script is installed, every generator made or
// seeded (srand) since it was installed records its calls and answers from the scripted
// values while any are left (a scripted value is a unit float in (0, 1); rand() answers it
// scaled to 0 .. 2^31-1, Rand11() answers 2v - 1). A generator made and seeded before the
// script was installed draws on unscripted. Install only in single-threaded tests, before the
// generators to be scripted are made or seeded.
#include <vector>

namespace rand_testing {

enum class Call { Srand, Rand, Rand01, Rand11 };

struct Record {
  Call call;
  int seed;       // for Srand
  double value;   // what the call answered (the result of rand() as an integer value)
};

class ScopedRandScript {
 public:
  explicit ScopedRandScript(std::vector<float> values = {});
  ~ScopedRandScript();
  ScopedRandScript(const ScopedRandScript&) = delete;
  ScopedRandScript& operator=(const ScopedRandScript&) = delete;

  const std::vector<Record>& Calls() const { return calls; }

  // Used by the generator.
  bool NextScripted(float& value);
  void Log(const Record& record) { calls.push_back(record); }

 private:
  std::vector<float> values;
  size_t next = 0;
  std::vector<Record> calls;
};

}  // namespace rand_testing
