/*
 * Only the root pointer can be null: empty sub-map slots are skipped before the recursion, so
 * LoadMapFilesTree uses its argument untested.
 */
#include "engine/map_preparation.h"

#include "host/texmap.h"

namespace verrandor {

void PrepareMap(Texmap* map, TimeValue t, Interval& valid) {
  if (map == nullptr) return;
  map->Update(t, valid);
  LoadMapFilesTree(map, t);
}

void LoadMapFilesTree(Texmap* map, TimeValue t) {
  map->LoadMapFiles(t);
  const int subCount = map->NumSubTexmaps();
  for (int i = 0; i < subCount; ++i)
    if (Texmap* sub = map->GetSubTexmap(i)) LoadMapFilesTree(sub, t);
}

}  // namespace verrandor
