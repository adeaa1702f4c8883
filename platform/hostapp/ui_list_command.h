#pragma once
// --ui-list: draws an object's source list as its rollout shows it, into a PNG file.
#include <cstdio>
#include <string>

// Opens the rollouts of the object of the named node, lets the list paint and writes its
// picture; false with the reason on bad input or a file that cannot be written.
bool DrawSourceList(const std::string& nodeName, const std::string& file, FILE* out, std::string& error);
