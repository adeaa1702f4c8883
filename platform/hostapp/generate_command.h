#pragma once
// --generate: turns the instances of scatter and paint objects into scene nodes, as a user
// would: the named nodes are selected, the utility "VerrandorTools" is opened in the Utilities
// panel and its "Generate Objects" button pressed.
#include <cstdio>
#include <string>
#include <vector>

// Prints how many nodes were made; false with the reason when a name is no node or the
// utility is not loaded.
bool GenerateObjects(const std::vector<std::string>& nodes, FILE* out, std::string& error);
