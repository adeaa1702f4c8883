#pragma once
// Materials: what a node gives its object's surface.
//
// Decision of this host: it has no light objects, so a material's Shade answers the colour of
// the surface at the shaded point (its reflectance, in sc.out.c) and the renderer lights it.
// Renderers call Update on the thread that edits the scene, then Shade from their render
// threads at once: Shade only reads what Update wrote.
#include "host/color.h"
#include "host/mstr.h"
#include "host/texmap.h"

constexpr SClass_ID MATERIAL_CLASS_ID = 0xC00;

class Mtl : public MtlBase {
 public:
  SClass_ID SuperClassID() override { return MATERIAL_CLASS_ID; }
  // The diffuse colour of sub-material mtlNum, front or back face. Default mid grey.
  virtual Color GetDiffuse(int mtlNum = 0, BOOL backFace = FALSE) {
    (void)mtlNum, (void)backFace;
    return Color(0.5f, 0.5f, 0.5f);
  }
  // The surface colour at the point of sc (sub-material sc.mtlNum) into sc.out.c; by default
  // the diffuse colour.
  virtual void Shade(ShadeContext& sc) { sc.out.c = GetDiffuse(sc.mtlNum, sc.backFace); }
  // Materials made of others: how many sub-material slots there are, and the material in a
  // slot (null for an empty slot or an index outside the slots). Plain materials have none.
  virtual int NumSubMtls() { return 0; }
  virtual Mtl* GetSubMtl(int i) {
    (void)i;
    return nullptr;
  }
};

// The host's standard material, with its settings in a parameter block (reference 0):
// "diffuse" (colour, default mid grey) and "diffuseMap" (a texture map that takes the place of
// the diffuse colour when set). It saves its name.
inline constexpr Class_ID kStandardMtlClassID(0x5d2a0c11, 0x1e4b7a20);
enum StandardMtlParam { kStandardMtlDiffuse, kStandardMtlDiffuseMap };

// The host's Multi/Sub-Object material: numbered slots, each a sub-material (its references,
// in slot order) and a slot name; a face with material id k shows slot k mod the slot count.
// It saves its name and the slot names.
constexpr uint32_t MULTI_CLASS_ID = 0x200;  // the class is Class_ID(MULTI_CLASS_ID, 0)

class MultiMtl : public Mtl {
 public:
  // Grows the slot list with empty slots or cuts it, releasing the sub-materials cut off.
  virtual void SetNumSubMtls(int count) = 0;
  // Puts a material (null empties the slot) and a slot name into slot i; nothing outside the
  // slots.
  virtual void SetSubMtlAndName(int i, Mtl* material, const MSTR& name) = 0;
  virtual MSTR GetSubMtlSlotName(int i) = 0;
};

// A new Multi/Sub-Object material. This host's has no slots at first.
MultiMtl* NewDefaultMultiMtl();
