#pragma once
// The regular pattern's warnings reach the log once per change of an object's parameters: a
// pattern that cannot be built is refused at every computation, but said only once.
namespace verrandor {

// Writes the warning (type 2, with the plug-in's prefix) unless the owner (the parameter block
// the pattern is built for) was warned since its parameters last changed. A null owner is
// warned every time.
void WarnPattern(const void* owner, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The owner's parameters changed, or the owner goes: its next warning is written again.
void ForgetPatternWarning(const void* owner);

}  // namespace verrandor
