#pragma once
// The connector's strings, looked up in its module's string table (connector_strings.h) into
// buffers of host_profile::kConnectorStringChars characters: 256 bytes in the 8-bit builds, 512
// wide characters in the wide ones. A longer string is cut to the buffer and terminated.
#include "host/strings.h"

namespace noctivane_connector {

// String id of the module's string table, or null when the module handle is not set or the
// table has no such string. Each string has a buffer of its own, so an answer stays as it is
// after later lookups.
const MCHAR* GetString(int id);

}  // namespace noctivane_connector
