// The random generator's test script; the generator itself is inline in its header.
#include "host/rand_generator.h"

#include "host/rand_testing.h"

namespace rand_testing {

std::atomic<ScopedRandScript*> activeScript{nullptr};

namespace {
// The generator's script while it is still the installed one, else null.
ScopedRandScript* Installed(ScopedRandScript* script) {
  // A generator may keep a pointer to a script that has ended, so the pointer is compared before
  // anything uses it.
  return script == activeScript.load(std::memory_order_relaxed) ? script : nullptr;
}
}  // namespace

void ScriptSrand(ScopedRandScript* script, int seed) {
  if (Installed(script) != nullptr) script->Log({Call::Srand, seed, 0.0});
}

// The value passed in is the generator's own draw, kept when no script is installed or its values
// have run out.
int ScriptRand(ScopedRandScript* script, int value) {
  if (Installed(script) == nullptr) return value;
  float scripted;
  // Scales to the integer range and truncates: 0.5 becomes 1073741823.
  if (script->NextScripted(scripted)) value = static_cast<int>(scripted * 2147483647.0);
  script->Log({Call::Rand, 0, static_cast<double>(value)});
  return value;
}

float ScriptRand01(ScopedRandScript* script, float value) {
  if (Installed(script) == nullptr) return value;
  script->NextScripted(value);
  script->Log({Call::Rand01, 0, value});
  return value;
}

float ScriptRand11(ScopedRandScript* script, float value) {
  if (Installed(script) == nullptr) return value;
  float scripted;
  // Maps 0..1 to -1..1, so 0.25 becomes -0.5.
  if (script->NextScripted(scripted)) value = 2.0f * scripted - 1.0f;
  script->Log({Call::Rand11, 0, value});
  return value;
}

ScopedRandScript::ScopedRandScript(std::vector<float> scripted) : values(std::move(scripted)) {
  activeScript.store(this);
}
ScopedRandScript::~ScopedRandScript() { activeScript.store(nullptr); }
// All kinds of draw take from this one sequence in call order. When it is used up, value stays
// untouched, which ScriptRand01 relies on.
bool ScopedRandScript::NextScripted(float& value) {
  if (next >= values.size()) return false;
  value = values[next++];
  return true;
}

}  // namespace rand_testing
