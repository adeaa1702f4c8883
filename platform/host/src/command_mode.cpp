#include "host/command_mode.h"

#include <atomic>

#include "host/host_testing.h"

namespace {
std::atomic<int> liveModes{0};
}  // namespace

CommandMode::CommandMode() { ++liveModes; }
CommandMode::~CommandMode() { --liveModes; }

int host_testing::LiveCommandModes() { return liveModes; }
