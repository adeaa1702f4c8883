/*
 * Checks a proxy record for NaN or infinity, and turns the dropped count summed over a run's
 * workers into one log line.
 */
#include "engine/dropped_instances.h"

#include <cmath>

#include "host/log_sys.h"
#include "host/matrix3.h"
#include "plugin/plugin_log.h"

namespace verrandor {

bool IsFiniteRecord(const ScatterProxy& record) {
  return IsFinite(record.tm) && std::isfinite(record.instanceColor[0]) && std::isfinite(record.instanceColor[1]) &&
         std::isfinite(record.instanceColor[2]);
}

void ReportDroppedInstances(int32_t dropped) {
  // RunWorkers and RunPreviewWorkers call this after each completed run, even with a zero sum, so
  // without this test ordinary runs would log a warning.
  if (dropped > 0)
    LogMessage(SYSLOG_WARN, "%d instances were left out: their transform or colour is not a finite number.",
               dropped);
}

}  // namespace verrandor
