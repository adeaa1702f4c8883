/*
 * Stores the typed parameters of an object, as constants, key curves, strings or references, and
 * makes changes to them undoable. Reads go through Find and, for numbers, Evaluate. Most setters
 * build a before and after entry and pass them to Commit, which assigns, records an undo step
 * while the hold is active and notifies dependents. References are kept either in the block's own
 * numbered slots or in the owner's references. Open rollouts belong to the block.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "host/hold.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/texmap.h"

namespace {

// Float to int as this host converts: toward zero, saturating, NaN as 0.
double ToInt(double v) {
  if (std::isnan(v)) return 0.0;
  // A double holds both int limits exactly, so the clamped result always fits an int.
  return std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
}

}  // namespace

// The undo record of one change of a block: the entries before and after. It references the
// block and every target the entries name, so that none of them goes while the record may
// still put it back; a target destroyed meanwhile is forgotten (the entry then holds none).
class ParamBlockChange : public RestoreObj, public ReferenceMaker {
 public:
  ParamBlockChange(IParamBlock2* block, std::vector<IParamBlock2::Change> changes, ParamID notifyId,
                   int notifyTabIndex)
      : changes(std::move(changes)), notifyId(notifyId), notifyTabIndex(notifyTabIndex) {
    // The block comes first so that it is always reference 0; the targets follow, each listed once
    // however many entries name it.
    std::vector<ReferenceTarget*> targets{block};
    // The parameter of the same name has been moved from, so the member must be named explicitly.
    for (const auto& change : this->changes)
      for (ReferenceTarget* target : {change.before.ref, change.after.ref})
        if (target && std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
    // The slots must exist before the references are made, since SetReference writes into them by
    // index.
    refs.assign(targets.size(), nullptr);
    for (size_t i = 0; i < targets.size(); ++i) ReplaceReference(static_cast<int>(i), targets[i]);
  }
  ~ParamBlockChange() override { DeleteAllRefs(); }

  void Restore(int) override {
    auto* block = static_cast<IParamBlock2*>(refs[0]);
    // Reference 0 is null once the block itself has been destroyed; there is then nothing to put
    // back.
    if (!block) return;
    for (auto change = changes.rbegin(); change != changes.rend(); ++change)
      block->Assign(change->param, change->tabIndex, change->before, true);
    block->Notify(notifyId, notifyTabIndex);
    ShowInMaps(*block);
  }

  void Redo() override {
    auto* block = static_cast<IParamBlock2*>(refs[0]);
    if (!block) return;
    for (const auto& change : changes) block->Assign(change.param, change.tabIndex, change.after, true);
    block->Notify(notifyId, notifyTabIndex);
    ShowInMaps(*block);
  }

  MSTR Description() override { return MSTR(_M("Parameter change")); }

  int NumRefs() override { return static_cast<int>(refs.size()); }
  RefTargetHandle GetReference(int i) override { return refs[i]; }
  // When a target goes away, its pointer is wiped from both sides of every change, so a later undo
  // or redo cannot assign a dead object. Setting a new target leaves the changes alone.
  void SetReference(int i, RefTargetHandle target) override {
    ReferenceTarget* gone = refs[i];
    refs[i] = target;
    if (target || !gone) return;
    for (auto& change : changes) {
      if (change.before.ref == gone) change.before.ref = nullptr;
      if (change.after.ref == gone) change.after.ref = nullptr;
    }
  }

 private:
  // The open rollouts show what undo or redo put back.
  void ShowInMaps(IParamBlock2& block) {
    for (const auto& map : block.maps) map->ShowParam(notifyId, notifyTabIndex);
  }

  std::vector<IParamBlock2::Change> changes;
  ParamID notifyId;
  int notifyTabIndex;
  std::vector<ReferenceTarget*> refs;  // 0: the block
};

IParamBlock2* CreateParameterBlock2(ParamBlockDesc2* desc) { return desc ? new IParamBlock2(desc) : nullptr; }

// Lays out one Param per definition, in descriptor order, so the descriptor's index is also the
// index into params. The definitions are pointed to, not copied, and must outlive the block.
IParamBlock2::IParamBlock2(ParamBlockDesc2* desc) : desc(desc) {
  params.reserve(desc->Count());
  for (int i = 0; i < desc->Count(); ++i) {
    const ParamDef& def = desc->GetParamDefByIndex(i);
    Param param{&def, KindOf(def.type), false, -1, -1, {}};
    // The numeric kinds come first in Kind, up to Vector. This and the later comparisons with
    // Kind::Vector depend on that order.
    param.animatable = (def.flags & P_ANIMATABLE) && param.kind <= Kind::Vector;
    const int count = IsTableType(def.type) ? std::max(def.tabSize, 0) : 1;
    if (IsReference(param.kind) && (def.flags & P_OWNERS_REF)) {
      // These entries are read from and written to the owner's references, so they get no slot in
      // this block.
      param.ownerRef = std::max(def.ownerRefNo, 0);
    } else if (IsReference(param.kind)) {
      // Table entries take consecutive slots. If one single reference precedes a table of three,
      // the table's firstRef is 1 and it fills slots 1 to 3.
      param.firstRef = static_cast<int>(refSlots.size());
      for (int tab = 0; tab < count; ++tab) refSlots.push_back({i, tab});
    }
    param.entries.assign(count, DefaultEntry(param));
    params.push_back(std::move(param));
  }
}

IParamBlock2::~IParamBlock2() {
  // The descriptor outlives the block and must not keep pointing at it.
  if (desc->editedBlock == this) desc->editedBlock = nullptr;
  // The rollouts were built with a pointer to this block, so they go before its references are
  // dropped.
  maps.clear();
  DeleteAllRefs();
}

IParamBlock2::Kind IParamBlock2::KindOf(ParamType2 type) {
  switch (BaseType(type)) {
    case TYPE_INT:
    case TYPE_BOOL:
      return Kind::Int;
    case TYPE_RGBA:
    case TYPE_POINT3:
      return Kind::Vector;
    case TYPE_STRING:
      return Kind::String;
    case TYPE_INODE:
      return Kind::Node;
    case TYPE_TEXMAP:
      return Kind::Texmap;
    case TYPE_REFTARG:
      return Kind::RefTarg;
    default:
      return Kind::Float;
  }
}

// Brings a number to the precision its kind can hold before it is stored or returned: floats and
// vectors are rounded to single precision, and an int parameter given 2.9 holds 2. Kinds that are
// not numeric get zeros.
IParamBlock2::Value IParamBlock2::Normalized(Kind kind, Value v) {
  switch (kind) {
    case Kind::Float:
      return {static_cast<float>(v[0]), 0.0, 0.0};
    case Kind::Int:
      return {ToInt(v[0]), 0.0, 0.0};
    case Kind::Vector:
      return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    default:
      return {};
  }
}

IParamBlock2::Entry IParamBlock2::DefaultEntry(const Param& param) const {
  const ParamValue& def = param.def->defaultValue;
  Entry entry;
  entry.constant = Normalized(param.kind, {def.x, def.y, def.z});
  if (param.kind == Kind::String && def.text) entry.text = def.text;
  return entry;
}

bool IParamBlock2::SameEntry(const Entry& a, const Entry& b) {
  if (a.constant != b.constant || a.text != b.text || a.ref != b.ref || a.keys.size() != b.keys.size()) return false;
  for (size_t i = 0; i < a.keys.size(); ++i)
    if (a.keys[i].time != b.keys[i].time || a.keys[i].value != b.keys[i].value) return false;
  return true;
}

// Finds the entry of a parameter, or null for an unknown id or a table index out of range. A
// parameter that is not a table ignores the index. The pointer leads into a vector, so resizing
// that table invalidates it.
IParamBlock2::Entry* IParamBlock2::Find(ParamID id, int tabIndex, Param** param) {
  const int index = desc->IDtoIndex(id);
  if (index < 0) return nullptr;
  Param& found = params[index];
  if (IsTableType(found.def->type)) {
    if (tabIndex < 0 || tabIndex >= static_cast<int>(found.entries.size())) return nullptr;
  } else {
    tabIndex = 0;
  }
  if (param) *param = &found;
  return &found.entries[tabIndex];
}

const IParamBlock2::Entry* IParamBlock2::Find(ParamID id, int tabIndex, const Param** param) const {
  Param* found = nullptr;
  const Entry* entry = const_cast<IParamBlock2*>(this)->Find(id, tabIndex, &found);
  if (param) *param = found;
  return entry;
}

int IParamBlock2::Count(ParamID id) const {
  const int index = desc->IDtoIndex(id);
  if (index < 0 || !IsTableType(params[index].def->type)) return 0;
  return static_cast<int>(params[index].entries.size());
}

BOOL IParamBlock2::SetCount(ParamID id, int count) {
  const int index = desc->IDtoIndex(id);
  if (index < 0 || count < 0) return FALSE;
  Param& param = params[index];
  // Reference tables keep their size because their slot numbers were fixed in the constructor;
  // resizing one would leave refSlots pointing at the wrong entries.
  if (!IsTableType(param.def->type) || !(param.def->flags & P_VARIABLE_SIZE) || IsReference(param.kind)) return FALSE;
  // Growing fills the new places with the default, and shrinking drops entries from the end.
  param.entries.resize(static_cast<size_t>(count), DefaultEntry(param));
  Notify(id, -1);
  return TRUE;
}

ReferenceMaker* IParamBlock2::GetOwner() const {
  for (int i = 0; i < NumDependents(); ++i) {
    ReferenceMaker* dependent = GetDependent(i);
    // The first dependent holding this block at the descriptor's reference number is taken as the
    // owner. The count is checked first, as dependents can have fewer references.
    if (desc->RefNo() < dependent->NumRefs() && dependent->GetReference(desc->RefNo()) == this) return dependent;
  }
  return nullptr;
}

// The owner's reference that holds an entry of a P_OWNERS_REF parameter.
ReferenceTarget* IParamBlock2::OwnerReference(const Param& param, int tabIndex) const {
  ReferenceMaker* owner = GetOwner();
  // With an owner reference number of 2, table entry 1 is the owner's reference 3.
  const int which = param.ownerRef + tabIndex;
  return owner && which < owner->NumRefs() ? owner->GetReference(which) : nullptr;
}

int IParamBlock2::KeyCount(ParamID id, int tabIndex) const {
  const Entry* entry = Find(id, tabIndex);
  return entry ? static_cast<int>(entry->keys.size()) : 0;
}

// Values over time

IParamBlock2::Value IParamBlock2::Evaluate(const Param& param, const Entry& entry, TimeValue t,
                                          Interval& valid) const {
  const auto& keys = entry.keys;
  // A constant holds for all time, so the caller's interval is not narrowed.
  if (keys.empty()) return entry.constant;
  // Outside the keys the curve stays flat at its end value, and the interval reaches to infinity
  // on that side.
  if (t <= keys.front().time) {
    valid &= Interval(TIME_NegInfinity, keys.front().time);
    return keys.front().value;
  }
  if (t >= keys.back().time) {
    valid &= Interval(keys.back().time, TIME_PosInfinity);
    return keys.back().value;
  }
  valid &= Interval(t, t);
  // Time lies strictly between the first and last key here, so a key exists on both sides.
  // SetNumbers keeps keys sorted with no two at one time, so the division below is never by zero.
  auto after = std::upper_bound(keys.begin(), keys.end(), t, [](TimeValue time, const Key& key) { return time < key.time; });
  const Key& next = *after;
  const Key& previous = *(after - 1);
  // Linear blend: with keys 10 at time 0 and 20 at time 100, time 25 gives u = 0.25 and the value
  // 12.5.
  const double u = double(t - previous.time) / double(next.time - previous.time);
  Value v;
  for (int i = 0; i < 3; ++i) v[i] = previous.value[i] + (next.value[i] - previous.value[i]) * u;
  // Rounding must precede Normalized, which cuts toward zero: an int parameter at 12.5 becomes 13,
  // not 12.
  if (param.kind == Kind::Int) v[0] = std::round(v[0]);
  return Normalized(param.kind, v);
}

BOOL IParamBlock2::GetNumbers(ParamID id, TimeValue t, Value& v, Kind& kind, Interval& valid, int tabIndex) {
  Param* param = nullptr;
  const Entry* entry = Find(id, tabIndex, &param);
  if (!entry || param->kind > Kind::Vector) return FALSE;
  kind = param->kind;
  v = Evaluate(*param, *entry, t, valid);
  return TRUE;
}

// Float and int parameters can each be read as the other type, but a vector cannot be read as a
// number. On FALSE the output value is left untouched.
BOOL IParamBlock2::GetValue(ParamID id, TimeValue t, float& v, Interval& valid, int tabIndex) {
  Value value;
  Kind kind;
  if (!GetNumbers(id, t, value, kind, valid, tabIndex) || kind == Kind::Vector) return FALSE;
  v = static_cast<float>(value[0]);
  return TRUE;
}

BOOL IParamBlock2::GetValue(ParamID id, TimeValue t, int& v, Interval& valid, int tabIndex) {
  Value value;
  Kind kind;
  if (!GetNumbers(id, t, value, kind, valid, tabIndex) || kind == Kind::Vector) return FALSE;
  v = static_cast<int>(ToInt(value[0]));
  return TRUE;
}

BOOL IParamBlock2::GetValue(ParamID id, TimeValue t, Point3& v, Interval& valid, int tabIndex) {
  Value value;
  Kind kind;
  if (!GetNumbers(id, t, value, kind, valid, tabIndex) || kind != Kind::Vector) return FALSE;
  v = Point3(static_cast<float>(value[0]), static_cast<float>(value[1]), static_cast<float>(value[2]));
  return TRUE;
}

BOOL IParamBlock2::GetValue(ParamID id, TimeValue t, Color& v, Interval& valid, int tabIndex) {
  Point3 p;
  if (!GetValue(id, t, p, valid, tabIndex)) return FALSE;
  v = Color(p.x, p.y, p.z);
  return TRUE;
}

BOOL IParamBlock2::GetValue(ParamID id, TimeValue, const MCHAR*& v, Interval&, int tabIndex) {
  Param* param = nullptr;
  const Entry* entry = Find(id, tabIndex, &param);
  if (!entry || param->kind != Kind::String) return FALSE;
  // The pointer leads into the stored text and may dangle once that string is set again or the
  // block is destroyed.
  v = entry->text.c_str();
  return TRUE;
}

BOOL IParamBlock2::GetValue(ParamID id, TimeValue, ReferenceTarget*& v, Interval&, int tabIndex) {
  Param* param = nullptr;
  const Entry* entry = Find(id, tabIndex, &param);
  if (!entry || !IsReference(param->kind)) return FALSE;
  // An owner-held value is looked up at each call, so it follows changes the owner makes. An empty
  // reference still returns TRUE, with null.
  v = param->ownerRef >= 0 ? OwnerReference(*param, IsTableType(param->def->type) ? tabIndex : 0) : entry->ref;
  return TRUE;
}

BOOL IParamBlock2::GetValue(ParamID id, TimeValue t, INode*& v, Interval& valid, int tabIndex) {
  ReferenceTarget* target = nullptr;
  if (!GetValue(id, t, target, valid, tabIndex)) return FALSE;
  // A target of another class also gives TRUE with null; FALSE means that the parameter is missing
  // or is not a reference.
  v = dynamic_cast<INode*>(target);
  return TRUE;
}

BOOL IParamBlock2::GetValue(ParamID id, TimeValue t, Texmap*& v, Interval& valid, int tabIndex) {
  ReferenceTarget* target = nullptr;
  if (!GetValue(id, t, target, valid, tabIndex)) return FALSE;
  v = dynamic_cast<Texmap*>(target);
  return TRUE;
}

// The short getters hide failure: an unknown id, a wrong kind and a bad table index all give the
// zero or empty value. GetValue tells these cases apart from a real zero.
float IParamBlock2::GetFloat(ParamID id, TimeValue t, int tabIndex) {
  float v = 0.0f;
  Interval valid = FOREVER;
  return GetValue(id, t, v, valid, tabIndex) ? v : 0.0f;
}

int IParamBlock2::GetInt(ParamID id, TimeValue t, int tabIndex) {
  int v = 0;
  Interval valid = FOREVER;
  return GetValue(id, t, v, valid, tabIndex) ? v : 0;
}

Color IParamBlock2::GetColor(ParamID id, TimeValue t, int tabIndex) {
  Color v;
  Interval valid = FOREVER;
  return GetValue(id, t, v, valid, tabIndex) ? v : Color();
}

Point3 IParamBlock2::GetPoint3(ParamID id, TimeValue t, int tabIndex) {
  Point3 v;
  Interval valid = FOREVER;
  return GetValue(id, t, v, valid, tabIndex) ? v : Point3();
}

const MCHAR* IParamBlock2::GetStr(ParamID id, TimeValue t, int tabIndex) {
  const MCHAR* v = _M("");
  Interval valid = FOREVER;
  return GetValue(id, t, v, valid, tabIndex) ? v : _M("");
}

INode* IParamBlock2::GetINode(ParamID id, TimeValue t, int tabIndex) {
  INode* v = nullptr;
  Interval valid = FOREVER;
  return GetValue(id, t, v, valid, tabIndex) ? v : nullptr;
}

Texmap* IParamBlock2::GetTexmap(ParamID id, TimeValue t, int tabIndex) {
  Texmap* v = nullptr;
  Interval valid = FOREVER;
  return GetValue(id, t, v, valid, tabIndex) ? v : nullptr;
}

ReferenceTarget* IParamBlock2::GetReferenceTarget(ParamID id, TimeValue t, int tabIndex) {
  ReferenceTarget* v = nullptr;
  Interval valid = FOREVER;
  return GetValue(id, t, v, valid, tabIndex) ? v : nullptr;
}

// Setting values

BOOL IParamBlock2::SetNumbers(ParamID id, TimeValue t, Value v, bool fromVector, int tabIndex) {
  Param* param = nullptr;
  Entry* entry = Find(id, tabIndex, &param);
  // Numbers go only into float and int parameters, and three-part values only into vectors; there
  // is no conversion between the two.
  if (!entry || param->kind > Kind::Vector || fromVector != (param->kind == Kind::Vector)) return FALSE;
  // Find accepts any index for a parameter that is not a table, but Assign uses the index
  // directly, so it must be made 0 here.
  if (!IsTableType(param->def->type)) tabIndex = 0;
  v = Normalized(param->kind, v);

  Entry after = *entry;
  auto& keys = after.keys;
  // A constant stays a constant when the parameter cannot be animated, when animate mode is off,
  // or when the first value set in animate mode is at time 0.
  if (!param->animatable || (!Animating() && keys.empty()) || (Animating() && keys.empty() && t == 0)) {
    after.constant = v;
    keys.clear();
  } else if (Animating()) {
    // The first key away from time 0 also pins the old value at 0. A constant 5 set to 9 at time
    // 10 becomes the keys 5 at 0 and 9 at 10.
    if (keys.empty()) keys.push_back({0, after.constant});
    // Finds the first key not earlier than t; that key is overwritten on an equal time, otherwise
    // the new one goes in before it, which keeps the order Evaluate needs.
    auto at = std::lower_bound(keys.begin(), keys.end(), t, [](const Key& key, TimeValue time) { return key.time < time; });
    if (at != keys.end() && at->time == t)
      at->value = v;
    else
      keys.insert(at, {t, v});
  } else {
    // Outside animate mode: move the whole curve so that it passes through v at t.
    Interval ignored = FOREVER;
    const Value now = Evaluate(*param, *entry, t, ignored);
    // With keys 10 at 0 and 20 at 100, setting 20 at time 50 finds 15 there and lifts both keys by
    // 5, to 15 and 25.
    for (Key& key : keys) {
      for (int i = 0; i < 3; ++i) key.value[i] += v[i] - now[i];
      key.value = Normalized(param->kind, key.value);
    }
  }
  return Commit({{desc->IDtoIndex(id), tabIndex, *entry, std::move(after)}}, id, tabIndex) ? TRUE : FALSE;
}

BOOL IParamBlock2::SetValue(ParamID id, TimeValue t, float v, int tabIndex) {
  return SetNumbers(id, t, {v, 0.0, 0.0}, false, tabIndex);
}

BOOL IParamBlock2::SetValue(ParamID id, TimeValue t, int v, int tabIndex) {
  return SetNumbers(id, t, {double(v), 0.0, 0.0}, false, tabIndex);
}

BOOL IParamBlock2::SetValue(ParamID id, TimeValue t, const Point3& v, int tabIndex) {
  return SetNumbers(id, t, {v.x, v.y, v.z}, true, tabIndex);
}

BOOL IParamBlock2::SetValue(ParamID id, TimeValue t, const Color& v, int tabIndex) {
  return SetNumbers(id, t, {v.r, v.g, v.b}, true, tabIndex);
}

// Null is stored as empty text. The time taken by the SetValue overload is ignored, as strings
// have no keys.
BOOL IParamBlock2::SetString(ParamID id, const MCHAR* v, int tabIndex) {
  Param* param = nullptr;
  Entry* entry = Find(id, tabIndex, &param);
  if (!entry || param->kind != Kind::String) return FALSE;
  if (!IsTableType(param->def->type)) tabIndex = 0;
  Entry after = *entry;
  after.text = v ? v : _M("");
  return Commit({{desc->IDtoIndex(id), tabIndex, *entry, std::move(after)}}, id, tabIndex) ? TRUE : FALSE;
}

BOOL IParamBlock2::SetValue(ParamID id, TimeValue, const MCHAR* v, int tabIndex) { return SetString(id, v, tabIndex); }

BOOL IParamBlock2::SetRef(ParamID id, ReferenceTarget* target, int tabIndex) {
  Param* param = nullptr;
  Entry* entry = Find(id, tabIndex, &param);
  if (!entry || !IsReference(param->kind)) return FALSE;
  // The class is checked before anything changes, so a wrong target is reported as FALSE. Null
  // passes and clears the entry.
  if (target && param->kind == Kind::Node && !dynamic_cast<INode*>(target)) return FALSE;
  if (target && param->kind == Kind::Texmap && !dynamic_cast<Texmap*>(target)) return FALSE;
  if (!IsTableType(param->def->type)) tabIndex = 0;
  if (param->ownerRef >= 0 && !GetOwner()) return FALSE;
  Entry before = *entry;
  // The block's own entry does not hold an owner-held value, so the old target is fetched from the
  // owner for undo to put back.
  if (param->ownerRef >= 0) before.ref = OwnerReference(*param, tabIndex);
  Entry after = before;
  after.ref = target;
  return Commit({{desc->IDtoIndex(id), tabIndex, std::move(before), std::move(after)}}, id, tabIndex) ? TRUE : FALSE;
}

BOOL IParamBlock2::SetValue(ParamID id, TimeValue, INode* v, int tabIndex) { return SetRef(id, v, tabIndex); }
BOOL IParamBlock2::SetValue(ParamID id, TimeValue, Texmap* v, int tabIndex) { return SetRef(id, v, tabIndex); }
BOOL IParamBlock2::SetValue(ParamID id, TimeValue, ReferenceTarget* v, int tabIndex) {
  return SetRef(id, v, tabIndex);
}

// Writes one entry without notifying or recording, which is left to the caller. Reference kinds
// use only the entry's target, through the owner or this block's slots; the other kinds copy
// constant, keys and text. False means that the reference could not be replaced.
bool IParamBlock2::Assign(int param, int tabIndex, const Entry& entry, bool deleteOld) {
  Param& target = params[param];
  if (target.ownerRef >= 0) {
    ReferenceMaker* owner = GetOwner();
    return owner && owner->ReplaceReference(target.ownerRef + tabIndex, entry.ref, deleteOld ? TRUE : FALSE) == REF_SUCCEED;
  }
  if (IsReference(target.kind))
    return ReplaceReference(target.firstRef + tabIndex, entry.ref, deleteOld ? TRUE : FALSE) == REF_SUCCEED;
  Entry& stored = target.entries[tabIndex];
  stored.constant = entry.constant;
  stored.keys = entry.keys;
  stored.text = entry.text;
  return true;
}

bool IParamBlock2::Commit(std::vector<Change> changes, ParamID notifyId, int notifyTabIndex) {
  // While holding, the record keeps released targets alive, so nothing is deleted here.
  const bool holding = theHold.Holding();
  // A single change that fails stops here, with no record and no notification. In a batch the
  // remaining changes are still applied.
  for (const Change& change : changes)
    if (!Assign(change.param, change.tabIndex, change.after, !holding) && changes.size() == 1) return false;
  // The record is made after the assignments, so released targets must survive until its
  // references take hold.
  if (holding) theHold.Put(new ParamBlockChange(this, std::move(changes), notifyId, notifyTabIndex));
  Notify(notifyId, notifyTabIndex);
  return true;
}

void IParamBlock2::Notify(ParamID id, int tabIndex) {
  // The id and index are stored before the message goes out, so a dependent can ask which
  // parameter changed while handling it. An index of -1 stands for the whole table, and an id of
  // -1 for the whole block.
  lastNotifyId = id;
  lastNotifyTabIndex = tabIndex;
  NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

void IParamBlock2::ResetAll(BOOL updateUI, BOOL) {
  std::vector<Change> changes;
  for (size_t p = 0; p < params.size(); ++p) {
    // Only entries that differ from their default are collected, and all go into one Commit, so a
    // single undo step brings them back.
    const Entry byDefault = DefaultEntry(params[p]);
    for (size_t tab = 0; tab < params[p].entries.size(); ++tab)
      if (!SameEntry(params[p].entries[tab], byDefault))
        changes.push_back({static_cast<int>(p), static_cast<int>(tab), params[p].entries[tab], byDefault});
  }
  Commit(std::move(changes), -1, -1);
  if (updateUI && desc->editedBlock == this) desc->InvalidateUI();
}

// References

RefTargetHandle IParamBlock2::GetReference(int i) {
  if (i < 0 || i >= NumRefs()) return nullptr;
  // Reference numbers run across all parameters held in the block; refSlots turns each back into a
  // parameter and a table index.
  return params[refSlots[i].param].entries[refSlots[i].tabIndex].ref;
}

void IParamBlock2::SetReference(int i, RefTargetHandle target) {
  if (i < 0 || i >= NumRefs()) return;
  const Kind kind = params[refSlots[i].param].kind;
  // Another kind of target is refused: the entry keeps what it held.
  if (target && ((kind == Kind::Node && !dynamic_cast<INode*>(target)) ||
                 (kind == Kind::Texmap && !dynamic_cast<Texmap*>(target))))
    return;
  params[refSlots[i].param].entries[refSlots[i].tabIndex].ref = target;
  // Remembers the slot just emptied, because the deletion message that follows names the target
  // and not its slot. Filling a slot forgets it.
  releasedRef = target ? -1 : i;
}

RefResult IParamBlock2::NotifyRefChanged(const Interval&, RefTargetHandle target, PartID&, RefMessage message) {
  if (message == REFMSG_TARGET_DELETED) {
    // The entry was cleared just before; tell the owner which parameter lost its value.
    if (releasedRef >= 0) Notify(params[refSlots[releasedRef].param].def->id, refSlots[releasedRef].tabIndex);
    return REF_SUCCEED;
  }
  if (message == REFMSG_CHANGE) {
    // A referenced value changed: the change passes on as a change of its parameter.
    for (const RefSlot& slot : refSlots)
      if (params[slot.param].entries[slot.tabIndex].ref == target) {
        // If several slots hold the same target, the first is the one reported.
        lastNotifyId = params[slot.param].def->id;
        lastNotifyTabIndex = slot.tabIndex;
        break;
      }
  }
  return REF_SUCCEED;
}

ReferenceTarget* IParamBlock2::Clone(RemapDir& remap) {
  // The same descriptor gives the clone the same parameter and slot layout, so indexes and
  // firstRef values from this block fit it too.
  auto* clone = new IParamBlock2(desc);
  for (size_t p = 0; p < params.size(); ++p) {
    const Param& param = params[p];
    if (param.ownerRef >= 0) continue;  // the owner clones its own references
    // Tables may have been resized since construction, and Assign does not check the table index,
    // so the clone needs the same length first.
    clone->params[p].entries.resize(param.entries.size(), DefaultEntry(param));
    for (size_t tab = 0; tab < param.entries.size(); ++tab) {
      const Entry& entry = param.entries[tab];
      if (!IsReference(param.kind)) {
        clone->Assign(static_cast<int>(p), static_cast<int>(tab), entry, true);
        continue;
      }
      // Nodes belong to the scene: the clone shares them.
      ReferenceTarget* value = param.kind == Kind::Node ? entry.ref : remap.CloneRef(entry.ref);
      clone->ReplaceReference(param.firstRef + static_cast<int>(tab), value);
    }
  }
  BaseClone(this, clone, remap);
  return clone;
}

// Rollouts

IParamMap2* IParamBlock2::GetMap(MapID map) const {
  // The returned map stays owned by the block and is gone after CloseMaps.
  for (const auto& open : maps)
    if (open->GetMapID() == map) return open.get();
  return nullptr;
}

void IParamBlock2::OpenMaps(IRollupWindow* rollup) {
  // Opening again while rollouts are shown does nothing, so no second set appears.
  if (!maps.empty()) return;
  for (const ParamRollout& rollout : desc->rollouts)
    maps.push_back(std::make_unique<IParamMap2>(this, rollout.map, rollout.dialogId, rollout.title,
                                                (rollout.flags & APPENDROLL_CLOSED) != 0, rollout.dlgProc, rollup));
}

void IParamBlock2::CloseMaps() { maps.clear(); }
