#pragma once
// The passes of CollisionSet::Resolve, in the order it runs them; declared here so that the
// benchmarks can time them apart.
#include <cstdint>
#include <memory>

#include "engine/collision_grid.h"
#include "engine/collision_set.h"

namespace verrandor {

// Moves the items that can take part to the front and answers how many there are. Left out,
// neither removed nor removing: null items and items whose centre or radius is not a finite
// number within +-1e18 (radius not negative), where distances would overflow.
int MoveUsableItemsFirst(CollisionItem** items, int count);

// Pre-pass on threadCount threads: every item gets a jitter u in (0, 1) from a generator
// seeded by its position, its radius grows by u percent, and it is undecided again. Equal
// positions get equal jitter, whatever the thread count.
void JitterItems(CollisionItem* const* items, int count, int threadCount);

}  // namespace verrandor
