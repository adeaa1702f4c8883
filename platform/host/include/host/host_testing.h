#pragma once
#include <vector>

// Hooks of the host stand-in for the host program and tests; product code never uses them.
namespace host_testing {
// Drops every notification registration.
void ClearNotifications();
// The codes of all registrations, in registration order.
std::vector<int> RegisteredNotificationCodes();
// Brings the host back to its start state: plug-ins shut down and unloaded, notifications
// and the log cleared, host classes forgotten.
void ResetHost();
}  // namespace host_testing
