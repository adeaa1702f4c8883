/*
 * Calls the host during static initialization.
 */
#include "engine/processor_count.h"

#include "host/interface.h"

namespace verrandor {
// Static initializers that run earlier read 0 here.
const int processorCount = NumberOfProcessors();
}
