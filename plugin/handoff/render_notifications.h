#pragma once
// Host notification handlers around a render.
struct NotifyInfo;

namespace verrandor {
void OnPreRender(void* param, NotifyInfo* info);
void OnPostRender(void* param, NotifyInfo* info);
void OnPostRenderFrame(void* param, NotifyInfo* info);
}  // namespace verrandor
