#pragma once
// The host's custom controls as the plug-in's dialog templates name them. A template is the
// module's own resource and names window classes in 8-bit text, as the window system keeps
// them; the host names its classes in host strings.
#include "host/custcont.h"
#include "win/windows.h"

namespace verrandor {

// The 8-bit window class name of a class the host names in host strings; the text lives as
// long as the module.
LPCSTR ControlClass(const MCHAR* hostClassName);

inline const LPCSTR kCustButtonClass = ControlClass(CUSTBUTTONWINDOWCLASS);
inline const LPCSTR kCustEditClass = ControlClass(CUSTEDITWINDOWCLASS);
inline const LPCSTR kSpinnerClass = ControlClass(SPINNERWINDOWCLASS);
inline const LPCSTR kColorSwatchClass = ControlClass(COLORSWATCHWINDOWCLASS);

}  // namespace verrandor
