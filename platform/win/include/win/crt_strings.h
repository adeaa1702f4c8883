#pragma once
// The C run-time's case-insensitive comparisons and number parsing of 8-bit and wide strings.
// _stricmp folds ASCII letters only; _wcsicmp folds every character with a simple lower case
// (so "É" and "é" are equal); _wtoi reads as atoi does.
#include <cstdlib>

#include "win/mbstring.h"

int _stricmp(const char* a, const char* b);
int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wtoi(const wchar_t* text);
