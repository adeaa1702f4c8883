#include "host/rand_generator.h"

#include <atomic>

#include "host/rand_testing.h"

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = (54ULL << 1) | 1ULL;
constexpr float kUnit23 = 1.0f / 8388608.0f;  // 2^-23

std::atomic<rand_testing::ScopedRandScript*> activeScript{nullptr};

float UnitFrom(uint32_t bits) { return (static_cast<float>(bits >> 9) + 0.5f) * kUnit23; }
}  // namespace

uint32_t RandGenerator::Next() {
  uint64_t old = state;
  state = old * kMultiplier + kIncrement;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void RandGenerator::Seed(int seed) {
  state = 0;
  Next();
  state += static_cast<uint32_t>(seed);
  Next();
}

void RandGenerator::srand(int seed) {
  Seed(seed);
  if (auto* script = activeScript.load(std::memory_order_relaxed))
    script->Log({rand_testing::Call::Srand, seed, 0.0});
}

int RandGenerator::rand() {
  int value = static_cast<int>(Next() >> 1);
  if (auto* script = activeScript.load(std::memory_order_relaxed)) {
    float scripted;
    if (script->NextScripted(scripted)) value = static_cast<int>(scripted * 2147483647.0);
    script->Log({rand_testing::Call::Rand, 0, static_cast<double>(value)});
  }
  return value;
}

float RandGenerator::Rand01() {
  float value = UnitFrom(Next());
  if (auto* script = activeScript.load(std::memory_order_relaxed)) {
    script->NextScripted(value);
    script->Log({rand_testing::Call::Rand01, 0, value});
  }
  return value;
}

float RandGenerator::Rand11() {
  // (x + 0.5) * 2^-22 - 1 is exact in float for 23-bit x, odd over 2^23, never 0.
  float value = (static_cast<float>(Next() >> 9) + 0.5f) * (2.0f * kUnit23) - 1.0f;
  if (auto* script = activeScript.load(std::memory_order_relaxed)) {
    float scripted;
    if (script->NextScripted(scripted)) value = 2.0f * scripted - 1.0f;
    script->Log({rand_testing::Call::Rand11, 0, value});
  }
  return value;
}

namespace rand_testing {
ScopedRandScript::ScopedRandScript(std::vector<float> scripted) : values(std::move(scripted)) {
  activeScript.store(this);
}
ScopedRandScript::~ScopedRandScript() { activeScript.store(nullptr); }
bool ScopedRandScript::NextScripted(float& value) {
  if (next >= values.size()) return false;
  value = values[next++];
  return true;
}
}  // namespace rand_testing
