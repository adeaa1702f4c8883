#pragma once
// What the class descriptors of the plug-in's two texture maps share: the texture-map super
// class, the plug-in module, and the renderer test both maps answer to the host.
#include "host/imtl_render_compatibility.h"
#include "host/iparamb2.h"

namespace verrandor {

class MapClassDesc : public ClassDesc2, public IMtlRender_Compatibility_MtlBase {
 public:
  MapClassDesc() { IMtlRender_Compatibility_MtlBase::Init(*this); }
  MapClassDesc(const MapClassDesc&) = delete;
  MapClassDesc& operator=(const MapClassDesc&) = delete;

  // Hidden from the host product of id 5.
  int IsPublic() override;
  SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }
  const MCHAR* Category() override { return _M(""); }
  HINSTANCE HInstance() override;

  // The mental ray renderer and the default scanline renderer; any other renderer unless it
  // decides for itself (it offers the renderer-side compatibility interface).
  bool IsCompatibleWithRenderer(ClassDesc& rendererClassDesc) override;
};

}  // namespace verrandor
