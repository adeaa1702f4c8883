/*
 * Keeps an atomic count of live CommandMode objects, which host_testing reads, and owns the object
 * that CHANGE_FG_SELECTED points to.
 */
#include "host/command_mode.h"

#include <atomic>

#include "host/host_testing.h"

namespace {
std::atomic<int> liveModes{0};
ChangeForegroundCallback selectedInForeground;
}  // namespace

ChangeForegroundCallback* const CHANGE_FG_SELECTED = &selectedInForeground;

CommandMode::CommandMode() { ++liveModes; }
CommandMode::~CommandMode() { --liveModes; }

int host_testing::LiveCommandModes() { return liveModes; }
