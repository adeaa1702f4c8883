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
};

// The host's standard material, with its settings in a parameter block (reference 0):
// "diffuse" (colour, default mid grey) and "diffuseMap" (a texture map that takes the place of
// the diffuse colour when set). It saves its name.
inline constexpr Class_ID kStandardMtlClassID(0x5d2a0c11, 0x1e4b7a20);
enum StandardMtlParam { kStandardMtlDiffuse, kStandardMtlDiffuseMap };
