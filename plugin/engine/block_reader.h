#pragma once
// Typed reads of the scatter object's parameter block at one time. Every read narrows the
// interval the reader was given; reads at time 0 (what an object is made of) are given an
// interval of their own, so they leave the computation's validity alone. A failed read answers
// zero, null or the caller's fall-back.
#include "host/color.h"
#include "host/interval.h"
#include "host/iparamb2.h"
#include "host/point3.h"

class INode;
class Texmap;

namespace verrandor {

class BlockReader {
 public:
  BlockReader(IParamBlock2* block, TimeValue t, Interval& valid)
      : block(block), t(t), valid(valid) {}

  float Float(ParamID id, int tab = 0) const { return Read<float>(id, tab); }
  int Int(ParamID id, int tab = 0) const { return Read<int>(id, tab); }
  Color GetColor(ParamID id, int tab = 0) const { return Read<Color>(id, tab); }
  INode* Node(ParamID id, int tab = 0) const { return Read<INode*>(id, tab); }
  Texmap* Map(ParamID id, int tab = 0) const { return Read<Texmap*>(id, tab); }
  ReferenceTarget* Target(ParamID id, int tab = 0) const { return Read<ReferenceTarget*>(id, tab); }
  // Three float entries of a table (X, Y, Z) as a point.
  Point3 Triple(ParamID id) const { return Point3(Float(id, 0), Float(id, 1), Float(id, 2)); }

  TimeValue Time() const { return t; }

 private:
  template <typename T>
  T Read(ParamID id, int tab) const {
    T value{};
    block->GetValue(id, t, value, valid, tab);
    return value;
  }

  IParamBlock2* block;
  TimeValue t;
  Interval& valid;
};

}  // namespace verrandor
