#pragma once
// Host string characters. MCHAR is char in the default (2012) profile; the wide-string host
// profiles switch it to wchar_t.
using MCHAR = char;
#define _M(text) text
