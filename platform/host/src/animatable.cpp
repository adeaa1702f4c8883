/*
 * Keeps one animate switch and a stack of its saved states, so that suspends nest and a resume
 * restores the state before the latest open suspend.
 */
#include "host/animatable.h"

#include <vector>

namespace {
bool animating = false;
std::vector<bool> suspendedModes;
}  // namespace

void AnimateOn() { animating = true; }
void AnimateOff() { animating = false; }
BOOL Animating() { return animating ? TRUE : FALSE; }

void SuspendAnimate() {
  suspendedModes.push_back(animating);
  animating = false;
}

void ResumeAnimate() {
  if (suspendedModes.empty()) return;
  animating = suspendedModes.back();
  suspendedModes.pop_back();
}

void ResetAnimateMode() {
  animating = false;
  suspendedModes.clear();
}
