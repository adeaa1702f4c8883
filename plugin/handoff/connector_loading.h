#pragma once
// Start-up: loading the render connector that matches the installed renderers.
#include "host/strings.h"

struct NotifyInfo;

namespace verrandor {

// The V-Ray connector file for a renderer class name: the first of "SP2" … "SP6", "2.00.",
// "2.10.", "2.20." that the name contains decides; otherwise the newest build.
const MCHAR* SelectVRayConnectorFile(const MCHAR* rendererClassName);

// Loads a connector file from the host's root folder and logs the outcome.
void LoadConnector(const MCHAR* fileName);

// Host notification handler: loads the V-Ray and mental ray connectors the host has classes for.
void OnSystemStartup(void* param, NotifyInfo* info);

inline constexpr const MCHAR* kMentalRayConnectorFile = _M("VerrandorMental.dlo");

}  // namespace verrandor
