#pragma once
// A summary of the current scene for the user: every node in the hierarchy with its handle,
// object class and world position, then the selection.
#include <cstdio>

void PrintSceneSummary(std::FILE* out);
