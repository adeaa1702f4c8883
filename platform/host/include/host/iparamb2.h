#pragma once
// Parameter blocks. A ParamBlockDesc2 declares a block as data (its parameters, their
// types, defaults, ranges and rollout controls); an IParamBlock2 holds the values of one
// object, and a ClassDesc2 builds an object's blocks and opens their rollouts.
//
// Decisions of this host:
// - SetValue stores what it is given: ranges serve the rollout controls and are not applied,
//   nor is the class a reference-target parameter declares; the host program's scene reader
//   holds values from scenes to both, and Load holds loaded numbers to the ranges
//   (TakesSceneValue).
// - A node entry holds only a node and a texmap entry only a map: SetReference refuses other
//   targets (which only a damaged scene file gives), as ref.h describes.
// - Every successful SetValue notifies the block's dependents with REFMSG_CHANGE after
//   recording the parameter and table index for LastNotifyParamID. ResetAll notifies once,
//   with LastNotifyParamID -1.
// - While theHold is holding, every change is recorded: Cancel and Undo take it back, Redo
//   makes it again, each with the same notification.
// - Numbers convert between float and int parameters (float to int truncates, saturating);
//   Color and Point3 convert into each other; other mismatches fail (FALSE). A tab index
//   outside a table fails; single values ignore it. Unknown ids fail.
// - Animatable float, int, bool, colour and point3 values hold a constant or keys. In animate
//   mode a set at time t sets the key at t (a parameter without keys first gets a key at 0
//   holding its constant; a set at time 0 of a parameter without keys just changes the
//   constant). Outside animate mode a set of a keyed parameter moves every key by the same
//   amount so that the value at t becomes the value set. Between keys values interpolate
//   linearly (ints and bools round to the nearest integer); before the first and after the
//   last key they hold. GetValue narrows the validity interval to where the value stays.
// - Node, texmap and reference-target values are the block's references, numbered in
//   declaration order of the parameters and table order of their entries. A clone shares
//   the nodes and clones texmaps and reference targets through the remap.
// - A parameter declared P_OWNERS_REF (node, texmap or reference target) keeps its value in
//   its owner's reference ownerRefNo (plus the table index): the block reads and replaces
//   that reference, and neither clones nor saves it, which the owner does with its own
//   references. The owner is the dependent that holds the block in the reference its
//   description names; without one the parameter reads null and cannot be set.
// - Tables are fixed in size, except those declared P_VARIABLE_SIZE, which may start empty
//   and which SetCount resizes (tables of values only; the resize is not recorded for undo).
// - Other flags are kept as declared and change nothing here.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/class_desc.h"
#include "host/color.h"
#include "host/iparamm2.h"
#include "host/point3.h"
#include "host/ref.h"

class INode;
class Texmap;
class ClassDesc2;
class IAutoMParamDlg;
class IMtlParams;

enum ParamType2 : int {
  TYPE_FLOAT = 0,
  TYPE_INT = 1,
  TYPE_RGBA = 2,
  TYPE_POINT3 = 3,
  TYPE_BOOL = 4,
  TYPE_ANGLE = 5,
  TYPE_PCNT_FRAC = 6,
  TYPE_WORLD = 7,
  TYPE_STRING = 8,
  TYPE_INODE = 9,
  TYPE_TEXMAP = 10,
  TYPE_REFTARG = 11,
  TYPE_TAB = 0x800,  // a fixed-size table of the base type
  TYPE_FLOAT_TAB = TYPE_FLOAT | TYPE_TAB,
  TYPE_INT_TAB = TYPE_INT | TYPE_TAB,
  TYPE_RGBA_TAB = TYPE_RGBA | TYPE_TAB,
  TYPE_BOOL_TAB = TYPE_BOOL | TYPE_TAB,
  TYPE_INODE_TAB = TYPE_INODE | TYPE_TAB,
  TYPE_TEXMAP_TAB = TYPE_TEXMAP | TYPE_TAB,
  TYPE_REFTARG_TAB = TYPE_REFTARG | TYPE_TAB,
};
constexpr ParamType2 BaseType(ParamType2 type) { return ParamType2(type & ~TYPE_TAB); }
constexpr bool IsTableType(ParamType2 type) { return (type & TYPE_TAB) != 0; }

// Parameter flags.
constexpr int P_ANIMATABLE = 0x1;
constexpr int P_VARIABLE_SIZE = 0x100;  // a table whose size SetCount changes
constexpr int P_OWNERS_REF = 0x200;     // the value lives in the owner's reference ownerRefNo

// Block flags.
constexpr int P_AUTO_CONSTRUCT = 0x2;  // the class descriptor builds the block for each object
constexpr int P_AUTO_UI = 0x4;         // the class descriptor opens the block's rollouts
constexpr int P_MULTIMAP = 0x20;       // several rollouts
constexpr int P_VERSION = 0x200;       // the block carries a version

// A default or range bound: a number, a colour or point, or a string.
struct ParamValue {
  double x = 0.0, y = 0.0, z = 0.0;
  const MCHAR* text = nullptr;
  constexpr ParamValue() = default;
  constexpr ParamValue(int v) : x(v) {}
  constexpr ParamValue(float v) : x(v) {}
  constexpr ParamValue(double v) : x(v) {}
  constexpr ParamValue(const Color& c) : x(c.r), y(c.g), z(c.b) {}
  constexpr ParamValue(const Point3& p) : x(p.x), y(p.y), z(p.z) {}
  constexpr ParamValue(const MCHAR* s) : text(s) {}
};

struct ParamRange {
  constexpr ParamRange() = default;
  constexpr ParamRange(ParamValue low, ParamValue high) : low(low), high(high), isSet(true) {}
  ParamValue low, high;
  bool isSet = false;
};

enum class ParamControlType { None, Spinner, CheckBox, RadioButtons, ColorSwatch, NodePickButton, TexmapButton };

// The rollout controls of a parameter: for spinners an edit and a spinner id per table
// entry, for check boxes one id per entry, for radio buttons one id per value 0, 1, 2 ...
struct ParamControl {
  ParamControlType type = ParamControlType::None;
  std::vector<int> ids;
};
ParamControl Spinner(int editId, int spinnerId);
ParamControl Spinners(std::initializer_list<std::pair<int, int>> editAndSpinnerIds);
ParamControl CheckBox(int id);
ParamControl CheckBoxes(std::initializer_list<int> ids);
ParamControl RadioButtons(std::initializer_list<int> ids);
ParamControl ColorSwatch(int id);
ParamControl NodePickButton(int id);
ParamControl TexmapButton(int id);

struct ParamDef {
  ParamID id = -1;
  const MCHAR* internalName = nullptr;
  ParamType2 type = TYPE_FLOAT;
  int tabSize = 0;  // entries of a table type
  int flags = 0;
  ParamValue defaultValue{};  // missing: zero, empty string, no reference
  ParamRange range{};
  const MCHAR* localName = nullptr;
  MapID map = 0;
  ParamControl control{};
  Class_ID classID{};  // reference targets: the class they are of (Class_ID(): any)
  int ownerRefNo = -1;  // P_OWNERS_REF: the owner's reference that holds entry 0
  // Node pick buttons: the nodes the user may pick (non-zero: accepted); null leaves the
  // choice to the host (see iparamm2.h).
  int (*nodeFilter)(INode* node) = nullptr;
};

// Values from scenes (a scene description, a scene file): an int or float parameter takes its
// declared default and the numbers within its declared range, with the bounds as the block
// keeps numbers (ints as they are, floats as floats); the number is the value as the block
// keeps it (angles in radians). Other types, parameters without a range, and tables without a
// control of their own (edited through their owner's list, whose limits the block does not
// declare) take any number. One rule for every reader of scenes.
bool TakesSceneValue(const ParamDef& def, double stored);
// What TakesSceneValue accepts, for messages: "a whole number from 1 to 1e+07 or 0" (the
// default ends it when it lies outside the range); `scale` turns the block's numbers into the
// reader's units (degrees for angles).
std::string SceneValueText(const ParamDef& def, double scale = 1.0);

struct ParamRollout {
  MapID map = 0;
  int dialogId = 0;
  const MCHAR* title = nullptr;
  int flags = 0;  // APPENDROLL_CLOSED: starts rolled up
  ParamMap2UserDlgProc* dlgProc = nullptr;
};

struct ParamBlockHeader {
  BlockID id = 0;
  const MCHAR* internalName = nullptr;
  ClassDesc2* owner = nullptr;
  int flags = 0;
  int version = 0;
  int refNo = 0;  // the owner's reference that holds the block
};

class ParamBlockDesc2 {
 public:
  // Registers itself with the owning class descriptor. Parameters with a repeated or
  // negative id, and tables without entries, are left out with an error in the host log.
  ParamBlockDesc2(const ParamBlockHeader& header, std::vector<ParamRollout> rollouts,
                  std::vector<ParamDef> params);
  ParamBlockDesc2(const ParamBlockDesc2&) = delete;
  ParamBlockDesc2& operator=(const ParamBlockDesc2&) = delete;

  BlockID ID() const { return header.id; }
  const MCHAR* InternalName() const { return header.internalName; }
  ClassDesc2* ClassDescriptor() const { return header.owner; }
  int Flags() const { return header.flags; }
  int Version() const { return header.version; }
  int RefNo() const { return header.refNo; }

  int Count() const { return static_cast<int>(params.size()); }
  const ParamDef& GetParamDefByIndex(int index) const { return params[index]; }
  // The definition of a parameter, or null for an unknown id.
  const ParamDef* GetParamDef(ParamID id) const;
  int IDtoIndex(ParamID id) const;
  // The id of the first parameter declared with the internal name, or -1.
  ParamID NameToID(const MCHAR* internalName) const;

  int RolloutCount() const { return static_cast<int>(rollouts.size()); }
  const ParamRollout& GetRollout(int index) const { return rollouts[index]; }

  // The user dialog procedure of a rollout, also given to its map when it is open.
  void SetUserDlgProc(MapID map, ParamMap2UserDlgProc* proc);
  void SetUserDlgProc(ParamMap2UserDlgProc* proc) { SetUserDlgProc(0, proc); }
  ParamMap2UserDlgProc* GetUserDlgProc(MapID map = 0) const;

  // Refreshes the rollout controls of the block being edited (nothing when none is): all of
  // them, or one parameter's (any id is accepted; unknown ones change nothing).
  void InvalidateUI();
  void InvalidateUI(ParamID id, int tabIndex = -1);

  // The block whose rollouts are open, or null.
  IParamBlock2* EditedBlock() const { return editedBlock; }

 private:
  friend class ClassDesc2;
  friend class IParamBlock2;
  ParamBlockHeader header;
  std::vector<ParamRollout> rollouts;
  std::vector<ParamDef> params;
  std::vector<int> indexById;  // dense: id -> index, -1 for unused ids
  IParamBlock2* editedBlock = nullptr;
};

class IParamBlock2 : public ReferenceTarget {
 public:
  explicit IParamBlock2(ParamBlockDesc2* desc);
  ~IParamBlock2() override;

  BlockID ID() const { return desc->ID(); }
  ParamBlockDesc2* GetDesc() const { return desc; }
  int GetVersion() const { return desc->Version(); }
  int NumParams() const { return desc->Count(); }
  ParamID IndextoID(int index) const { return desc->GetParamDefByIndex(index).id; }
  int IDtoIndex(ParamID id) const { return desc->IDtoIndex(id); }
  // The entries of a table parameter; 0 for single values and unknown ids.
  int Count(ParamID id) const;
  // Resizes a P_VARIABLE_SIZE table of values; new entries take the default. FALSE for
  // other parameters and negative counts.
  BOOL SetCount(ParamID id, int count);
  // The object that holds the block, or null.
  ReferenceMaker* GetOwner() const;

  BOOL GetValue(ParamID id, TimeValue t, float& v, Interval& valid, int tabIndex = 0);
  BOOL GetValue(ParamID id, TimeValue t, int& v, Interval& valid, int tabIndex = 0);
  BOOL GetValue(ParamID id, TimeValue t, Color& v, Interval& valid, int tabIndex = 0);
  BOOL GetValue(ParamID id, TimeValue t, Point3& v, Interval& valid, int tabIndex = 0);
  BOOL GetValue(ParamID id, TimeValue t, const MCHAR*& v, Interval& valid, int tabIndex = 0);
  BOOL GetValue(ParamID id, TimeValue t, INode*& v, Interval& valid, int tabIndex = 0);
  BOOL GetValue(ParamID id, TimeValue t, Texmap*& v, Interval& valid, int tabIndex = 0);
  BOOL GetValue(ParamID id, TimeValue t, ReferenceTarget*& v, Interval& valid, int tabIndex = 0);

  BOOL SetValue(ParamID id, TimeValue t, float v, int tabIndex = 0);
  BOOL SetValue(ParamID id, TimeValue t, double v, int tabIndex = 0) {
    return SetValue(id, t, static_cast<float>(v), tabIndex);
  }
  BOOL SetValue(ParamID id, TimeValue t, int v, int tabIndex = 0);
  BOOL SetValue(ParamID id, TimeValue t, const Color& v, int tabIndex = 0);
  BOOL SetValue(ParamID id, TimeValue t, const Point3& v, int tabIndex = 0);
  BOOL SetValue(ParamID id, TimeValue t, const MCHAR* v, int tabIndex = 0);
  BOOL SetValue(ParamID id, TimeValue t, INode* v, int tabIndex = 0);
  BOOL SetValue(ParamID id, TimeValue t, Texmap* v, int tabIndex = 0);
  BOOL SetValue(ParamID id, TimeValue t, ReferenceTarget* v, int tabIndex = 0);
  BOOL SetValue(ParamID id, TimeValue t, std::nullptr_t, int tabIndex = 0) {
    return SetValue(id, t, static_cast<ReferenceTarget*>(nullptr), tabIndex);
  }

  // Shorthands of GetValue that answer zero, null or "" when GetValue fails.
  float GetFloat(ParamID id, TimeValue t = 0, int tabIndex = 0);
  int GetInt(ParamID id, TimeValue t = 0, int tabIndex = 0);
  Color GetColor(ParamID id, TimeValue t = 0, int tabIndex = 0);
  Point3 GetPoint3(ParamID id, TimeValue t = 0, int tabIndex = 0);
  const MCHAR* GetStr(ParamID id, TimeValue t = 0, int tabIndex = 0);
  INode* GetINode(ParamID id, TimeValue t = 0, int tabIndex = 0);
  Texmap* GetTexmap(ParamID id, TimeValue t = 0, int tabIndex = 0);
  ReferenceTarget* GetReferenceTarget(ParamID id, TimeValue t = 0, int tabIndex = 0);

  // The parameter (and table index) of the last change notification.
  ParamID LastNotifyParamID() const { return lastNotifyId; }
  ParamID LastNotifyParamID(int& tabIndex) const {
    tabIndex = lastNotifyTabIndex;
    return lastNotifyId;
  }

  // Every parameter back to its default: keys removed, references released.
  void ResetAll(BOOL updateUI = TRUE, BOOL callSetHandlers = TRUE);

  // The open rollout of the given map, or null.
  IParamMap2* GetMap(MapID map = 0) const;

  // Host side: the keys of an animatable value.
  int KeyCount(ParamID id, int tabIndex = 0) const;

  SClass_ID SuperClassID() override { return PARAMETER_BLOCK2_CLASS_ID; }
  int NumRefs() override { return static_cast<int>(refSlots.size()); }
  RefTargetHandle GetReference(int i) override;
  void SetReference(int i, RefTargetHandle target) override;
  RefResult NotifyRefChanged(const Interval& changeInterval, RefTargetHandle target,
                             PartID& partID, RefMessage message) override;
  ReferenceTarget* Clone(RemapDir& remap) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;
  int RemapRefOnLoad(int saved) override;

  static constexpr SClass_ID PARAMETER_BLOCK2_CLASS_ID = 0x82;

 private:
  friend class ClassDesc2;
  friend class ParamBlockDesc2;
  friend class ParamBlockChange;
  using Value = std::array<double, 3>;
  struct Key {
    TimeValue time;
    Value value;
  };
  // One value of a parameter (a single value has one entry, a table one per index).
  struct Entry {
    Value constant{};
    std::vector<Key> keys;
    MSTR text;
    ReferenceTarget* ref = nullptr;
  };
  enum class Kind { Float, Int, Vector, String, Node, Texmap, RefTarg };
  struct Param {
    const ParamDef* def;
    Kind kind;
    bool animatable;
    int firstRef;  // reference index of entry 0 (reference kinds held by the block)
    int ownerRef;  // the owner's reference index of entry 0 (P_OWNERS_REF), else -1
    std::vector<Entry> entries;
  };
  struct RefSlot {
    int param, tabIndex;
  };
  struct Change {
    int param, tabIndex;
    Entry before, after;
  };

  static Kind KindOf(ParamType2 type);
  static bool IsReference(Kind kind) { return kind >= Kind::Node; }
  static Value Normalized(Kind kind, Value v);
  Entry DefaultEntry(const Param& param) const;
  // The entry of a parameter, or null for an unknown id or a table index out of range.
  Entry* Find(ParamID id, int tabIndex, Param** param = nullptr);
  const Entry* Find(ParamID id, int tabIndex, const Param** param = nullptr) const;
  Value Evaluate(const Param& param, const Entry& entry, TimeValue t, Interval& valid) const;
  ReferenceTarget* OwnerReference(const Param& param, int tabIndex) const;
  BOOL GetNumbers(ParamID id, TimeValue t, Value& v, Kind& kind, Interval& valid, int tabIndex);
  BOOL SetNumbers(ParamID id, TimeValue t, Value v, bool fromVector, int tabIndex);
  BOOL SetString(ParamID id, const MCHAR* v, int tabIndex);
  BOOL SetRef(ParamID id, ReferenceTarget* target, int tabIndex);
  static bool SameEntry(const Entry& a, const Entry& b);
  // Puts an entry in place (references through ReplaceReference); false when a reference
  // would close a loop.
  bool Assign(int param, int tabIndex, const Entry& entry, bool deleteOld);
  // Puts the changes in place, records them when holding, then notifies; false (and nothing
  // changed) when a single change cannot be made.
  bool Commit(std::vector<Change> changes, ParamID notifyId, int notifyTabIndex);
  void Notify(ParamID id, int tabIndex);
  void OpenMaps(IRollupWindow* rollup);
  void CloseMaps();

  ParamBlockDesc2* desc;
  std::vector<Param> params;  // in declaration order
  std::vector<RefSlot> refSlots;
  std::vector<std::unique_ptr<IParamMap2>> maps;
  std::unordered_map<int, int> loadedRefs;  // reference index saved -> current, after Load
  bool loaded = false;
  int releasedRef = -1;  // the reference SetReference cleared last
  ParamID lastNotifyId = -1;
  int lastNotifyTabIndex = -1;
};

// A block with every parameter at its default; its owner takes it with ReplaceReference.
IParamBlock2* CreateParameterBlock2(ParamBlockDesc2* desc);

class ClassDesc2 : public ClassDesc {
 public:
  virtual const MCHAR* InternalName() { return ClassName(); }
  virtual HINSTANCE HInstance() { return nullptr; }
  virtual BOOL OkToCreate(Interface*) { return TRUE; }

  // Interfaces of the class as a whole, registered under an id and an internal name.
  void AddInterface(Interface_ID id, const MCHAR* internalName, BaseInterface* fi);
  BaseInterface* GetInterface(Interface_ID id) override;
  // The internal name an interface was registered with, or null.
  const MCHAR* GetInterfaceInternalName(Interface_ID id) const;

  void AddParamBlockDesc(ParamBlockDesc2* desc) { descs.push_back(desc); }
  int NumParamBlockDescs() const { return static_cast<int>(descs.size()); }
  ParamBlockDesc2* GetParamBlockDesc(int i) const { return descs[i]; }
  ParamBlockDesc2* GetParamBlockDescByID(BlockID id) const;

  // Builds the blocks declared P_AUTO_CONSTRUCT and puts each into its reference of owner.
  void MakeAutoParamBlocks(ReferenceMaker* owner);
  // Opens and closes the rollouts of the object's blocks declared P_AUTO_UI.
  void BeginEditParams(IObjParam* ip, ReferenceMaker* obj, ULONG flags, Animatable* prev);
  void EndEditParams(IObjParam* ip, ReferenceMaker* obj, ULONG flags, Animatable* next);
  // Refreshes all controls of the open rollouts of one block description, or of all.
  void InvalidateUI(ParamBlockDesc2* desc = nullptr);
  // The material editor's rollouts of a material or map: opens the rollouts of its blocks
  // declared P_AUTO_UI, which close when the editor deletes the dialog (DeleteThis). The
  // editor deletes it before the object.
  IAutoMParamDlg* CreateParamDlgs(HWND hwMtlEdit, IMtlParams* imp, ReferenceTarget* obj);

 private:
  struct ClassInterface {
    Interface_ID id;
    const MCHAR* internalName;
    BaseInterface* fi;
  };
  std::vector<ParamBlockDesc2*> descs;
  std::vector<ClassInterface> interfaces;
};
