#pragma once
// Texture maps. So far a texture map is a reference target of the texture-map super class.
#include "host/ref.h"

class Texmap : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }
};
