#pragma once
// Texture maps. A map is a reference target of the texture-map super class with three
// phases: the host (or whoever is about to evaluate it) calls Update at a time, then
// LoadMapFiles, on the thread that edits the scene; after that EvalColor and EvalMono may be
// called from many threads at once, and they only read what Update and LoadMapFiles wrote.
//
// Decisions of this host:
// - Every operation has a default, so a map class overrides only what it does: a map that
//   does not override EvalColor answers transparent black, EvalMono answers the intensity of
//   EvalColor ((r + g + b) / 3), and a map without files answers 1 from LoadMapFiles.
// - Update of a map also updates its sub-maps; LoadMapFiles loads only the map's own files
//   (whoever prepares a map walks its sub-maps for that).
#include "host/color.h"
#include "host/interface_server.h"
#include "host/interval.h"
#include "host/matrix3.h"
#include "host/mstr.h"
#include "host/mtl_param_dlg.h"
#include "host/ref.h"
#include "host/shade_context.h"

class Texmap;

// The sub-map part of materials and maps.
class ISubMap {
 public:
  virtual ~ISubMap() = default;
  virtual int NumSubTexmaps() { return 0; }
  virtual Texmap* GetSubTexmap(int /*index*/) { return nullptr; }
  virtual void SetSubTexmap(int /*index*/, Texmap* /*map*/) {}
  virtual int SubTexmapOn(int /*index*/) { return 1; }
  virtual MSTR GetSubTexmapSlotName(int /*index*/) { return MSTR(); }
};

// The interface id (GetInterface with a ULONG) of the ISubMap part.
constexpr ULONG I_SUBMAP = 4704;

// What materials and maps have in common.
class MtlBase : public ReferenceTarget, public ISubMap {
 public:
  MtlBase() = default;
  // Copies what the host keeps for every material and map (its name), not the references.
  MtlBase& operator=(const MtlBase& from) {
    name = from.name;
    return *this;
  }

  // Reads the parameters at t into what evaluation uses, narrowing valid to where they hold.
  virtual void Update(TimeValue /*t*/, Interval& /*valid*/) {}
  virtual void Reset() {}
  // How long the map stays as it is at t.
  virtual Interval Validity(TimeValue /*t*/) { return FOREVER; }

  const MSTR& GetName() const { return name; }
  void SetName(const MSTR& newName) { name = newName; }
  // The name with the class name in parentheses: "Leaves (Checker)".
  MSTR GetFullName() {
    MSTR className;
    GetClassName(className);
    return name + _M(" (") + className + _M(")");
  }

  // The material editor's dialog of the object; null when it has none.
  virtual ParamDlg* CreateParamDlg(HWND /*hwMtlEdit*/, IMtlParams* /*imp*/) { return nullptr; }

  // Interfaces by number: the ISubMap part for I_SUBMAP.
  void* GetInterface(ULONG id) override { return id == I_SUBMAP ? static_cast<ISubMap*>(this) : nullptr; }
  using ReferenceTarget::GetInterface;

 private:
  MSTR name;
};

// Sources of a map's texture coordinates (GetUVWSource).
constexpr int UVWSRC_EXPLICIT = 0;  // a map channel of the mesh (GetMapChannel)
constexpr int UVWSRC_WORLDXYZ = 3;  // the world position of the point

// Tiling flags (GetTextureTiling).
constexpr int U_WRAP = 0x1;
constexpr int V_WRAP = 0x2;

// The intensity of a colour: the mean of its three channels.
constexpr float Intens(const AColor& c) { return (c.r + c.g + c.b) / 3.0f; }

class Texmap : public MtlBase {
 public:
  SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }

  virtual AColor EvalColor(ShadeContext& /*sc*/) { return AColor(0.0f, 0.0f, 0.0f, 0.0f); }
  virtual float EvalMono(ShadeContext& sc) { return Intens(EvalColor(sc)); }

  // Loads the files the map reads (images); answers 1 when they are ready.
  virtual int LoadMapFiles(TimeValue /*t*/) { return 1; }

  virtual int GetUVWSource() { return UVWSRC_EXPLICIT; }
  virtual int GetMapChannel() { return 1; }
  virtual void GetUVTransform(Matrix3& uvTransform) { uvTransform.IdentityMatrix(); }
  virtual int GetTextureTiling() { return U_WRAP | V_WRAP; }
};
