/*
 * Builds the host's scene from a JSON description in several passes over one node list, since a
 * node may name others further down. MakeNode creates nodes and objects, PlanParents settles the
 * parents, PlaceNode puts the nodes into the hierarchy, CheckWorldTransforms tests the composed
 * placements, and FinishNode sets parameters that can name nodes; selection and conversion come
 * last. The passes share tables tied together by a node's index in the file. Faults travel as
 * SceneError with their place until ReadSceneText turns them into text, which ReadSceneFile logs.
 */
#include "scene_reader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>

#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/mesh_primitives.h"
#include "host/mstr.h"
#include "host/mtl.h"
#include "host/primitive_objects.h"
#include "host/scene_graph.h"
#include "host/camera.h"
#include "host/host_files.h"
#include "host/scene_file.h"
#include "host/shape_object.h"
#include "json_nesting.h"
#include "json_unique_keys.h"
#include "painted_instances_json.h"
#include "painter_conversion_command.h"
#include "param_values.h"

namespace fs = std::filesystem;

namespace {

// Deeper than any scene needs (a node's object's map's maps ...), shallow for the stack.
constexpr int kMaxJsonDepth = 64;

// Refuses a misspelt key instead of passing over it: "postion" is an error, not a node silently
// left at its default place.
void OnlyKeys(const Json& object, std::initializer_list<const char*> allowed, const std::string& where) {
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (const char* name : allowed) known = known || key == name;
    if (!known) throw SceneError(where, "unknown key \"" + key + "\"");
  }
}

// The library's message without its "[json.exception...] " tag.
std::string WithoutTag(const Json::exception& e) {
  const std::string what = e.what();
  const size_t tagEnd = what.find("] ");
  return tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
}

bool HasControlCharacter(const std::string& name) {
  // Where char is signed, the bytes of UTF-8 letters beyond ASCII are negative. The c >= 0 test
  // keeps them from counting as control characters, so such names pass.
  for (char c : name)
    if ((c >= 0 && c < 0x20) || c == 0x7f) return true;
  return false;
}

// An object serves one Read: names, indexByName and made only grow, and their indices must match
// those of the node list being read.
class SceneReader {
 public:
  explicit SceneReader(std::string path) : path(std::move(path)) {}

  void Read(const std::string& text) {
    JsonPlace place;
    // Checked on the raw text, before a tree is built, so the steps that follow a value down
    // through its levels never meet one nested deeper than the limit.
    if (FindNestingBeyond(text, kMaxJsonDepth, place))
      throw SceneError(path + ": line " + std::to_string(place.line) + ", column " + std::to_string(place.column),
                       "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    Json scene;
    try {
      scene = ParseJsonWithUniqueKeys(text, path);
    } catch (const Json::parse_error& e) {
      throw SceneError(path, "not valid JSON: " + WithoutTag(e));
    } catch (const Json::out_of_range& e) {  // a number beyond a double
      throw SceneError(path, "not valid JSON: " + WithoutTag(e));
    }
    if (!scene.is_object()) throw SceneError(path, "expects an object with \"nodes\", got " + Describe(scene));
    OnlyKeys(scene, {"nodes", "selection", "convertToPainter"}, path);
    // An object without "nodes" is accepted and leaves the scene as it was; its other keys are not
    // read.
    if (!scene.contains("nodes")) return;
    const Json& nodes = scene["nodes"];
    if (!nodes.is_array()) throw SceneError(path + ": nodes", "expects a list of nodes, got " + Describe(nodes));

    // Each pass must finish the whole list before the next begins: PlanParents looks names up in
    // the full index, PlaceNode attaches to nodes that must already exist, and the transform check
    // needs the complete hierarchy.
    for (size_t i = 0; i < nodes.size(); ++i) MakeNode(nodes[i], i);
    PlanParents(nodes);
    for (size_t i = 0; i < nodes.size(); ++i) PlaceNode(nodes[i], i);
    CheckWorldTransforms();
    for (size_t i = 0; i < nodes.size(); ++i) FinishNode(nodes[i], i);
    if (scene.contains("selection")) Select(scene["selection"]);
    if (scene.contains("convertToPainter")) ConvertScattersToPainters(scene["convertToPainter"], path + ": convertToPainter");
  }

 private:
  std::string Where(size_t i) const {
    // Gives "nodes[1] (Rock)" once MakeNode has stored the name, and just "nodes[1]" for faults
    // found before that.
    return path + ": nodes[" + std::to_string(i) + "]" + (i < names.size() ? " (" + names[i] + ")" : "");
  }

  // First pass: the node, its name and its object made (parameters come later).
  void MakeNode(const Json& description, size_t i) {
    if (!description.is_object()) throw SceneError(Where(i), "expects an object, got " + Describe(description));
    if (!description.contains("name") || !description["name"].is_string() || description["name"].get<std::string>().empty())
      throw SceneError(Where(i), "needs a \"name\" (a non-empty string)");
    const std::string name = description["name"].get<std::string>();
    if (HasControlCharacter(name)) throw SceneError(Where(i) + ".name", "a node name may not hold control characters");
    // Stored before Where is called again, so that the messages from here on carry the name.
    names.push_back(name);
    const std::string where = Where(i);
    OnlyKeys(description,
             {"name", "parent", "position", "rotation", "scale", "keys", "hidden", "wireColor", "material", "object"}, where);
    // Names must be unique because parents, the selection and object parameters refer to nodes by
    // name alone; emplace leaves the first entry alone and reports the second.
    if (!indexByName.emplace(name, i).second) throw SceneError(where, "another node has this name");

    Object* object = description.contains("object") ? MakeObject(description["object"], where + ".object") : nullptr;
    auto node = std::make_unique<INode>(HostString(name).c_str());
    if (object) node->SetObjectRef(object);
    // made keeps a plain pointer for all later passes, while unplaced owns the node until
    // PlaceNode releases it to the hierarchy.
    made.push_back(node.get());
    unplaced.push_back(std::move(node));
  }

  // The parent of every node, checked before any is attached: no loops, no deeper nesting
  // than the host reads.
  void PlanParents(const Json& nodes) {
    parents.assign(nodes.size(), -1);
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (!nodes[i].contains("parent")) continue;
      const Json& parentName = nodes[i]["parent"];
      if (!parentName.is_string()) throw SceneError(Where(i) + ".parent", "expects a node name, got " + Describe(parentName));
      parents[i] = static_cast<long>(IndexOf(parentName.get<std::string>(), Where(i) + ".parent"));
    }
    // Depths by walking up from each node to one whose depth is known; every node is walked
    // over once. 0: not known yet, -1: on the current walk.
    std::vector<int> depth(nodes.size(), 0);
    std::vector<size_t> walk;
    for (size_t i = 0; i < nodes.size(); ++i) {
      walk.clear();
      long k = static_cast<long>(i);
      // With A under B, B under C and C under no parent, the walk from A collects A, B, C and
      // stops at k = -1. Going back through it from a depth of 0 gives C 1, B 2 and A 3. A later D
      // under A stops at once at A's known 3 and gets 4.
      for (; k >= 0 && depth[static_cast<size_t>(k)] == 0; k = parents[static_cast<size_t>(k)]) {
        depth[static_cast<size_t>(k)] = -1;
        walk.push_back(static_cast<size_t>(k));
      }
      // Finished walks leave only positive depths, so a -1 met here was set on this very walk and
      // the parents lead back into it. A node that names itself as its parent is caught the same
      // way.
      if (k >= 0 && depth[static_cast<size_t>(k)] == -1) RefuseLoop(walk, static_cast<size_t>(k));
      int below = k < 0 ? 0 : depth[static_cast<size_t>(k)];
      for (auto node = walk.rbegin(); node != walk.rend(); ++node) {
        depth[*node] = ++below;
        if (below > kMaxNodeDepth)
          throw SceneError(Where(*node) + ".parent", "nodes nest deeper than " + std::to_string(kMaxNodeDepth) + " levels");
      }
    }
  }

  // The loop closes where its last node in the file takes its parent.
  [[noreturn]] void RefuseLoop(const std::vector<size_t>& walk, size_t start) const {
    // The walk may enter the loop from outside, so the search begins at start. With nodes 0 under
    // 1, 1 under 2 and 2 under 1, the walk is 0, 1, 2 and start is 1; the loop is 1, 2, and the
    // fault is reported at node 2, whose parent is node 1.
    size_t last = start;
    for (auto node = std::find(walk.begin(), walk.end(), start); node != walk.end(); ++node) last = std::max(last, *node);
    throw SceneError(Where(last) + ".parent",
                     "\"" + names[static_cast<size_t>(parents[last])] + "\" would make a loop of parents");
  }

  // Makes the object in one of two ways: a "type" picks a built-in object that is filled
  // completely here, while a description without it names a class, whose "params" wait for
  // FinishNode. The caller must hand the result to a node; when this throws, the object has been
  // deleted.
  Object* MakeObject(const Json& description, const std::string& where) {
    if (!description.is_object()) throw SceneError(where, "expects an object, got " + Describe(description));
    if (!description.contains("type")) {
      // Parameters may name nodes made later: they are set in the last pass.
      Json byClass = description;
      // Taken out of a copy, so that CreateFromDescription does not meet this key; the instances
      // are read below from the untouched description.
      byClass.erase("paintedInstances");
      ReferenceTarget* target = CreateFromDescription(byClass, 0, where, false);
      // The class may make something that is no Object, and then the cast gives null. The catch
      // block therefore deletes through target, which is still set in that case.
      auto* object = dynamic_cast<Object*>(target);
      try {
        if (!object) throw SceneError(where, "the class makes no object a node can hold");
        if (description.contains("paintedInstances"))
          GivePaintedInstances(object, description["paintedInstances"], where + ".paintedInstances");
      } catch (...) {
        target->DeleteThis();
        throw;
      }
      return object;
    }
    if (!description["type"].is_string()) throw SceneError(where + ".type", "expects a type name, got " + Describe(description["type"]));
    const std::string type = description["type"].get<std::string>();
    static const std::map<std::string, std::pair<SClass_ID, Class_ID>> kTypes = {
        {"plane", {GEOMOBJECT_CLASS_ID, kPlaneObjectClassID}},   {"box", {GEOMOBJECT_CLASS_ID, kBoxObjectClassID}},
        {"sphere", {GEOMOBJECT_CLASS_ID, kSphereObjectClassID}}, {"cone", {GEOMOBJECT_CLASS_ID, kConeObjectClassID}},
        {"obj", {GEOMOBJECT_CLASS_ID, kObjMeshObjectClassID}},   {"spline", {SHAPE_CLASS_ID, splineShapeClassID}},
        {"camera", {CAMERA_CLASS_ID, kHostCameraClassID}},
    };
    const auto found = kTypes.find(type);
    if (found == kTypes.end())
      throw SceneError(where + ".type", "unknown type \"" + type + "\" (plane, box, sphere, cone, obj, spline, camera)");
    auto* object = static_cast<Object*>(GetCOREInterface()->CreateInstance(found->second.first, found->second.second));
    // No node holds the object yet, so a fault while it is being filled must delete it here before
    // the error goes on.
    try {
      if (type == "spline")
        FillSpline(static_cast<SplineShape*>(object), description, where);
      else if (type == "obj")
        FillObjMesh(object, description, where);
      else
        for (const auto& [key, value] : description.items())
          if (key != "type") SetParameter(object, key, value, where + "." + key);
    } catch (...) {
      object->DeleteThis();
      throw;
    }
    return object;
  }

  void FillObjMesh(Object* object, const Json& description, const std::string& where) {
    OnlyKeys(description, {"type", "file"}, where);
    if (!description.contains("file") || !description["file"].is_string())
      throw SceneError(where, "needs a \"file\" (a path relative to the scene file)");
    const std::string file = description["file"].get<std::string>();
    // For a scene in /work/scenes, "../obj/rock.obj" becomes /work/obj/rock.obj. The name is made
    // absolute because the object keeps it, and it should not depend on the current directory. A
    // "file" that is already absolute replaces the scene's folder.
    const fs::path full = fs::absolute(fs::path(path).parent_path() / file).lexically_normal();
    // A trial import: the mesh is thrown away and serves only to report a missing or bad file now,
    // at its place in the description. The object itself is given just the name.
    Mesh check;
    std::string why;
    if (!ImportObjFile(full.string(), check, &why)) throw SceneError(where + ".file", "'" + file + "': " + why);
    object->GetParamBlock(0)->SetValue(kObjMeshFileName, 0, HostString(full.string()).c_str());
  }

  static SplineKnot Knot(const Json& value, const std::string& where) {
    // A plain triple is a corner knot. The object form starts from the same corner, and "in" and
    // "out" each replace one handle, so a handle that is not given stays as Corner made it.
    if (value.is_array()) return SplineKnot::Corner(TripleValue(value, where));
    if (!value.is_object()) throw SceneError(where, "expects [x, y, z] or {\"point\", \"in\", \"out\"}, got " + Describe(value));
    OnlyKeys(value, {"point", "in", "out"}, where);
    if (!value.contains("point")) throw SceneError(where, "needs a \"point\"");
    SplineKnot knot = SplineKnot::Corner(TripleValue(value["point"], where + ".point"));
    if (value.contains("in")) knot.in = TripleValue(value["in"], where + ".in");
    if (value.contains("out")) knot.out = TripleValue(value["out"], where + ".out");
    return knot;
  }

  static void FillSpline(SplineShape* shape, const Json& description, const std::string& where) {
    OnlyKeys(description, {"type", "knots", "closed", "splines", "steps"}, where);
    if (description.contains("steps")) {
      const Json& steps = description["steps"];
      // The range is tested on the 64-bit value, before get<int> narrows it below.
      if (!steps.is_number_integer() || steps.get<int64_t>() < 0 || steps.get<int64_t>() > MAX_SPLINE_STEPS)
        throw SceneError(where + ".steps", "expects a whole number from 0 to 100, got " + Describe(steps));
      shape->shape.steps = steps.get<int>();
    }
    // Serves both forms: the description itself when it has "knots", and each entry of "splines".
    // The spline is appended before its knots are read; if one is bad, MakeObject deletes the
    // whole shape, so no half-filled spline remains.
    auto addSpline = [&](const Json& spline, const std::string& at) {
      if (!spline.contains("knots") || !spline["knots"].is_array() || spline["knots"].size() < 2)
        throw SceneError(at, "needs \"knots\", a list of at least two knots");
      Spline3D& added = shape->shape.splines.emplace_back();
      for (size_t k = 0; k < spline["knots"].size(); ++k)
        added.AddKnot(Knot(spline["knots"][k], at + ".knots[" + std::to_string(k) + "]"));
      if (spline.contains("closed")) added.SetClosed(FlagValue(spline["closed"], at + ".closed"));
    };
    // The two are equal when both keys are there or neither is, so this one test refuses both
    // cases.
    if (description.contains("splines") == description.contains("knots"))
      throw SceneError(where, "needs either \"knots\" (one spline) or \"splines\" (a list)");
    if (description.contains("knots")) {
      addSpline(description, where);
      return;
    }
    if (description.contains("closed")) throw SceneError(where + ".closed", "belongs to each of the \"splines\"");
    const Json& splines = description["splines"];
    if (!splines.is_array()) throw SceneError(where + ".splines", "expects a list, got " + Describe(splines));
    for (size_t s = 0; s < splines.size(); ++s) {
      const std::string at = where + ".splines[" + std::to_string(s) + "]";
      if (!splines[s].is_object()) throw SceneError(at, "expects an object, got " + Describe(splines[s]));
      OnlyKeys(splines[s], {"knots", "closed"}, at);
      addSpline(splines[s], at);
    }
  }

  // Second pass: parent, transform relative to it, flags, wire colour, material.
  void PlaceNode(const Json& description, size_t i) {
    const std::string where = Where(i);
    // Each node goes straight to its parent, which may be unplaced yet: no node moves between
    // parents, so placing every node costs the same however many there are.
    INode* node = unplaced[i].release();
    if (parents[i] >= 0)
      made[static_cast<size_t>(parents[i])]->AttachChild(node, FALSE);
    else
      GetCOREInterface()->Scene().AddNode(node);
    node->SetLocalTM(PlacementValue(description, where));
    if (description.contains("keys")) node->SetTransformKeys(TransformKeys(description, where));
    if (description.contains("hidden")) node->Hide(FlagValue(description["hidden"], where + ".hidden") ? TRUE : FALSE);
    if (description.contains("wireColor")) node->SetWireColor(WireColor(description["wireColor"], where + ".wireColor"));
    if (description.contains("material")) node->SetMtl(MakeMaterial(description["material"], where + ".material"));
  }

  // "keys": the node's placement keyed at frames, linear between them: a list of objects with
  // a whole "frame" (ascending) and the "position", "rotation" and "scale" a node takes.
  static std::vector<INode::TransformKey> TransformKeys(const Json& description, const std::string& where) {
    // Keys and a fixed placement exclude each other, so a node's transform has a single source in
    // the file.
    for (const char* key : {"position", "rotation", "scale"})
      if (description.contains(key))
        throw SceneError(where + ".keys", std::string("give \"keys\" or \"") + key + "\", not both");
    const Json& keys = description["keys"];
    if (!keys.is_array() || keys.empty())
      throw SceneError(where + ".keys", "expects a list of keys [{\"frame\", ...}], got " + Describe(keys));
    std::vector<INode::TransformKey> result;
    for (size_t k = 0; k < keys.size(); ++k) {
      const std::string at = where + ".keys[" + std::to_string(k) + "]";
      const Json& key = keys[k];
      if (!key.is_object()) throw SceneError(at, "expects an object, got " + Describe(key));
      OnlyKeys(key, {"frame", "position", "rotation", "scale"}, at);
      if (!key.contains("frame") || !key["frame"].is_number_integer() || key["frame"].get<int64_t>() < -100000 ||
          key["frame"].get<int64_t>() > 100000)
        throw SceneError(at + ".frame", "needs a whole frame number from -100000 to 100000");
      INode::TransformKey value;
      value.time = static_cast<TimeValue>(key["frame"].get<int64_t>()) * GetTicksPerFrame();
      // Equal times are refused as well: frames 0, 10, 10 fail at the third key. SetTransformKeys
      // thus gets strictly rising times, with no zero-length span between two keys.
      if (!result.empty() && value.time <= result.back().time)
        throw SceneError(at + ".frame", "keys go in ascending frames");
      PlacementParts(key, at, value.scale, value.rotation, value.position);
      result.push_back(value);
    }
    return result;
  }

  // Finite numbers can still compose (a scale of 1e30 under another) into transforms a float
  // cannot hold.
  void CheckWorldTransforms() const {
    for (size_t i = 0; i < made.size(); ++i) {
      // A scale of 1e30 under another of 1e30 makes 1e60, while a float ends near 3.4e38. Each
      // node is tested at time 0 and at its own key times, through its parents, which is why all
      // nodes must be attached first.
      bool finite = IsFinite(made[i]->GetNodeTM(0));
      for (const INode::TransformKey& key : made[i]->TransformKeys()) finite = finite && IsFinite(made[i]->GetNodeTM(key.time));
      if (!finite) throw SceneError(Where(i), "the transform, with its parents', does not fit in float numbers");
    }
  }

  static DWORD WireColor(const Json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 3) throw SceneError(where, "expects [r, g, b] bytes, got " + Describe(value));
    DWORD color = 0;
    for (int i = 0; i < 3; ++i) {
      const Json& part = value[static_cast<size_t>(i)];
      if (!part.is_number_integer() || part.get<int64_t>() < 0 || part.get<int64_t>() > 255)
        throw SceneError(where + "[" + std::to_string(i) + "]", "expects a whole number from 0 to 255, got " + Describe(part));
      // [255, 128, 0] gives 255 + 128 * 256 = 33023, or 0x000080ff. The check above keeps each
      // part within its own byte, so the parts cannot spill into one another.
      color |= static_cast<DWORD>(part.get<int>()) << (8 * i);  // COLORREF: red in the low byte
    }
    return color;
  }

  static Mtl* MakeMaterial(const Json& value, const std::string& where) {
    if (!value.is_object()) throw SceneError(where, "expects {\"name\", \"diffuse\"}, got " + Describe(value));
    OnlyKeys(value, {"name", "diffuse", "diffuseMap"}, where);
    auto* material = static_cast<Mtl*>(static_cast<ReferenceTarget*>(
        static_cast<Animatable*>(GetCOREInterface()->CreateInstance(MATERIAL_CLASS_ID, kStandardMtlClassID))));
    // The material belongs to no node until it is returned, so a bad value must delete it here.
    // Name, diffuse and map are each optional and keep the material's own defaults when absent.
    try {
      if (value.contains("name")) {
        if (!value["name"].is_string()) throw SceneError(where + ".name", "expects a string, got " + Describe(value["name"]));
        material->SetName(HostString(value["name"].get<std::string>()));
      }
      if (value.contains("diffuse")) SetParameter(material, "diffuse", value["diffuse"], where + ".diffuse");
      if (value.contains("diffuseMap")) SetParameter(material, "diffuseMap", value["diffuseMap"], where + ".diffuseMap");
    } catch (...) {
      material->DeleteThis();
      throw;
    }
    return material;
  }

  // Last pass: the parameters of objects given by class, which may name any node.
  void FinishNode(const Json& description, size_t i) {
    if (!description.contains("object")) return;
    const Json& object = description["object"];
    // Objects with a "type" were completed in the first pass; only those given by class still wait
    // for their parameters.
    if (object.contains("type") || !object.contains("params")) return;
    // By now every node exists, so a parameter may name one that stands later in the file, or the
    // node itself. Unlike IndexOf, this lookup answers an unknown name with null instead of
    // throwing.
    SetParameters(made[i]->GetObjectRef(), object["params"], Where(i) + ".object.params",
                  [this](const std::string& name) {
                    const auto found = indexByName.find(name);
                    return found == indexByName.end() ? nullptr : made[found->second];
                  });
  }

  void Select(const Json& selection) {
    const std::string where = path + ": selection";
    if (!selection.is_array()) throw SceneError(where, "expects a list of node names, got " + Describe(selection));
    for (size_t i = 0; i < selection.size(); ++i) {
      const std::string at = where + "[" + std::to_string(i) + "]";
      if (!selection[i].is_string()) throw SceneError(at, "expects a node name, got " + Describe(selection[i]));
      // IndexOf throws on an unknown name, with the entry's place in the list; the names before it
      // have been selected by then.
      GetCOREInterface()->SelectNode(made[IndexOf(selection[i].get<std::string>(), at)], 0);
    }
  }

  // Throws rather than returning a marker, so callers can use the result directly as an index into
  // made and parents.
  size_t IndexOf(const std::string& name, const std::string& where) const {
    const auto found = indexByName.find(name);
    if (found == indexByName.end()) throw SceneError(where, "no node is named \"" + name + "\"");
    return found->second;
  }

  std::string path;
  std::vector<std::string> names;  // by index, as far as read
  std::unordered_map<std::string, size_t> indexByName;
  std::vector<long> parents;  // index of the parent, -1 for the root
  std::vector<INode*> made;
  // Nodes not in the scene or under a parent yet; those left when the reading stops go with
  // the reader.
  std::vector<std::unique_ptr<INode>> unplaced;
};

}  // namespace

namespace {

bool ReadSceneText(const std::string& text, const std::string& path, std::string& error) {
  try {
    // A SceneError already begins with the path, so its text is taken as it is; the JSON library's
    // and the memory errors know no file, so the path is put in front of them.
    SceneReader(path).Read(text);
    return true;
  } catch (const SceneError& e) {
    error = e.what();
  } catch (const Json::exception& e) {
    error = path + ": " + e.what();
  } catch (const std::bad_alloc&) {
    error = path + ": out of memory";
  }
  return false;
}

}  // namespace

bool ReadSceneFile(const std::string& path, std::string& error) {
  std::string text, reason;
  // A file that cannot be read and a description that cannot be used both leave their reason in
  // error and go on to the same log entry; only success returns early.
  if (ReadRegularFile(path, kMaxSceneDescriptionBytes, text, reason)) {
    if (ReadSceneText(text, path, error)) return true;
  } else {
    error = path + ": " + reason;
  }
  // The text goes in as an argument to "%s", since it can quote names from the file, and a percent
  // sign in one must not be read as a format.
  GetCOREInterface()->Log()->HostEntry(SYSLOG_ERROR, FALSE, "Scene Description", "%s", error.c_str());
  return false;
}
