#pragma once
// The hit log of a viewport: what the objects' hit tests reported, for the host to pick from.
#include <deque>
#include <memory>

#include "win/windows.h"

class INode;
class ModContext;

// Data an object attaches to a hit (which of its parts was hit). The log owns it.
class HitData {
 public:
  virtual ~HitData() = default;
};

struct HitRecord {
  INode* nodeRef = nullptr;
  ModContext* modContext = nullptr;
  DWORD distance = 0;  // in pixels: smaller is closer
  ULONG hitInfo = 0;
  DWORD infoExtra = 0;
  std::unique_ptr<HitData> hitData;

  // The hit logged after this one in the same log, or null for the last.
  HitRecord* Next() const { return next; }

 private:
  friend class HitLog;
  HitRecord* next = nullptr;
};

class HitLog {
 public:
  void LogIt(INode* node, ModContext* mc, DWORD dist, ULONG info, HitData* hitdat, DWORD infoExtra = 0);
  void Clear() { records.clear(); }
  int Count() const { return static_cast<int>(records.size()); }
  // The hits in the order they were logged.
  const HitRecord& operator[](int i) const { return records[i]; }
  // The first hit logged (the head of the chain of Next), or null.
  HitRecord* First() { return records.empty() ? nullptr : &records.front(); }
  // The hit with the smallest distance (the first of equals); null when the log is empty.
  HitRecord* ClosestHit();

 private:
  std::deque<HitRecord> records;  // records never move, so the chain holds
};
