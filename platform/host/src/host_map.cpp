/*
 * Gives the host's texture maps their common behaviour: coordinate parameters, range checks, error
 * logging, the block reference, cloning and registration. MapCoordinates::Read copies the
 * coordinate settings out of the parameter block, and Lookup later works from those copies to turn
 * a shading point into tiled (u, v). HostMap keeps its block in reference 0 and calls ReadSubMaps
 * when that block is set or reports a change, so pointers to sub-maps follow the block.
 */
#include "host_map.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "host/host_maps.h"
#include "host/interface.h"

std::vector<ParamDef> WithCoordinateParams(std::vector<ParamDef> params) {
  params.push_back({.id = kCoordinatesParam, .internalName = _M("coordinates"), .type = TYPE_INT});
  params.push_back(
      {.id = kMapChannelParam, .internalName = _M("mapChannel"), .type = TYPE_INT, .defaultValue = 1});
  params.push_back({.id = kUTilingParam,
                    .internalName = _M("uTiling"),
                    .type = TYPE_FLOAT,
                    .flags = P_ANIMATABLE,
                    .defaultValue = 1.0f});
  params.push_back({.id = kVTilingParam,
                    .internalName = _M("vTiling"),
                    .type = TYPE_FLOAT,
                    .flags = P_ANIMATABLE,
                    .defaultValue = 1.0f});
  return params;
}

void MapCoordinates::Read(IParamBlock2& block, TimeValue t, Interval& valid, const MCHAR* mapName) {
  source = ReadIntParam(block, kCoordinatesParam, t, valid, 0, 1, mapName) == 1 ? UVWSRC_WORLDXYZ
                                                                                : UVWSRC_EXPLICIT;
  channel = ReadIntParam(block, kMapChannelParam, t, valid, 0, 99, mapName);
  block.GetValue(kUTilingParam, t, uTiling, valid);
  block.GetValue(kVTilingParam, t, vTiling, valid);
}

namespace {
float FiniteOrZero(float x) { return std::isfinite(x) ? x : 0.0f; }
}  // namespace

Point2 MapCoordinates::Lookup(ShadeContext& sc) const {
  const Point3 p = source == UVWSRC_WORLDXYZ ? sc.P() : sc.UVW(channel);
  // The inner check turns a NaN or infinite coordinate into 0 before tiling. The outer one catches
  // a product that overflows, such as 1e30 times a tiling of 1e10, or a tiling that is itself not
  // finite.
  return Point2(FiniteOrZero(FiniteOrZero(p.x) * uTiling), FiniteOrZero(FiniteOrZero(p.y) * vTiling));
}

float Wrap01(float x) {
  if (!std::isfinite(x)) return 0.0f;
  // floor rounds towards minus infinity, so negative values wrap too: -0.25 gives -0.25 - (-1) =
  // 0.75, and 2.25 gives 0.25.
  const float f = x - std::floor(x);
  // A tiny negative x leaves 1 after rounding: that is the start of the next repeat.
  return f < 1.0f ? f : 0.0f;
}

int ReadIntParam(IParamBlock2& block, ParamID id, TimeValue t, Interval& valid, int lo, int hi,
                 const MCHAR* mapName) {
  // Starts at lo, so a read that stores nothing still yields a value in range. With a range of
  // 0..99, a stored 120 is logged and 99 is returned.
  int value = lo;
  block.GetValue(id, t, value, valid);
  if (value >= lo && value <= hi) return value;
  const ParamDef* def = block.GetDesc()->GetParamDef(id);
  const int clamped = std::clamp(value, lo, hi);
  LogMapError(mapName, "%s: parameter \"%s\" is %d, outside %d..%d; %d is used", Utf8String(mapName).c_str(),
              Utf8String(def ? def->internalName : nullptr).c_str(), value, lo, hi, clamped);
  return clamped;
}

void LogMapError(const MCHAR* mapName, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The finished text goes through "%s", so a percent sign in a map or parameter name is not read
  // as a conversion. vsnprintf has already cut text beyond 1023 bytes.
  GetCOREInterface()->Log()->HostEntry(SYSLOG_ERROR, FALSE, Utf8String(mapName).c_str(), "%s", text);
}

ParamBlockHeader HostMapBlockHeader(ClassDesc2& owner) {
  return {.id = 0, .internalName = _M("parameters"), .owner = &owner, .flags = P_AUTO_CONSTRUCT, .refNo = 0};
}

// HostMap

HostMap::HostMap(ClassDesc2& desc) : classDesc(desc) { classDesc.MakeAutoParamBlocks(this); }

void HostMap::SetReference(int i, RefTargetHandle target) {
  if (i != 0) return;
  pblock = dynamic_cast<IParamBlock2*>(target);
  ReadSubMaps();
}

RefResult HostMap::NotifyRefChanged(const Interval&, RefTargetHandle target, PartID&, RefMessage message) {
  // A sub-map set, cleared or deleted reaches the map as a change of its block.
  if (target == pblock && message == REFMSG_CHANGE) ReadSubMaps();
  return REF_SUCCEED;
}

ReferenceTarget* HostMap::Clone(RemapDir& remap) {
  // Create hands back a void* made from a Texmap*, so it must become a Texmap* again before any
  // other cast.
  auto* copy = dynamic_cast<HostMap*>(static_cast<Texmap*>(classDesc.Create(FALSE)));
  if (!copy) return nullptr;
  // Assigns only the MtlBase part, so the copy does not end up sharing this map's pblock; the next
  // step gives it a cloned block.
  copy->MtlBase::operator=(*this);
  copy->ReplaceReference(0, remap.CloneRef(pblock));
  BaseClone(this, copy, remap);
  return copy;
}

// Registration

void RegisterHostMapClasses(ClassDirectory& directory) {
  // The lookup comes first, so a repeated call adds no second entry for the same pair of class
  // IDs.
  for (ClassDesc2* desc :
       {GetConstantMapDesc(), GetCheckerMapDesc(), GetGradientMapDesc(), GetBitmapMapDesc()})
    if (!directory.FindClass(desc->SuperClassID(), desc->ClassID())) directory.AddClass(desc);
}
