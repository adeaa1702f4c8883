#pragma once
// Host notifications: callbacks registered per code, called in registration order when the
// host broadcasts the code.

// Codes the host broadcasts.
constexpr int NOTIFY_PRE_RENDER = 0x14;
constexpr int NOTIFY_POST_RENDER = 0x15;
constexpr int NOTIFY_POST_RENDERFRAME = 0x17;
constexpr int NOTIFY_SYSTEM_STARTUP = 0x50;
constexpr int NOTIFY_SYSTEM_SHUTDOWN = 0x2A;

struct NotifyInfo {
  int intcode;
  void* callParam;
};

using NOTIFYPROC = void (*)(void* param, NotifyInfo* info);

// Answers 1 when registered, 0 for a null procedure.
int RegisterNotification(NOTIFYPROC proc, void* param, int code);
// Removes one registration of (proc, param, code); answers 1 when one was found.
int UnRegisterNotification(NOTIFYPROC proc, void* param, int code);
// Calls every procedure registered for the code.
void BroadcastNotification(int code, void* callParam = nullptr);
// How many registrations exist for the code (host side).
int NotificationCount(int code);
