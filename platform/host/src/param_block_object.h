#pragma once
// The frame of the host's own classes that keep their settings in one parameter block,
// reference 0, built by their class descriptor.
#include <string>

#include "host/iparamb2.h"

template <class Base>
class ParamBlockObject : public Base {
 public:
  IParamBlock2* pblock = nullptr;

  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int i) override { return i == 0 ? pblock : nullptr; }
  // Anything but a parameter block (possible only from a damaged scene file) leaves it empty.
  void SetReference(int i, RefTargetHandle target) override {
    if (i == 0) pblock = dynamic_cast<IParamBlock2*>(target);
  }
  int NumSubs() override { return 1; }
  Animatable* SubAnim(int i) override { return i == 0 ? pblock : nullptr; }
  MSTR SubAnimName(int i) override { return i == 0 ? MSTR(_M("Parameters")) : MSTR(); }
  int NumParamBlocks() override { return 1; }
  IParamBlock2* GetParamBlock(int i) override { return i == 0 ? pblock : nullptr; }
  IParamBlock2* GetParamBlockByID(BlockID id) override { return pblock && pblock->ID() == id ? pblock : nullptr; }

 protected:
  // The interval around t over which every parameter keeps its value.
  Interval ParamValidity(TimeValue t) {
    Interval valid = FOREVER;
    if (!pblock) return valid;
    for (int i = 0; i < pblock->NumParams(); ++i) {
      float value;
      pblock->GetValue(pblock->IndextoID(i), t, value, valid);
    }
    return valid;
  }
  // A copy whose block is the remap's clone of this one.
  template <class Derived>
  Derived* CloneWithBlock(Derived* clone, RemapDir& remap) {
    clone->ReplaceReference(0, remap.CloneRef(pblock));
    this->BaseClone(this, clone, remap);
    return clone;
  }
  float Float(ParamID id, TimeValue t) { return pblock ? pblock->GetFloat(id, t) : 0.0f; }
  int Int(ParamID id, TimeValue t) { return pblock ? pblock->GetInt(id, t) : 0; }
};
