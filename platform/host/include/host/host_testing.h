#pragma once
#include <cstdint>
#include <vector>

// Hooks of the host stand-in for the host program and tests; product code never uses them.
namespace host_testing {
// Drops every notification registration.
void ClearNotifications();
// The codes of all registrations, in registration order.
std::vector<int> RegisteredNotificationCodes();
// Brings the host back to its start state: undo steps dropped, the scene emptied, plug-ins
// shut down and unloaded, the class directory back to the host's own classes, notifications
// and the log cleared, time 0, render size 640 x 480 and the default render settings, node
// handles counted from 1 again.
void ResetHost();
// The handle the next new node gets (counting on from there).
void SetNextNodeHandle(uint32_t handle);
}  // namespace host_testing
