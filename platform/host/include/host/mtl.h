#pragma once
// Materials: what a node gives its object's surface.
#include "host/color.h"
#include "host/mstr.h"
#include "host/ref.h"

constexpr SClass_ID MATERIAL_CLASS_ID = 0xC00;

class Mtl : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() override { return MATERIAL_CLASS_ID; }
  // The material's name as the host shows it.
  const MSTR& GetName() const { return name; }
  void SetName(const MSTR& newName) { name = newName; }
  // The diffuse colour of sub-material mtlNum, front or back face. Default mid grey.
  virtual Color GetDiffuse(int mtlNum = 0, BOOL backFace = FALSE) {
    (void)mtlNum, (void)backFace;
    return Color(0.5f, 0.5f, 0.5f);
  }

 private:
  MSTR name;
};

// The host's standard material: one diffuse colour in a parameter block (reference 0),
// "diffuse" (default mid grey). It saves its name.
inline constexpr Class_ID kStandardMtlClassID(0x5d2a0c11, 0x1e4b7a20);
enum StandardMtlParam { kStandardMtlDiffuse };
