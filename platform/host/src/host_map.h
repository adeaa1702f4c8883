#pragma once
// The common part of the host's own texture maps (see host/host_maps.h): the parameter block
// in reference 0, made by the class descriptor; texture coordinates from a map channel or
// the world position; cloning; checks of int parameters.
#include <vector>

#include "host/iparamb2.h"
#include "host/texmap.h"

// Ids of the coordinate parameters, the same in every map that reads coordinates.
constexpr ParamID kCoordinatesParam = 100;
constexpr ParamID kMapChannelParam = 101;
constexpr ParamID kUTilingParam = 102;
constexpr ParamID kVTilingParam = 103;

// The declarations of the coordinate parameters, appended to a map's own.
std::vector<ParamDef> WithCoordinateParams(std::vector<ParamDef> params);

// Where a map takes its (u, v) from, as read by the last Update.
struct MapCoordinates {
  int source = UVWSRC_EXPLICIT;
  int channel = 1;
  float uTiling = 1.0f, vTiling = 1.0f;

  void Read(IParamBlock2& block, TimeValue t, Interval& valid, const MCHAR* mapName);
  // The tiled (u, v) of the point; a coordinate that is not finite reads as 0.
  Point2 Lookup(ShadeContext& sc) const;
};

// The fractional part of x, in [0, 1); anything that is not finite gives 0.
float Wrap01(float x);

// An int parameter at t, narrowing valid. A value outside lo..hi is clamped, with an error
// in the host log naming the map and the parameter.
int ReadIntParam(IParamBlock2& block, ParamID id, TimeValue t, Interval& valid, int lo, int hi,
                 const MCHAR* mapName);

// An error of a map in the host log; the map's class name is the title.
void LogMapError(const MCHAR* mapName, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The descriptor of a host map class; Create answers a Texmap*.
class HostMapClassDesc : public ClassDesc2 {
 public:
  using Factory = Texmap* (*)(ClassDesc2& desc);
  HostMapClassDesc(const MCHAR* name, Class_ID id, Factory make) : name(name), id(id), make(make) {}
  void* Create(BOOL /*loading*/) override { return make(*this); }
  const MCHAR* ClassName() override { return name; }
  SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }
  Class_ID ClassID() override { return id; }

 private:
  const MCHAR* name;
  Class_ID id;
  Factory make;
};

// The block header of every host map: block 0 in reference 0, made with the map.
ParamBlockHeader HostMapBlockHeader(ClassDesc2& owner);

class HostMap : public Texmap {
 public:
  explicit HostMap(ClassDesc2& desc);

  Class_ID ClassID() override { return classDesc.ClassID(); }
  void GetClassName(MSTR& name) override { name = classDesc.ClassName(); }

  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int i) override { return i == 0 ? pblock : nullptr; }
  void SetReference(int i, RefTargetHandle target) override;
  RefResult NotifyRefChanged(const Interval& changeInterval, RefTargetHandle target, PartID& partID,
                             RefMessage message) override;
  int NumSubs() override { return 1; }
  Animatable* SubAnim(int i) override { return i == 0 ? pblock : nullptr; }
  MSTR SubAnimName(int i) override { return i == 0 ? MSTR(_M("Parameters")) : MSTR(); }
  int NumParamBlocks() override { return 1; }
  IParamBlock2* GetParamBlock(int i) override { return i == 0 ? pblock : nullptr; }
  IParamBlock2* GetParamBlockByID(BlockID id) override {
    return pblock && pblock->ID() == id ? pblock : nullptr;
  }

  // A new map of the same class with a clone of the block (sub-maps cloned through the remap).
  ReferenceTarget* Clone(RemapDir& remap) override;

  int GetUVWSource() override { return coords.source; }
  int GetMapChannel() override { return coords.channel; }

 protected:
  // Called whenever the block or its references may have changed, so that a map never keeps
  // a pointer to a sub-map that has gone. Evaluation reads only what this and Update wrote.
  virtual void ReadSubMaps() {}

  ClassDesc2& classDesc;
  IParamBlock2* pblock = nullptr;
  MapCoordinates coords;
};

// The class descriptors, each with its parameter block description.
ClassDesc2* GetConstantMapDesc();
ClassDesc2* GetCheckerMapDesc();
ClassDesc2* GetGradientMapDesc();
ClassDesc2* GetBitmapMapDesc();
