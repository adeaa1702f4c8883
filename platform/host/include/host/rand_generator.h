#pragma once
// The host's random number generator. Every user owns its own instance: no state is shared,
// so the same seed gives the same sequence on every machine and thread.
//
// The sequence is PCG32 (O'Neill's permuted congruential generator, XSH-RR output, 64-bit
// state, the reference constants), fixed once because saved results and tests depend on it:
//   srand(s):  state = 0, increment = (54 << 1) | 1, one step, state += (uint32)s, one step
//   rand():    the next 32-bit output shifted right by one: 0 .. 2^31-1
//   Rand01():  (top 23 bits of the next output + 0.5) / 2^23: strictly inside (0, 1)
//   Rand11():  2 * that - 1, computed exactly: strictly inside (-1, 1) and never 0
//
// The generator is defined here, inline: callers draw many numbers in their hot loops, and a
// call into the host library per draw would cost more than the draw. Only the test script
// (rand_testing.h) lives in the library. A generator follows the script installed when it was
// made or last seeded, so a draw tests only its own member, which stays in a register where
// the generator does; the shared hook is read once per seeding, not once per draw.
#include <atomic>
#include <cstdint>

namespace rand_testing {
class ScopedRandScript;
// The installed script, or null; set only by ScopedRandScript.
extern std::atomic<ScopedRandScript*> activeScript;
// Record a call in a generator's script and give its answer (the scripted value while any is
// left). A script that is no longer installed is left alone and the call answers its own
// value: a generator may outlive the script it was made under. The script is passed by value,
// so that the generator's members never have their address taken and stay in registers.
void ScriptSrand(ScopedRandScript* script, int seed);
int ScriptRand(ScopedRandScript* script, int value);
float ScriptRand01(ScopedRandScript* script, float value);
float ScriptRand11(ScopedRandScript* script, float value);
}  // namespace rand_testing

class RandGenerator {
 public:
  RandGenerator() : script(InstalledScript()) { Seed(0); }

  void srand(int seed) {
    Seed(seed);
    script = InstalledScript();
    if (script != nullptr) [[unlikely]]
      rand_testing::ScriptSrand(script, seed);
  }
  int rand() {
    const int value = static_cast<int>(Next() >> 1);
    if (script != nullptr) [[unlikely]]
      return rand_testing::ScriptRand(script, value);
    return value;
  }
  float Rand01() {
    const float value = (static_cast<float>(Next() >> 9) + 0.5f) * kUnit23;
    if (script != nullptr) [[unlikely]]
      return rand_testing::ScriptRand01(script, value);
    return value;
  }
  float Rand11() {
    // (x + 0.5) * 2^-22 - 1 is exact in float for 23-bit x, odd over 2^23, never 0.
    const float value = (static_cast<float>(Next() >> 9) + 0.5f) * (2.0f * kUnit23) - 1.0f;
    if (script != nullptr) [[unlikely]]
      return rand_testing::ScriptRand11(script, value);
    return value;
  }

 private:
  static constexpr uint64_t kMultiplier = 6364136223846793005ULL;
  static constexpr uint64_t kIncrement = (54ULL << 1) | 1ULL;
  static constexpr float kUnit23 = 1.0f / 8388608.0f;  // 2^-23

  static rand_testing::ScopedRandScript* InstalledScript() {
    return rand_testing::activeScript.load(std::memory_order_relaxed);
  }
  void Seed(int seed) {
    state = 0;
    Next();
    state += static_cast<uint32_t>(seed);
    Next();
  }
  uint32_t Next() {
    const uint64_t old = state;
    state = old * kMultiplier + kIncrement;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }

  uint64_t state = 0;
  rand_testing::ScopedRandScript* script = nullptr;  // the script this generator follows
};
