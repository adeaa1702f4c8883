#pragma once
// Host string characters. The host SDK of 2013 and later works with wide strings: MCHAR is
// wchar_t and _M("text") a wide literal; older SDKs work with 8-bit strings. HOST_SDK_VERSION
// is the host version the build is for.
#ifndef HOST_SDK_VERSION
#error "HOST_SDK_VERSION names the host version of the build"
#endif

#if HOST_SDK_VERSION >= 2013
#define HOST_WIDE_STRINGS 1
using MCHAR = wchar_t;
#define _M(text) L##text
#else
#define HOST_WIDE_STRINGS 0
using MCHAR = char;
#define _M(text) text
#endif
