#pragma once
// Class identifiers of the plug-in's own classes, of the connectors' classes and of the
// renderers the plug-in recognises.
#include "host/class_id.h"

namespace verrandor {

inline constexpr Class_ID VERRANDOR_CLASS_ID(0x22c14099, 0x358a09fe);
inline constexpr Class_ID VERRANDOR_PAINTER_CLASS_ID(0x22096f2e, 0x06405d35);
inline constexpr Class_ID VERRANDOR_COLLISION_CLASS_ID(0x4463069e, 0x70ab473d);
inline constexpr Class_ID VERRANDOR_MASK_CLASS_ID(0x36a95edf, 0x3529027b);
inline constexpr Class_ID VERRANDOR_TEX_CLASS_ID(0x46eb28ef, 0x368a2f72);
inline constexpr Class_ID VERRANDOR_UTIL_CLASS_ID(0x64e87051, 0x4cad773f);

inline constexpr Class_ID LUMIVANE_CLASS_ID(0x23e15c7d, 0x1bd561f9);
inline constexpr Class_ID NOCTIVANE_CLASS_ID(0x124e2e09, 0x094e4951);

inline constexpr Class_ID VRAY_RENDERER_CLASS_ID(0x73bab286, 0x77f8fd0c);
inline constexpr Class_ID VRAY_ALT_RENDERER_CLASS_ID(0x78603904, 0x6463368b);
inline constexpr Class_ID MENTALRAY_RENDERER_CLASS_ID(0x58f67d6c, 0x4fcf3bc3);

// The host's mental ray proxy object, accepted as a source object.
inline constexpr Class_ID MENTALRAY_PROXY_CLASS_ID(0x2e013bd5, 0x13c00afb);

}  // namespace verrandor
