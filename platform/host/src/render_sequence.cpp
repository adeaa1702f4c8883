/*
 * Runs a render as begin, one frame per time and end; a step that is not set counts as done, and
 * the closing broadcast goes out even after a failure.
 */
#include "host/render_sequence.h"

#include "host/interface.h"
#include "host/notify.h"
#include "host/renderer.h"

bool RunRenderSequence(const std::vector<TimeValue>& times, const RenderSequenceSteps& steps) {
  Interface* core = GetCOREInterface();
  RendParams params;
  core->SetupRendParams(params, nullptr);
  BroadcastNotification(NOTIFY_PRE_RENDER, &params);
  bool succeeded = !steps.begin || steps.begin(params);
  if (succeeded) {
    for (TimeValue t : times) {
      const bool frameDone = !steps.frame || steps.frame(t);
      BroadcastNotification(NOTIFY_POST_RENDERFRAME);
      if (!frameDone) {
        succeeded = false;
        break;
      }
    }
    // Also runs after a failed frame, but not when begin failed.
    if (steps.end) steps.end();
  }
  BroadcastNotification(NOTIFY_POST_RENDER);
  return succeeded;
}
