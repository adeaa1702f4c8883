#pragma once
// Which renderers a material or map works with. A material or map class tells through its
// class descriptor (GetInterface with IMTLRENDER_COMPATIBILITY_MTLBASE_INTERFACEID); a
// renderer class that decides for itself which materials and maps it takes offers the
// renderer-side interface (IMTLRENDER_COMPATIBILITY_RENDERER_INTERFACEID).
//
// Decision of this host: a class without the interface works with every renderer.
#include "host/iparamb2.h"

inline constexpr Interface_ID IMTLRENDER_COMPATIBILITY_MTLBASE_INTERFACEID(0x5537445b, 0x70a97e02);
inline constexpr Interface_ID IMTLRENDER_COMPATIBILITY_RENDERER_INTERFACEID(0x25d24114, 0x0dbe505f);

class IMtlRender_Compatibility_MtlBase : public BaseInterface {
 public:
  // Registers the interface with the class descriptor of the material or map class.
  void Init(ClassDesc2& mtlBaseClassDesc) {
    mtlBaseClassDesc.AddInterface(IMTLRENDER_COMPATIBILITY_MTLBASE_INTERFACEID, _M("IMtlRender_Compability_MtlBase"),
                                  this);
  }
  virtual bool IsCompatibleWithRenderer(ClassDesc& rendererClassDesc) = 0;
};

// Host side: whether objects of a material or map class work with a renderer class.
inline bool IsMtlBaseCompatibleWithRenderer(ClassDesc& mtlBaseClassDesc, ClassDesc& rendererClassDesc) {
  auto* compatibility = dynamic_cast<IMtlRender_Compatibility_MtlBase*>(
      mtlBaseClassDesc.GetInterface(IMTLRENDER_COMPATIBILITY_MTLBASE_INTERFACEID));
  return compatibility == nullptr || compatibility->IsCompatibleWithRenderer(rendererClassDesc);
}
