/*
 * Collects pick results as records linked in the order they were logged, and finds the nearest.
 */
#include "host/hit_log.h"

#include <utility>

void HitLog::LogIt(INode* node, ModContext* mc, DWORD dist, ULONG info, HitData* hitdat,
                   DWORD infoExtra) {
  // Takes ownership first, so the data is freed even if adding a record throws.
  std::unique_ptr<HitData> owned(hitdat);
  HitRecord* previous = records.empty() ? nullptr : &records.back();
  HitRecord& record = records.emplace_back();
  if (previous != nullptr) previous->next = &record;
  record.nodeRef = node;
  record.modContext = mc;
  record.distance = dist;
  record.hitInfo = info;
  record.infoExtra = infoExtra;
  record.hitData = std::move(owned);
}

HitRecord* HitLog::ClosestHit() {
  HitRecord* closest = nullptr;
  // The strict comparison keeps the earliest of equally near records; an empty log gives null.
  for (HitRecord& record : records)
    if (closest == nullptr || record.distance < closest->distance) closest = &record;
  return closest;
}
