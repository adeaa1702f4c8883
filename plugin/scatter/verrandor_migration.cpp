// Settings saved by older versions of the plug-in, brought up to date once after loading.
#include "engine/verrandor_params.h"
#include "host/inode.h"
#include "scatter/verrandor.h"

namespace verrandor {

void Verrandor::MigrateLoadedSettings() {
  if (pblock == nullptr) return;
  const int version = pblock->GetInt(kUIVersion, 0);
  if (version < kCurrentUIVersion) {
    // Older layouts had no PreviewMode: PreviewType 0 meant no preview, and the preview types
    // were counted from 1.
    const int previewType = pblock->GetInt(kPreviewType, 0);
    if (previewType != 0) {
      pblock->SetValue(kPreviewMode, 0, kPreviewAlways);
      pblock->SetValue(kPreviewType, 0, previewType - 1);
    } else {
      pblock->SetValue(kPreviewMode, 0, kPreviewNever);
      pblock->SetValue(kPreviewType, 0, kPreviewBox);
    }
    // The first layout kept splines in Node_Mesh. A node without an object is no surface
    // either.
    INode* surface = pblock->GetINode(kNodeMesh, 0);
    if (version < 1 && surface != nullptr) {
      Object* object = surface->EvalWorldState(0).obj;
      if (object == nullptr || object->SuperClassID() != GEOMOBJECT_CLASS_ID) {
        pblock->SetValue(kNodeMesh, 0, static_cast<INode*>(nullptr));
        const bool isShape = object != nullptr && object->SuperClassID() == SHAPE_CLASS_ID;
        pblock->SetValue(kSplineRule, 0, isShape ? surface : static_cast<INode*>(nullptr));
      }
    }
  }
  pblock->SetValue(kUIVersion, 0, kCurrentUIVersion);
}

}  // namespace verrandor
