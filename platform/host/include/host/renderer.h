#pragma once
// Renderers and the render settings the host hands to a render.
//
// Decisions of this host:
// - The render settings name one current renderer class, the default scanline renderer until
//   the host program chooses another. The renderer object itself is made from that class the
//   first time it is asked for, and kept until the class changes or the host is reset.
// - A RendParams record carries only the settings plug-ins read: the render type and whether
//   hidden objects render.
#include "host/ref.h"

enum RendType {
  RENDTYPE_NORMAL = 0,
  RENDTYPE_REGION = 1,
  RENDTYPE_BLOWUP = 2,
  RENDTYPE_SELECT = 3,
};

class RendParams {
 public:
  RendType rendType = RENDTYPE_NORMAL;
  BOOL rendHidden = FALSE;  // hidden objects render
};

class Renderer : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() override { return RENDERER_CLASS_ID; }
};

// The class id of the host's own default renderer.
inline constexpr Class_ID kScanlineRendererClassID(1, 0);
