#include "host/iparamb2.h"
#include "host/iparamm2.h"

IParamMap2::IParamMap2(IParamBlock2* block, MapID map, int dialogId, const MCHAR* title, bool rolledUp,
                       ParamMap2UserDlgProc* proc)
    : block(block), mapId(map), dialogId(dialogId), title(title ? title : _M("")), rolledUp(rolledUp), proc(proc) {}

IParamMap2::~IParamMap2() {
  if (proc) proc->DeleteThis();
}

ParamBlockDesc2* IParamMap2::GetDesc() const { return block->GetDesc(); }

void IParamMap2::Invalidate() { ++fullInvalidations; }

void IParamMap2::Invalidate(ParamID id, int tabIndex) {
  const ParamDef* def = block->GetDesc()->GetParamDef(id);
  if (!def || def->map != mapId) return;
  ++paramInvalidations;
  lastId = id;
  lastTabIndex = tabIndex;
}
