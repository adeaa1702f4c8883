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
#include <cstdint>

class RandGenerator {
 public:
  RandGenerator() { Seed(0); }
  void srand(int seed);
  int rand();
  float Rand01();
  float Rand11();

 private:
  void Seed(int seed);
  uint32_t Next();
  uint64_t state = 0;
};
