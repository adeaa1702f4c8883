/*
 * Turns JSON values into host objects, parameter values and transforms, and reports each fault
 * with its place in the description. SetParameter finds the block that holds a name, and SetEntry
 * converts the value by the parameter's type. A value that describes an object goes through
 * CreateFromDescription, which may set parameters in turn, so descriptions nest to the depth the
 * JSON does. Parameters are set one at a time and are not rolled back: after an exception, those
 * set earlier keep their new values.
 */
#include "param_values.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/mstr.h"
#include "host/texmap.h"

namespace {

// Radians per degree: 90 degrees become about 1.5708.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

ClassDirectory& Classes() { return GetCOREInterface()->GetDllDir().ClassDir(); }

std::string ClassNameOf(ReferenceTarget* target) {
  MSTR name;
  target->GetClassName(name);
  return Utf8String(name);
}

// A class id part: a number or a string in decimal or hexadecimal ("0x22c14099").
uint32_t IdPart(const Json& value, const std::string& where) {
  if (value.is_number_unsigned() && value.get<uint64_t>() <= UINT32_MAX) return value.get<uint32_t>();
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: "0x10" gives 16 and "10" gives 10. The end pointer
    // must reach the terminator, so "12ab" is refused.
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
    if (!text.empty() && *end == '\0' && parsed <= UINT32_MAX) return static_cast<uint32_t>(parsed);
  }
  throw SceneError(where, "expects a class id part from 0 to 0xffffffff, got " + Describe(value));
}

int IntValue(const Json& value, const std::string& where) {
  if (!value.is_number_integer()) throw SceneError(where, "expects a whole number, got " + Describe(value));
  // Unsigned values are compared as unsigned, because one beyond the int64_t range would change
  // its value if read as signed.
  if (value.is_number_unsigned() ? value.get<uint64_t>() > INT_MAX
                                 : (value.get<int64_t>() < INT_MIN || value.get<int64_t>() > INT_MAX))
    throw SceneError(where, "number out of range");
  return value.get<int>();
}

// `stored` is the value as the block keeps it; `scale` turns stored values into the scene's
// units for the message (degrees for angles). The rule is the host's, which scene files are
// held to as well.
void CheckRange(const ParamDef& def, double stored, const Json& value, const std::string& where,
                double scale = 1.0) {
  if (TakesSceneValue(def, stored)) return;
  throw SceneError(where, "expects " + SceneValueText(def, scale) + ", got " + Describe(value));
}

// A reference target of the class the parameter asks for.
void CheckTargetClass(const ParamDef& def, ReferenceTarget* made, const std::string& where) {
  // Null passes, since it clears the parameter, and so does any object when the definition's class
  // id is the default one, which asks for no class.
  if (!made || def.classID == Class_ID() || made->ClassID() == def.classID) return;
  std::string wanted = "another class";
  for (int i = 0; i < Classes().Count(); ++i)
    if (Classes()[i]->ClassID() == def.classID) wanted = "class '" + Utf8String(Classes()[i]->ClassName()) + "'";
  // The name is read before the object may be deleted, as the message still needs it.
  const std::string got = ClassNameOf(made);
  // The object was made for this parameter and nobody has taken it, so it is freed before the
  // throw; one that already has dependents is left to them.
  if (made->NumDependents() == 0) made->DeleteThis();
  throw SceneError(where, "expects an object of " + wanted + ", got one of class '" + got + "'");
}

// A node the block's object depends on itself (its own node, or one whose object leads back
// to it) would close a loop of references, which the block refuses.
void CheckNotItself(IParamBlock2* block, INode* node, const std::string& name, const std::string& where) {
  // Success here means that a reference from the block to the node closes no loop. The rest only
  // picks the message: the node holding the object itself, or a longer way back.
  if (node->TestForLoop(FOREVER, block) == REF_SUCCEED) return;
  ReferenceMaker* owner = block->GetOwner();
  if (owner && node->GetObjectRef() == owner)
    throw SceneError(where, "the object would refer to itself: \"" + name + "\" is the node that holds it");
  throw SceneError(where, "the object would refer to itself: the object of node \"" + name +
                              "\" leads back to it through its references");
}

// The parameter block of the object that has the parameter, and the parameter's id.
IParamBlock2* FindParameter(ReferenceTarget* target, const std::string& name, ParamID& id, const std::string& where) {
  // "#3" names the parameter of id 3, for parameters that share an internal name.
  if (name.size() > 1 && name.size() <= 6 && name[0] == '#' && name.find_first_not_of("0123456789", 1) == std::string::npos &&
      std::stoi(name.substr(1)) <= SHRT_MAX) {
    // The length test lets at most five digits reach stoi, so it cannot overflow. "#40000" is
    // above SHRT_MAX and is looked up as an ordinary name.
    id = static_cast<ParamID>(std::stoi(name.substr(1)));
    // When no block has the id, the search goes on by name with the text as it stands, and
    // normally ends in the error that lists the known names.
    for (int i = 0; i < target->NumParamBlocks(); ++i)
      if (IParamBlock2* block = target->GetParamBlock(i); block && block->GetDesc()->GetParamDef(id)) return block;
  }
  std::string known;
  for (int i = 0; i < target->NumParamBlocks(); ++i) {
    IParamBlock2* block = target->GetParamBlock(i);
    if (!block) continue;
    // A negative id means that this block does not know the name. Blocks are tried in order and
    // the first that knows it wins, which is why a name shared by two parameters needs the "#"
    // form.
    id = block->GetDesc()->NameToID(HostString(name).c_str());
    if (id >= 0) return block;
    for (int p = 0; p < block->NumParams(); ++p) {
      const ParamDef& def = block->GetDesc()->GetParamDefByIndex(p);
      // Collected across the blocks only for the error message; a match in a later block discards
      // it.
      if (def.internalName) known += (known.empty() ? "" : ", ") + std::string("\"") + Utf8String(def.internalName) + "\"";
    }
  }
  throw SceneError(where, "class '" + ClassNameOf(target) + "' has no parameter \"" + name + "\"" +
                              (known.empty() ? " (it has no parameters)" : " (its parameters: " + known + ")"));
}

// Sets one entry of a parameter from a JSON value.
void SetEntry(IParamBlock2* block, const ParamDef& def, int tab, const Json& value, const std::string& where,
              const NodeLookup& nodes) {
  // Stays false until the block accepts the value; the single test after the switch reports a
  // refusal for all types.
  BOOL done = FALSE;
  switch (BaseType(def.type)) {
    case TYPE_INT: {
      const int number = IntValue(value, where);
      CheckRange(def, number, value, where);
      done = block->SetValue(def.id, 0, number, tab);
      break;
    }
    case TYPE_BOOL:
      if (!value.is_boolean()) throw SceneError(where, "expects true or false, got " + Describe(value));
      done = block->SetValue(def.id, 0, value.get<bool>() ? 1 : 0, tab);
      break;
    case TYPE_ANGLE: {  // degrees in scene files, radians in the block
      const float radians = FloatValue(value, where) * kDegree;
      // The limits are compared in radians, as stored, and the factor turns them back for the
      // message: a limit of pi reads as 180.
      CheckRange(def, radians, value, where, 1.0 / kDegree);
      done = block->SetValue(def.id, 0, radians, tab);
      break;
    }
    case TYPE_RGBA: {
      const Point3 c = TripleValue(value, where);
      done = block->SetValue(def.id, 0, Color(c.x, c.y, c.z), tab);
      break;
    }
    case TYPE_POINT3:
      done = block->SetValue(def.id, 0, TripleValue(value, where), tab);
      break;
    case TYPE_STRING:
      if (!value.is_string()) throw SceneError(where, "expects a string, got " + Describe(value));
      done = block->SetValue(def.id, 0, HostString(value.get<std::string>()).c_str(), tab);
      break;
    case TYPE_INODE: {
      INode* node = nullptr;
      if (!value.is_null()) {
        if (!value.is_string()) throw SceneError(where, "expects a node name or null, got " + Describe(value));
        const std::string name = value.get<std::string>();
        // A lookup given by the caller replaces the search by name in the host's scene altogether;
        // it is not tried as a second chance.
        node = nodes ? nodes(name) : GetCOREInterface()->GetINodeByName(HostString(name).c_str());
        if (!node) throw SceneError(where, "no node is named \"" + name + "\"");
        // Must come before SetValue, which would only report a refusal without saying why.
        CheckNotItself(block, node, name, where);
      }
      done = block->SetValue(def.id, 0, node, tab);
      break;
    }
    case TYPE_TEXMAP:
    case TYPE_REFTARG: {
      const bool isMap = BaseType(def.type) == TYPE_TEXMAP;
      ReferenceTarget* made = nullptr;
      if (!value.is_null()) {
        if (!value.is_object()) throw SceneError(where, "expects {\"class\": ...} or null, got " + Describe(value));
        // Texture map parameters restrict the search to that superclass, while 0 accepts any. The
        // nested object's own parameters are set before it is attached to this block.
        made = CreateFromDescription(value, isMap ? TEXMAP_CLASS_ID : 0, where, true, nodes);
      }
      if (isMap && made && !dynamic_cast<Texmap*>(made)) {
        made->DeleteThis();
        throw SceneError(where, "expects a texture map, got an object of another kind");
      }
      CheckTargetClass(def, made, where);
      // The cast selects the texture map form of SetValue. A null object passes through as null
      // and empties the entry.
      done = isMap ? block->SetValue(def.id, 0, dynamic_cast<Texmap*>(made), tab) : block->SetValue(def.id, 0, made, tab);
      // A refused object without dependents belongs to nobody else, so it is freed before the
      // error below.
      if (!done && made && made->NumDependents() == 0) made->DeleteThis();
      break;
    }
    default: {  // floats, world distances, percentages
      const float number = FloatValue(value, where);
      CheckRange(def, number, value, where);
      done = block->SetValue(def.id, 0, number, tab);
      break;
    }
  }
  if (!done) throw SceneError(where, "the parameter does not take " + Describe(value));
}

// A table entry index from an object key ("3").
int EntryIndex(const std::string& key, int size, const std::string& where) {
  char* end = nullptr;
  // A key such as "3x" stops before the terminator and is refused. Digits too many for a long are
  // clamped to its limits by strtol, so they fail the range test below.
  const long index = std::strtol(key.c_str(), &end, 10);
  if (key.empty() || *end != '\0') throw SceneError(where, "\"" + key + "\" is not an entry index");
  if (index < 0 || index >= size)
    throw SceneError(where + "[" + key + "]", "index out of range: the table has " + std::to_string(size) + " entries");
  return static_cast<int>(index);
}

}  // namespace

// The range is checked as a double, before narrowing: 1e39 is a valid double but lies beyond
// FLT_MAX, and converting it first would lose the chance to report it.
float FloatValue(const Json& value, const std::string& where) {
  if (!value.is_number()) throw SceneError(where, "expects a number, got " + Describe(value));
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) throw SceneError(where, "number out of range");
  return static_cast<float>(number);
}

Point3 TripleValue(const Json& value, const std::string& where) {
  if (!value.is_array() || value.size() != 3) throw SceneError(where, "expects [x, y, z], got " + Describe(value));
  return Point3(FloatValue(value[0], where + "[0]"), FloatValue(value[1], where + "[1]"), FloatValue(value[2], where + "[2]"));
}

// Fills all three outputs, with scale 1, no rotation and the origin for the keys that are left
// out. The rotation comes back in radians although the description gives degrees. Other keys are
// not looked at, so refusing unknown ones is up to the caller.
void PlacementParts(const Json& description, const std::string& where, Point3& scale, Point3& rotation,
                    Point3& position) {
  scale = Point3(1, 1, 1);
  rotation = position = Point3();
  if (description.contains("scale")) {
    const Json& s = description["scale"];
    // A single number scales all axes alike: 2 becomes (2, 2, 2).
    scale = s.is_number() ? Point3(1, 1, 1) * FloatValue(s, where + ".scale") : TripleValue(s, where + ".scale");
  }
  if (description.contains("rotation")) rotation = TripleValue(description["rotation"], where + ".rotation") * kDegree;
  if (description.contains("position")) position = TripleValue(description["position"], where + ".position");
}

Matrix3 PlacementValue(const Json& description, const std::string& where) {
  Point3 scale, rotation, position;
  PlacementParts(description, where, scale, rotation, position);
  // The leftmost matrix applies first, so the order of the factors matters: with scale 2 and
  // position (10, 0, 0), the point (1, 0, 0) goes to (2, 0, 0) and then to (12, 0, 0). With the
  // translation first, the position would be scaled and turned too.
  return ScaleMatrix(scale) * RotateXMatrix(rotation.x) * RotateYMatrix(rotation.y) * RotateZMatrix(rotation.z) *
         TransMatrix(position);
}

bool FlagValue(const Json& value, const std::string& where) {
  if (!value.is_boolean()) throw SceneError(where, "expects true or false, got " + Describe(value));
  return value.get<bool>();
}

// Feeds the "got ..." part of the error messages. Arrays and objects are named without their
// contents, which keeps a message short however large the value is; strings are dumped with quotes
// and escapes.
std::string Describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::string:
      return "the string " + value.dump();
    case Json::value_t::array:
      return "an array of " + std::to_string(value.size());
    case Json::value_t::object:
      return "an object";
    default:
      return "the number " + value.dump();
  }
}

// A superclass of 0 searches all classes. The first match in directory order wins, by class name
// or, for descriptors that have one, by internal name; the comparison is exact, including case.
ClassDesc* FindClassByName(const std::string& name, SClass_ID superClassID, const std::string& where) {
  for (int i = 0; i < Classes().Count(); ++i) {
    ClassDesc* desc = Classes()[i];
    if (superClassID && desc->SuperClassID() != superClassID) continue;
    auto* desc2 = dynamic_cast<ClassDesc2*>(desc);
    if (name == Utf8String(desc->ClassName()) || (desc2 && name == Utf8String(desc2->InternalName()))) return desc;
  }
  throw SceneError(where, "no class is named \"" + name + "\"");
}

ReferenceTarget* CreateFromDescription(const Json& description, SClass_ID superClassID, const std::string& where,
                                       bool withParams, const NodeLookup& nodes) {
  // Checked before anything is created, so a misspelt key costs no cleanup.
  for (const auto& [key, value] : description.items())
    if (key != "class" && key != "classID" && key != "superClassID" && key != "params")
      throw SceneError(where, "unknown key \"" + key + "\"");
  ClassDesc* desc = nullptr;
  if (description.contains("class")) {
    if (!description["class"].is_string()) throw SceneError(where + ".class", "expects a class name, got " + Describe(description["class"]));
    // When both "class" and "classID" are given, the name decides and the id is not read.
    desc = FindClassByName(description["class"].get<std::string>(), superClassID, where + ".class");
  } else if (description.contains("classID")) {
    const Json& id = description["classID"];
    if (!id.is_array() || id.size() != 2) throw SceneError(where + ".classID", "expects [a, b], got " + Describe(id));
    const Class_ID classID(IdPart(id[0], where + ".classID[0]"), IdPart(id[1], where + ".classID[1]"));
    // The description may narrow the search where the caller left it open with 0, but it may not
    // contradict a superclass the caller asks for. If neither names one, the class id alone
    // decides.
    SClass_ID wanted = superClassID;
    if (description.contains("superClassID")) {
      wanted = IdPart(description["superClassID"], where + ".superClassID");
      if (superClassID && wanted != superClassID)
        throw SceneError(where + ".superClassID", "expects " + std::to_string(superClassID) + " here");
    }
    for (int i = 0; i < Classes().Count() && !desc; ++i)
      if (Classes()[i]->ClassID() == classID && (!wanted || Classes()[i]->SuperClassID() == wanted)) desc = Classes()[i];
    if (!desc) throw SceneError(where + ".classID", "no class has this id");
  } else {
    throw SceneError(where, "needs \"class\" or \"classID\"");
  }

  void* made = desc->Create(FALSE);
  // Create returns a void pointer, on which dynamic_cast cannot work, so the result is first taken
  // as an Animatable and then tested for being a reference target.
  auto* target = made ? dynamic_cast<ReferenceTarget*>(static_cast<Animatable*>(made)) : nullptr;
  if (!target) throw SceneError(where, "class '" + Utf8String(desc->ClassName()) + "' made no object");
  // With withParams false, a "params" entry passes the key check above but is not applied here.
  if (withParams && description.contains("params")) {
    try {
      SetParameters(target, description["params"], where + ".params", nodes);
    } catch (...) {
      // A fault in any parameter would otherwise leak the new object. It is deleted only without
      // dependents, because something that already refers to it would be left with a dangling
      // pointer.
      if (target->NumDependents() == 0) target->DeleteThis();
      throw;
    }
  }
  return target;
}

void SetParameters(ReferenceTarget* target, const Json& params, const std::string& where, const NodeLookup& nodes) {
  if (!params.is_object()) throw SceneError(where, "expects an object of parameters, got " + Describe(params));
  for (const auto& [name, value] : params.items()) SetParameter(target, name, value, where + "." + name, nodes);
}

void SetParameter(ReferenceTarget* target, const std::string& name, const Json& value, const std::string& where,
                  const NodeLookup& nodes) {
  // FindParameter fills this in; it returns only with a block that has the id, and throws
  // otherwise.
  ParamID id = -1;
  IParamBlock2* block = FindParameter(target, name, id, where);
  const ParamDef& def = *block->GetDesc()->GetParamDef(id);
  if (!IsTableType(def.type)) {
    SetEntry(block, def, 0, value, where, nodes);
    return;
  }
  // The table keeps its size: entries beyond it are errors, not a reason to grow.
  const int size = block->Count(id);
  if (value.is_array()) {
    // The whole list is measured before the first entry is set. The place names the first entry
    // that does not fit: five values for a table of three are reported at [3].
    if (static_cast<int>(value.size()) > size)
      throw SceneError(where + "[" + std::to_string(size) + "]",
                       "index out of range: the table has " + std::to_string(size) + " entries");
    // A list shorter than the table sets the leading entries and leaves the rest as they were.
    for (int tab = 0; tab < static_cast<int>(value.size()); ++tab)
      SetEntry(block, def, tab, value[static_cast<size_t>(tab)], where + "[" + std::to_string(tab) + "]", nodes);
  } else if (value.is_object()) {
    // The object form sets only the entries it names, so {"3": 5} changes the fourth and no other.
    for (const auto& [key, entry] : value.items())
      SetEntry(block, def, EntryIndex(key, size, where), entry, where + "[" + key + "]", nodes);
  } else {
    throw SceneError(where, "a table expects a list or an object of entries by index, got " + Describe(value));
  }
}
