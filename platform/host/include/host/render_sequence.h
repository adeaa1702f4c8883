#pragma once
// A render of a sequence of frames as the host runs it, with the notifications in the order
// plug-ins rely on: pre-render; per frame the renderer's work, then post-render-frame;
// post-render.
#include <functional>
#include <vector>

#include "host/interval.h"

class RendParams;

// What the current renderer does in a render. Empty steps are skipped.
struct RenderSequenceSteps {
  // After pre-render, before the first frame (the renderer opens); false ends the render
  // without frames.
  std::function<bool(const RendParams&)> begin;
  // One frame; false ends the render after that frame's post-render-frame notification.
  std::function<bool(TimeValue t)> frame;
  // After the last frame, before post-render (the renderer closes); runs whenever begin
  // succeeded, also after a failed frame.
  std::function<void()> end;
};

// Renders the frames at the given times. Pre-render gets the RendParams of the current render
// settings as its call parameter. Post-render is broadcast whatever the steps answer. Returns
// false when a step failed.
bool RunRenderSequence(const std::vector<TimeValue>& times, const RenderSequenceSteps& steps);
