#pragma once
// Texture maps made ready for evaluation on the worker threads.
#include "host/interval.h"

class Texmap;

namespace verrandor {

// Updates the map at t (narrowing valid), then loads the map files of it and its sub-maps.
// Nothing happens for a null map.
void PrepareMap(Texmap* map, TimeValue t, Interval& valid);

// Loads the map's files at t, then those of every sub-map that is set, depth first in sub-map
// order.
void LoadMapFilesTree(Texmap* map, TimeValue t);

}  // namespace verrandor
