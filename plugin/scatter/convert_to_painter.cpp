// "Convert to VerrandorPainter": the scatter object's render instances become the editable
// instances of a new paint object beside it, and the scatter object is switched off.
#include <memory>
#include <new>

#include "engine/instance_buffer.h"
#include "engine/verrandor_params.h"
#include "host/inode.h"
#include "host/interface.h"
#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"
#include "plugin/class_ids.h"
#include "plugin/plugin_log.h"
#include "scatter/find_node.h"
#include "scatter/instance_collisions.h"
#include "scatter/instance_sets.h"
#include "scatter/verrandor.h"

namespace verrandor {

namespace {

// The icon size as set at t: the value cached for the display is only as recent as the last
// redraw.
float DummySizeAt(Verrandor& scatter, TimeValue t) {
  return scatter.pblock != nullptr ? scatter.pblock->GetFloat(kDummySize, t) : scatter.cachedDummySize;
}

// The node transform of the scatter object moved 4 icon sizes along world X.
Matrix3 PlacementBeside(Verrandor& scatter, float dummySize) {
  INode* node = FindNodeOfObject(&scatter, GetCOREInterface()->GetRootNode());
  Matrix3 tm = node != nullptr ? node->GetNodeTM(0) : Matrix3();
  tm.SetTrans(tm.GetTrans() + Point3(4.0f * dummySize, 0.0f, 0.0f));
  return tm;
}

}  // namespace

void Verrandor::ConvertToPainter() {
  Interface* core = GetCOREInterface();
  auto* painter = static_cast<VerrandorPainter*>(
      static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, VERRANDOR_PAINTER_CLASS_ID)));
  if (painter == nullptr) return;

  const TimeValue t = core->GetTime();
  // The render set's storage becomes the painter's instances: it is made for this set, not
  // taken over from the records a last render frame let go.
  ReleaseSpareRenderRecords();
  const int32_t count = ComputeRenderInstances(*this, t);
  // Removed flags only where collisions can remove an instance.
  const CollisionSwitches switches(*this);
  std::unique_ptr<int32_t[]> removed;
  if (switches.receive) removed.reset(new (std::nothrow) int32_t[static_cast<size_t>(count)]());
  const bool resolved = !switches.receive || (removed != nullptr && ResolveRenderInstanceCollisions(*this, switches, t, removed.get()));
  if (!resolved) {
    if (removed == nullptr) LogError(kErrorOutOfMemory);
    renderInstances.reset();
    renderInstanceCount = renderInstanceCapacity = 0;
    painter->DeleteThis();
    return;
  }
  painter->ConvertFromScatter(*this, removed.get());
  removed.reset();

  const float dummySize = DummySizeAt(*this, t);
  const Matrix3 tm = PlacementBeside(*this, dummySize);
  if (painter->pblock != nullptr) painter->pblock->SetValue(kPainterDummySize, 0, dummySize * 0.5f);
  INode* node = core->CreateObjectNode(painter);
  if (node != nullptr) node->SetNodeTM(0, tm);
  renderInstances.reset();
  renderInstanceCount = renderInstanceCapacity = 0;
  if (pblock != nullptr) pblock->SetValue(kScatterIsOn, t, 0);
  if (node != nullptr) core->SelectNode(node, 1);
}

}  // namespace verrandor
