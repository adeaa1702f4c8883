/*
 * Describes parameter blocks and the classes that own them, and opens and closes the rollouts that
 * edit them. A block description drops unusable definitions, indexes the rest by id and registers
 * itself with its class descriptor. The descriptor later walks its descriptions to create blocks
 * and to open or close their maps. The two share editedBlock: BeginEditParams sets it,
 * EndEditParams clears it, and in between redraws and new dialog procedures reach the open maps
 * through it. The range rules here also decide which loaded numbers a block accepts.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/mtl_param_dlg.h"

// Rollout controls

ParamControl Spinner(int editId, int spinnerId) { return {ParamControlType::Spinner, {editId, spinnerId}}; }

ParamControl Spinners(std::initializer_list<std::pair<int, int>> editAndSpinnerIds) {
  ParamControl control{ParamControlType::Spinner, {}};
  // Pairs are flattened edit first, so {{10, 11}, {12, 13}} becomes 10, 11, 12, 13. The parameter
  // map halves an id's position to find the table entry, so this order must hold.
  for (const auto& [edit, spinner] : editAndSpinnerIds) {
    control.ids.push_back(edit);
    control.ids.push_back(spinner);
  }
  return control;
}

ParamControl CheckBox(int id) { return {ParamControlType::CheckBox, {id}}; }
// The position of an id in the list is the table entry its box shows.
ParamControl CheckBoxes(std::initializer_list<int> ids) { return {ParamControlType::CheckBox, ids}; }
// The position of an id in the list is the value its button stands for, so reordering the ids
// changes what a click stores.
ParamControl RadioButtons(std::initializer_list<int> ids) { return {ParamControlType::RadioButtons, ids}; }
ParamControl ColorSwatch(int id) { return {ParamControlType::ColorSwatch, {id}}; }
ParamControl NodePickButton(int id) { return {ParamControlType::NodePickButton, {id}}; }
ParamControl TexmapButton(int id) { return {ParamControlType::TexmapButton, {id}}; }

// Values from scenes

namespace {

bool IsNumberType(ParamType2 type) {
  switch (BaseType(type)) {
    case TYPE_INT:
    case TYPE_FLOAT:
    case TYPE_ANGLE:
    case TYPE_PCNT_FRAC:
    case TYPE_WORLD:
      return true;
    default:
      return false;
  }
}

// A table without a control is exempt: its declared range restricts nothing.
bool RangeApplies(const ParamDef& def) {
  return IsNumberType(def.type) && def.range.isSet && !(IsTableType(def.type) && def.control.type == ParamControlType::None);
}

// A declared number as the block keeps it.
double Kept(const ParamDef& def, double declared) {
  // Without the rounding a value equal to its own bound could be refused: 0.1 stored as a float
  // reads back as about 0.1000000015, which is above a high bound of 0.1 held as a double.
  return BaseType(def.type) == TYPE_INT ? declared : static_cast<float>(declared);
}

std::string Number(double value) {
  char text[32];
  // At most six significant digits are written, so 16777216 reads 1.67772e+07.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

// The default passes even when it lies outside the range: with a range of 0 to 10 and a default of
// -1, -1 is taken and -2 is refused. Where a range applies, a NaN fails all the comparisons and is
// refused.
bool TakesSceneValue(const ParamDef& def, double stored) {
  if (!RangeApplies(def) || stored == Kept(def, def.defaultValue.x)) return true;
  return stored >= Kept(def, def.range.low.x) && stored <= Kept(def, def.range.high.x);
}

// Words the rule of TakesSceneValue for an error message, so the two must change together. A float
// range of 0 to 1 with default -1 and scale 100 gives "a number from 0 to 100 or -100".
std::string SceneValueText(const ParamDef& def, double scale) {
  std::string text = BaseType(def.type) == TYPE_INT ? "a whole number" : "a number";
  if (!RangeApplies(def)) return text;
  const double low = Kept(def, def.range.low.x), high = Kept(def, def.range.high.x);
  text += " from " + Number(low * scale) + " to " + Number(high * scale);
  const double byDefault = Kept(def, def.defaultValue.x);
  if (byDefault < low || byDefault > high) text += " or " + Number(byDefault * scale);
  return text;
}

// ParamBlockDesc2

ParamBlockDesc2::ParamBlockDesc2(const ParamBlockHeader& header, std::vector<ParamRollout> rollouts,
                                 std::vector<ParamDef> declared)
    : header(header), rollouts(std::move(rollouts)) {
  const std::string blockName = Utf8String(header.internalName);
  // A faulty definition is logged and skipped while the others are still taken; of two with the
  // same id the first one stays.
  for (ParamDef& def : declared) {
    std::string fault;
    // The negative test must come first, because the next one uses the id as an index.
    if (def.id < 0)
      fault = "negative id";
    else if (def.id < static_cast<int>(indexById.size()) && indexById[def.id] >= 0)
      fault = "repeated id";
    else if (IsTableType(def.type) && def.tabSize <= 0 && !(def.flags & P_VARIABLE_SIZE))
      fault = "table without entries";
    if (!fault.empty()) {
      GetCOREInterface()->Log()->HostEntry(SYSLOG_ERROR, FALSE, "Parameter block",
                                          "block '%s': parameter %d ('%s') left out: %s", blockName.c_str(),
                                          def.id, Utf8String(def.internalName).c_str(), fault.c_str());
      continue;
    }
    // Gaps are filled with -1: ids 0 and 3 give 0, -1, -1, 1.
    if (def.id >= static_cast<int>(indexById.size())) indexById.resize(def.id + 1, -1);
    // The size before the push is the index the definition is about to get.
    indexById[def.id] = static_cast<int>(params.size());
    params.push_back(std::move(def));
  }
  if (header.owner) header.owner->AddParamBlockDesc(this);
}

// Answers -1 for a negative id, one past the end and one in a gap alike.
int ParamBlockDesc2::IDtoIndex(ParamID id) const {
  return id >= 0 && id < static_cast<int>(indexById.size()) ? indexById[id] : -1;
}

const ParamDef* ParamBlockDesc2::GetParamDef(ParamID id) const {
  const int index = IDtoIndex(id);
  return index < 0 ? nullptr : &params[index];
}

ParamID ParamBlockDesc2::NameToID(const MCHAR* internalName) const {
  if (!internalName) return -1;
  for (const ParamDef& def : params)
    if (def.internalName && MSTR(def.internalName) == internalName) return def.id;
  return -1;
}

void ParamBlockDesc2::SetUserDlgProc(MapID map, ParamMap2UserDlgProc* proc) {
  // The rollout records the procedure, and a map that is already open gets it as well; otherwise
  // that map would go on with the one it was opened with.
  for (ParamRollout& rollout : rollouts)
    if (rollout.map == map) rollout.dlgProc = proc;
  if (editedBlock)
    if (IParamMap2* open = editedBlock->GetMap(map)) open->SetUserDlgProc(proc);
}

ParamMap2UserDlgProc* ParamBlockDesc2::GetUserDlgProc(MapID map) const {
  for (const ParamRollout& rollout : rollouts)
    if (rollout.map == map) return rollout.dlgProc;
  return nullptr;
}

void ParamBlockDesc2::InvalidateUI() {
  if (!editedBlock) return;
  for (auto& map : editedBlock->maps) map->Invalidate();
}

void ParamBlockDesc2::InvalidateUI(ParamID id, int tabIndex) {
  if (!editedBlock) return;
  for (auto& map : editedBlock->maps) map->Invalidate(id, tabIndex);
}

// ClassDesc2

void ClassDesc2::AddInterface(Interface_ID id, const MCHAR* internalName, BaseInterface* fi) {
  // A known id has its entry overwritten, so an id stands once in the list and the lookups can
  // stop at the first match.
  for (ClassInterface& known : interfaces)
    if (known.id == id) {
      known = {id, internalName, fi};
      return;
    }
  interfaces.push_back({id, internalName, fi});
}

BaseInterface* ClassDesc2::GetInterface(Interface_ID id) {
  for (const ClassInterface& known : interfaces)
    if (known.id == id) return known.fi;
  return nullptr;
}

const MCHAR* ClassDesc2::GetInterfaceInternalName(Interface_ID id) const {
  for (const ClassInterface& known : interfaces)
    if (known.id == id) return known.internalName;
  return nullptr;
}

ParamBlockDesc2* ClassDesc2::GetParamBlockDescByID(BlockID id) const {
  for (ParamBlockDesc2* desc : descs)
    if (desc->ID() == id) return desc;
  return nullptr;
}

void ClassDesc2::MakeAutoParamBlocks(ReferenceMaker* owner) {
  if (!owner) return;
  for (ParamBlockDesc2* desc : descs) {
    if (!(desc->Flags() & P_AUTO_CONSTRUCT)) continue;
    IParamBlock2* block = CreateParameterBlock2(desc);
    // The block is created before the owner is asked to hold it; if the owner refuses, it is
    // logged and deleted here.
    if (owner->ReplaceReference(desc->RefNo(), block) != REF_SUCCEED) {
      GetCOREInterface()->Log()->HostEntry(SYSLOG_ERROR, FALSE, "Parameter block",
                                          "class '%s': reference %d cannot hold parameter block %d", ClassName(),
                                          desc->RefNo(), desc->ID());
      block->DeleteThis();
    }
  }
}

void ClassDesc2::BeginEditParams(IObjParam* ip, ReferenceMaker* obj, ULONG, Animatable*) {
  if (!obj) return;
  for (ParamBlockDesc2* desc : descs) {
    if (!(desc->Flags() & P_AUTO_UI)) continue;
    IParamBlock2* block = obj->GetParamBlockByID(desc->ID());
    // An object may have a block with the same id built from another description; that one is not
    // this descriptor's to open.
    if (!block || block->GetDesc() != desc) continue;
    // A description has one edited block at a time, so the maps of the previous one close before
    // the new one takes its place.
    if (desc->editedBlock && desc->editedBlock != block) desc->editedBlock->CloseMaps();
    block->OpenMaps(ip != nullptr ? ip->GetCommandPanelRollup() : nullptr);
    desc->editedBlock = block;
  }
}

void ClassDesc2::EndEditParams(IObjParam*, ReferenceMaker* obj, ULONG, Animatable*) {
  if (!obj) return;
  for (ParamBlockDesc2* desc : descs) {
    if (!(desc->Flags() & P_AUTO_UI)) continue;
    IParamBlock2* block = obj->GetParamBlockByID(desc->ID());
    if (!block || block->GetDesc() != desc) continue;
    block->CloseMaps();
    // Another object may have taken over since: after begin A, begin B, end A, the edited block
    // must remain B.
    if (desc->editedBlock == block) desc->editedBlock = nullptr;
  }
}

void ClassDesc2::InvalidateUI(ParamBlockDesc2* only) {
  for (ParamBlockDesc2* desc : descs)
    if (!only || desc == only) desc->InvalidateUI();
}

namespace {
// The material editor's dialog of one object: the object's rollouts, open while it lives.
class AutoMParamDlg : public IAutoMParamDlg {
 public:
  // No command panel: the editor's rollouts are not among its pages.
  AutoMParamDlg(ClassDesc2& classDesc, ReferenceTarget* obj) : classDesc(classDesc), obj(obj) {
    classDesc.BeginEditParams(nullptr, obj, 0, nullptr);
  }
  void DeleteThis() override {
    // The rollouts close first, while the members this call needs still exist. The object is held
    // by plain pointer and must outlive the dialog.
    classDesc.EndEditParams(nullptr, obj, 0, nullptr);
    delete this;
  }

 private:
  ClassDesc2& classDesc;
  ReferenceTarget* obj;
};
}  // namespace

IAutoMParamDlg* ClassDesc2::CreateParamDlgs(HWND, IMtlParams*, ReferenceTarget* obj) {
  return obj ? new AutoMParamDlg(*this, obj) : nullptr;
}
