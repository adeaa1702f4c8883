// The host's mental ray scene translation: render start, nodes, meshes, materials and maps.
#include "host/mental_ray_scene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "host/imrshader_translation.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/mtl.h"
#include "host/scene_graph.h"
#include "host/triobj.h"
#include "mr/renderer.h"
#include "mr/shader.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTitle = "mental ray";
// Maps whose parameters hold maps that hold them again are cut off at this depth.
constexpr int kMaxMapNesting = 32;

// The arguments go on to a printf-style format, so callers pass strings as c_str() and match each
// %s themselves.
template <typename... Args>
void LogError(const char* format, Args... args) {
  GetCOREInterface()->Log()->HostEntry(SYSLOG_ERROR, FALSE, kLogTitle, format, args...);
}
template <typename... Args>
void LogWarning(const char* format, Args... args) {
  GetCOREInterface()->Log()->HostEntry(SYSLOG_WARN, FALSE, kLogTitle, format, args...);
}

// Copies the text, because callers pass temporaries such as Utf8String(...) that end with the
// statement. The copy is handed to the API and not released here.
char* Owned(const std::string& text) { return mi_mem_int_strdup(text.c_str()); }

// The shader casts its raw parameter pointer to this struct, so the field must keep the type and
// position that SetUp declares for "diffuse".
struct HostDiffuseParameters {
  miColor diffuse;
};

// The host's material shader: the diffuse colour (or what is connected to it), opaque.
miBoolean HostDiffuse(void* result, miState* state, void* parameters) {
  // Evaluating instead of reading the field is what makes a connected map work: DiffuseCall may
  // attach a shader to this parameter, and then the colour comes from that shader's result.
  const miColor* diffuse = mi_eval_color(state, &static_cast<HostDiffuseParameters*>(parameters)->diffuse);
  *static_cast<miColor*>(result) = miColor{diffuse->r, diffuse->g, diffuse->b, 1.0f};
  return miTRUE;
}

// The host maps that host_map shaders evaluate this frame, by index. Written on the host's
// thread while a frame is translated, only read while it renders.
std::vector<Texmap*>& HostMaps() {
  // A host_map shader stores only a position in this list. Entries must therefore not be moved or
  // removed while the frame's shaders exist; SetUp empties the list together with the database.
  static std::vector<Texmap*> maps;
  return maps;
}
TimeValue& HostMapTime() {
  // Shader calls have no access to the Frame, so TranslateFrame leaves its time here for CurTime
  // to read during rendering.
  static TimeValue t = 0;
  return t;
}

// The hit of a shader call as the host's maps see it.
class StateShadeContext : public ShadeContext {
 public:
  // Keeps a reference to the renderer's state, so the context must not outlive the shader call
  // that made it.
  explicit StateShadeContext(const miState& state) : state(state) {}
  TimeValue CurTime() override { return HostMapTime(); }
  Point3 P() override { return Point3(state.point.x, state.point.y, state.point.z); }
  Point3 Normal() override { return Point3(state.normal.x, state.normal.y, state.normal.z); }
  Point3 UVW(int) override { return Point3(state.tex.x, state.tex.y, state.tex.z); }

 private:
  const miState& state;
};

// Laid out like the single integer parameter "map" that SetUp declares; the value is an index into
// HostMaps().
struct HostMapParameters {
  miInteger map;
};

// The host's shader of a host map that has no mental ray translation of its own: the map's
// colour at the hit.
miBoolean HostMap(void* result, miState* state, void* parameters) {
  const miInteger index = *mi_eval_integer(state, &static_cast<HostMapParameters*>(parameters)->map);
  if (state == nullptr || index < 0 || static_cast<size_t>(index) >= HostMaps().size()) return miFALSE;
  StateShadeContext sc(*state);
  // This runs while the frame renders, possibly on several threads. It relies on HostMapShader
  // having called Update and LoadMapFiles beforehand. The map's own alpha is dropped and the
  // result is opaque.
  const AColor colour = HostMaps()[static_cast<size_t>(index)]->EvalColor(sc);
  *static_cast<miColor*>(result) = miColor{colour.r, colour.g, colour.b, 1.0f};
  return miTRUE;
}

// Declares a host shader of one parameter, with a colour result.
bool DeclareHostShader(const char* name, miParam_type type, const char* parameter) {
  // The parameter and the result are built first because mi_api_funcdecl_begin takes both. False
  // means that the declaration was refused, and the caller then leaves the name out of
  // declaredNames.
  miParameter* declared = mi_api_parameter_decl(type, Owned(parameter), 0);
  miParameter* result = mi_api_parameter_decl(miTYPE_COLOR, Owned("result"), 0);
  miFunction_decl* declaration = mi_api_funcdecl_begin(result, Owned(name), declared);
  if (declaration == nullptr) return false;
  declaration->version = 1;
  return mi_api_funcdecl_end() != 0;
}

// Loads the files of a map and of its sub-maps before rendering.
void LoadMapFiles(MtlBase* map, TimeValue t, int depth = 0) {
  // Empty sub-map slots arrive here as null. The depth limit ends the walk when maps refer back to
  // themselves.
  if (map == nullptr || depth > 64) return;
  // Only the texture-map super class has LoadMapFiles, so the test is what makes the cast valid.
  // Any other MtlBase is just walked for its sub-maps.
  if (map->SuperClassID() == TEXMAP_CLASS_ID) static_cast<Texmap*>(map)->LoadMapFiles(t);
  for (int i = 0; i < map->NumSubTexmaps(); ++i) LoadMapFiles(map->GetSubTexmap(i), t, depth + 1);
}

// Files of a folder with the extension (lower case compared), in name order.
std::vector<fs::path> FilesOf(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> files;
  std::error_code error;
  // With the error_code overloads a missing or unreadable folder ends the loop instead of
  // throwing, so the caller gets an empty list.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string found = it->path().extension().string();
    std::transform(found.begin(), found.end(), found.begin(), [](unsigned char c) { return std::tolower(c); });
    if (found == extension && it->is_regular_file(error)) files.push_back(it->path());
  }
  // Directory iteration has no defined order; sorting makes libraries link and declarations load
  // in the same order on every run.
  std::sort(files.begin(), files.end());
  return files;
}

// The matrix of a host transform (rows: axes, then translation).
void ToMatrix(const Matrix3& tm, miMatrix matrix) {
  // The loop writes three values per row, so the fourth column keeps the identity's 0, 0, 0, 1.
  // The translation, row 3, lands in elements 12 to 14.
  mi_matrix_ident(matrix);
  for (int row = 0; row < 4; ++row) {
    const Point3 p = tm.GetRow(row);
    matrix[row * 4] = p.x;
    matrix[row * 4 + 1] = p.y;
    matrix[row * 4 + 2] = p.z;
  }
}

bool Finite(const miMatrix matrix) {
  for (int i = 0; i < 16; ++i)
    if (!std::isfinite(matrix[i])) return false;
  return true;
}

}  // namespace

// One frame's translation: the shaders made so far, by what they were made of.
struct MentalRayScene::Frame {
  TimeValue t = 0;
  MentalRayTranslator translator;
  // Null is a valid key: it stands for an empty material slot and maps to the shared default
  // shader.
  std::map<Mtl*, miTag> materials;
  std::map<Texmap*, std::string> maps;  // "" for a map that makes no shader
  std::set<std::string> shaderNames;
  std::set<std::string> declared;  // declarations known to mental ray
  MentalRayFrameCounts* counts = nullptr;

  // A name for a new shader, unlike those given before.
  std::string UniqueName(const std::string& base) {
    // The first user of a name gets it unchanged and later ones get a number: "wood", then "wood
    // #2", then "wood #3".
    std::string name = base;
    for (int n = 2; shaderNames.contains(name); ++n) name = base + " #" + std::to_string(n);
    shaderNames.insert(name);
    return name;
  }

  // The shader of a map, by name; "" (logged) when the map has none.
  std::string MapShader(Texmap* map, int depth) {
    if (map == nullptr) return {};
    if (auto found = maps.find(map); found != maps.end()) return found->second;
    // If A holds B and B holds A, translating B finds this empty entry for A and leaves that
    // parameter unset, which ends the recursion. The entry also stays when a later step fails, so
    // a failing map is neither tried nor logged again in this frame.
    maps[map] = "";  // a map met again while it is translated makes no shader
    const std::string mapName = Utf8String(map->GetFullName());
    if (depth >= kMaxMapNesting) {
      LogError("map \"%s\" holds maps nested too deeply; it is left out", mapName.c_str());
      return {};
    }
    Interval valid = FOREVER;
    imrShader* shader = translator.Translate(*map, t, valid);
    // Without a translation, or with one that has no parameter block to read values from, the map
    // is evaluated by the host itself.
    if (shader == nullptr || shader->GetParametersParamBlock() == nullptr) return HostMapShader(map);
    // The shader's name begins with its declaration's name, up to the first space.
    std::string declaration = Utf8String(shader->GetName());
    // "noise #2" becomes "noise". A name without a space is kept whole, because find then answers
    // npos and substr takes everything.
    declaration = declaration.substr(0, declaration.find(' '));
    // Call comes back here for the maps held by the parameter block, one level deeper, so
    // sub-shaders are named and stored before this one.
    const miTag function = Call(declaration, *shader->GetParametersParamBlock(), depth);
    if (function == 0) {
      LogError("the shader of map \"%s\" could not be made; the map is left out", mapName.c_str());
      return {};
    }
    std::string name = UniqueName(Utf8String(shader->GetName()));
    mi_api_shader_add(Owned(name), function);
    return maps[map] = name;
  }

  // A map without a translation of its own: the host's map shader evaluates it.
  std::string HostMapShader(Texmap* map) {
    Interval valid = FOREVER;
    // Update must come before LoadMapFiles, and both must be done now: EvalColor only reads what
    // they wrote.
    map->Update(t, valid);
    LoadMapFiles(map, t);
    // The index is the position the map will get from push_back below. With two maps in the list
    // it is 2. The map is added only once the call has succeeded, so a refused call leaves no
    // unused entry.
    miInteger index = static_cast<miInteger>(HostMaps().size());
    if (!mi_api_function_call(Owned(kHostMapShader))) return {};
    mi_api_parameter_name(Owned("map"));
    mi_api_parameter_value(miTYPE_INTEGER, &index, nullptr, nullptr);
    const miTag function = mi_api_function_call_end(0);
    if (function == 0) return {};
    HostMaps().push_back(map);
    std::string name = UniqueName(std::string(kHostMapShader) + " " + Utf8String(map->GetFullName()));
    mi_api_shader_add(Owned(name), function);
    return maps[map] = name;
  }

  // A call of the declaration with the values of a parameter block (ids are the positions of
  // the declaration's parameters) at t; maps in it are translated first. 0 when the call is
  // refused.
  miTag Call(const std::string& declaration, IParamBlock2& block, int depth) {
    // Checked before anything is opened or translated, so an unknown shader costs one log entry
    // and leaves no half-built call.
    if (!declared.contains(declaration)) {
      LogError("no declaration file declares the shader \"%s\"", declaration.c_str());
      return 0;
    }
    // The sub-maps are translated in a pass of their own, because each builds a function call
    // itself. Doing that after mi_api_function_call below would mix its parameters into the call
    // that is still open.
    std::map<Texmap*, std::string> subShaders;
    for (int i = 0; i < block.NumParams(); ++i) {
      const ParamID id = block.IndextoID(i);
      const ParamDef* def = block.GetDesc()->GetParamDef(id);
      if (def == nullptr || BaseType(def->type) != TYPE_TEXMAP) continue;
      // A table contributes each of its elements; any other parameter is treated as a table of
      // one, read at index 0.
      const int count = IsTableType(def->type) ? block.Count(id) : 1;
      for (int k = 0; k < count; ++k)
        if (Texmap* sub = block.GetTexmap(id, t, k)) subShaders[sub] = MapShader(sub, depth + 1);
    }
    if (!mi_api_function_call(Owned(declaration))) return 0;
    for (int i = 0; i < block.NumParams(); ++i) {
      const ParamID id = block.IndextoID(i);
      const ParamDef* def = block.GetDesc()->GetParamDef(id);
      if (def == nullptr || def->internalName == nullptr) continue;
      const ParamType2 type = BaseType(def->type);
      const int count = IsTableType(def->type) ? block.Count(id) : 1;
      // An empty table has no value to write, so its parameter is not named either.
      if (IsTableType(def->type) && count == 0) continue;
      // A parameter whose name is refused is passed over, and the remaining ones are still
      // written.
      if (!mi_api_parameter_name(Owned(Utf8String(def->internalName)))) continue;
      for (int k = 0; k < count; ++k) WriteValue(block, id, type, k, subShaders);
    }
    return mi_api_function_call_end(0);
  }

  // Writes element k to the parameter named last, so mi_api_parameter_name must come directly
  // before the first element. Calling it again for k = 1, 2 and so on supplies the rest of a
  // table.
  void WriteValue(IParamBlock2& block, ParamID id, ParamType2 type, int k,
                  const std::map<Texmap*, std::string>& subShaders) {
    switch (type) {
      case TYPE_INT: {
        int value = block.GetInt(id, t, k);
        mi_api_parameter_value(miTYPE_INTEGER, &value, nullptr, nullptr);
        return;
      }
      case TYPE_BOOL: {
        miBoolean value = block.GetInt(id, t, k) != 0 ? miTRUE : miFALSE;
        mi_api_parameter_value(miTYPE_BOOLEAN, &value, nullptr, nullptr);
        return;
      }
      // All four types are read as floats and passed on unchanged; no unit is converted here.
      case TYPE_FLOAT:
      case TYPE_ANGLE:
      case TYPE_PCNT_FRAC:
      case TYPE_WORLD: {
        miScalar value = block.GetFloat(id, t, k);
        mi_api_parameter_value(miTYPE_SCALAR, &value, nullptr, nullptr);
        return;
      }
      case TYPE_RGBA: {
        const Color c = block.GetColor(id, t, k);
        miColor value{c.r, c.g, c.b, 1.0f};
        mi_api_parameter_value(miTYPE_COLOR, &value, nullptr, nullptr);
        return;
      }
      case TYPE_POINT3: {
        const Point3 p = block.GetPoint3(id, t, k);
        miVector value{p.x, p.y, p.z};
        mi_api_parameter_value(miTYPE_VECTOR, &value, nullptr, nullptr);
        return;
      }
      case TYPE_STRING: {
        const MCHAR* text = block.GetStr(id, t, k);
        mi_api_parameter_value(miTYPE_STRING, Owned(Utf8String(text)), nullptr, nullptr);
        return;
      }
      case TYPE_TEXMAP: {
        // A parameter without a map, or with one that makes no shader, is left unset.
        Texmap* map = block.GetTexmap(id, t, k);
        auto found = map ? subShaders.find(map) : subShaders.end();
        if (found != subShaders.end() && !found->second.empty())
          mi_api_parameter_value(miTYPE_SHADER, Owned(found->second), nullptr, nullptr);
        return;
      }
      default:
        return;
    }
  }

  // The material shader of a material (null: mid grey).
  miTag MaterialShader(Mtl* material) {
    // A material used by several nodes or slots is translated and counted once per frame. A failed
    // result, 0, is remembered as well.
    if (auto found = materials.find(material); found != materials.end()) return found->second;
    miTag function = 0;
    std::string name = material ? Utf8String(material->GetName()) : std::string("default");
    if (material != nullptr) {
      Interval valid = FOREVER;
      // Brings the material to the frame's time before the translator or DiffuseShader reads it.
      material->Update(t, valid);
      if (imrShader* shader = translator.Translate(*material, t, valid); shader && shader->GetParametersParamBlock()) {
        std::string declaration = Utf8String(shader->GetName());
        declaration = declaration.substr(0, declaration.find(' '));
        function = Call(declaration, *shader->GetParametersParamBlock(), 0);
        if (function == 0) LogError("the shader of material \"%s\" could not be made; it renders grey", name.c_str());
      }
    }
    // Reached for a null material, for one without a translation and for one whose call was
    // refused.
    if (function == 0) function = DiffuseShader(material);
    if (function != 0) {
      mi_api_shader_add(Owned(UniqueName("material " + name)), function);
      ++counts->materials;
    }
    return materials[material] = function;
  }

  miTag DiffuseShader(Mtl* material) {
    // Parameter block 0 and sub-map 0 are read as the diffuse colour and diffuse map only for the
    // standard material, since another class may lay them out differently. Others give GetDiffuse
    // and no map.
    const bool standard = material && material->ClassID() == kStandardMtlClassID;
    Color colour = material ? material->GetDiffuse() : Color(0.5f, 0.5f, 0.5f);
    if (standard && material->GetParamBlock(0)) colour = material->GetParamBlock(0)->GetColor(kStandardMtlDiffuse, t);
    Texmap* map = standard && material->NumSubTexmaps() > 0 ? material->GetSubTexmap(0) : nullptr;
    // Must finish before DiffuseCall opens its own call. A null map gives an empty name, which
    // leaves the plain colour in place.
    const std::string mapShader = MapShader(map, 0);
    return DiffuseCall(colour, mapShader);
  }

  miTag DiffuseCall(const Color& colour, const std::string& mapShader) {
    if (!mi_api_function_call(Owned(kHostDiffuseShader))) return 0;
    mi_api_parameter_name(Owned("diffuse"));
    miColor value{colour.r, colour.g, colour.b, 1.0f};
    mi_api_parameter_value(miTYPE_COLOR, &value, nullptr, nullptr);
    // The colour is written first and the map's shader is then connected to the same parameter,
    // which is still the one named last.
    if (!mapShader.empty()) mi_api_parameter_shader(Owned(mapShader));
    return mi_api_function_call_end(0);
  }

  // The node's material list: its material's slots, or the material alone, or without a
  // material the node's wire colour.
  miTag MaterialList(INode* node, int& size) {
    size = 0;
    Mtl* material = node->GetMtl();
    std::vector<miTag> tags;
    if (material == nullptr) {
      const DWORD c = node->GetWireColor();
      // Red is in the low byte: 0x00FF8000 gives red 0, green 128 / 255, about 0.5, and blue 1.
      const Color colour((c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f);
      const miTag wire = DiffuseCall(colour, {});
      if (wire == 0) return 0;
      mi_api_shader_add(Owned(UniqueName("wire colour of " + Utf8String(node->GetName()))), wire);
      tags.push_back(wire);
    } else if (material->NumSubMtls() > 0)
      for (int i = 0; i < material->NumSubMtls(); ++i) tags.push_back(MaterialShader(material->GetSubMtl(i)));
    else
      tags.push_back(MaterialShader(material));
    // Each slot yields one entry, an empty slot included, so positions in the list match the slot
    // numbers that WriteMesh picks by material id.
    size = static_cast<int>(tags.size());
    return mi_api_taglist(tags.data(), size);
  }
};

MentalRayScene::MentalRayScene() = default;
MentalRayScene::~MentalRayScene() = default;

// The root is kept because TranslateFrame runs SetUp again for each further frame.
void MentalRayScene::BeginRender(const std::string& hostRoot) {
  root = hostRoot;
  SetUp();
}

// Brings the renderer back to a known start: an empty database, the two host shaders, then the
// linked libraries and declaration files from the autoload folder. Whatever is declared here must
// be declared again after every reset, which is why the whole sequence is repeated for each later
// frame.
void MentalRayScene::SetUp() {
  mr::ResetDatabase();
  messagesLogged = 0;
  translated = false;
  declarations.clear();
  declaredNames.clear();

  // The old indexes belonged to shader calls that the database reset has just discarded.
  HostMaps().clear();
  mr::RegisterShader(kHostDiffuseShader, &HostDiffuse);
  mr::RegisterShader(kHostMapShader, &HostMap);
  if (DeclareHostShader(kHostDiffuseShader, miTYPE_COLOR, "diffuse")) declaredNames.push_back(kHostDiffuseShader);
  if (DeclareHostShader(kHostMapShader, miTYPE_INTEGER, "map")) declaredNames.push_back(kHostMapShader);

  const fs::path autoload = MentalRayAutoloadFolder(root);
  std::error_code error;
  if (!fs::is_directory(autoload, error)) {
    LogWarning("no shader autoload folder \"%s\": only the host's own shaders are known", autoload.string().c_str());
    // The host's own shaders are already declared at this point, so rendering can go on. Renderer
    // messages not logged here are picked up at the end of TranslateFrame.
    return;
  }
  for (const fs::path& library : FilesOf(autoload / "shaders", ".dll"))
    if (!mr::LinkLibrary(library.string()))
      LogError("cannot link the shader library \"%s\"; its shaders are not available", library.string().c_str());
  for (const fs::path& file : FilesOf(autoload / "include", ".mi")) {
    std::vector<mr::ShaderDeclaration> read;
    std::string reason;
    const bool whole = mr::ReadDeclarationFile(file.string(), read, reason);
    // A file that fails part of the way is logged, but the declarations that were read from it are
    // still used.
    if (!whole) LogError("declaration file: %s", reason.c_str());
    for (mr::ShaderDeclaration& declaration : read) {
      if (mr::Declare(declaration) == 0) {
        LogError("cannot declare the shader \"%s\" of \"%s\"", declaration.name.c_str(), file.string().c_str());
        continue;
      }
      // The name is copied before the next line moves the declaration away.
      declaredNames.push_back(declaration.name);
      declarations.push_back(std::move(declaration));
    }
  }
  LogRendererMessages();
}

void MentalRayScene::TranslateFrame(TimeValue t) {
  // The first frame uses the set-up made by BeginRender; each later one starts from a fresh
  // database, so nothing of the previous frame remains in it.
  if (translated) SetUp();
  translated = true;
  counts = {};

  Frame frame;
  frame.t = t;
  HostMapTime() = t;
  frame.counts = &counts;
  frame.declared.insert(declaredNames.begin(), declaredNames.end());
  for (const mr::ShaderDeclaration& declaration : declarations) {
    MrShaderDeclaration forHost{HostString(declaration.name), {}};
    // One parameter without a host type keeps the whole declaration from the translator; the
    // TYPE_INT filled in for it is then never used. The name is still in frame.declared, so Call
    // can use the shader directly, for example for a geometry shader.
    bool complete = true;
    for (const mr::DeclaredParam& parameter : declaration.parameters) {
      const std::optional<ParamType2> type = MentalRayParamType(parameter);
      complete = complete && type.has_value();
      forHost.parameters.push_back({HostString(parameter.name), type.value_or(TYPE_INT)});
    }
    // The translator's shaders keep their declarations' names while the frame lasts.
    if (complete) frame.translator.Declare(forHost);
  }

  Interface* core = GetCOREInterface();
  const bool renderHidden = core->GetRendHidden() != FALSE;
  core->Scene().ForEachNode([&](INode* node) {
    // The render-hidden setting only lifts the hidden test; a node that is not renderable stays
    // out either way.
    if (node->Renderable() && (!node->IsHidden(0, TRUE) || renderHidden)) TranslateNode(frame, node);
  });
  LogRendererMessages();
}

void MentalRayScene::TranslateNode(Frame& frame, INode* node) {
  Object* object = node->EvalWorldState(frame.t).obj;
  if (object == nullptr) return;
  auto* geometryShader =
      dynamic_cast<imrGeomShaderTranslation*>(object->GetInterface(MR_GEOM_SHADER_TRANSLATION_ID));
  // A geometry shader takes precedence over a mesh. Objects that offer neither, such as lights or
  // cameras, return below without a message and are not counted as skipped.
  const bool mesh = geometryShader == nullptr && object->SuperClassID() == GEOMOBJECT_CLASS_ID &&
                    object->CanConvertToType(triObjectClassID);
  if (geometryShader == nullptr && !mesh) return;

  const std::string nodeName = Utf8String(node->GetName());
  miMatrix tm, inverse;
  ToMatrix(node->GetObjTMAfterWSM(frame.t), tm);
  // The instance needs both matrices. A node scaled to zero along one axis, for instance, has no
  // inverse.
  if (!Finite(tm) || !mi_matrix_invert(inverse, tm)) {
    LogError("node \"%s\" has a transform that cannot be inverted; it is left out", nodeName.c_str());
    ++counts.skipped;
    return;
  }

  miTag item = 0;
  int materialCount = 0;
  miTag materialList = 0;
  if (geometryShader != nullptr) {
    Texmap* wrapper = geometryShader->GetGeomShader();
    // The name and the block are taken from the wrapper, so they are used only before its
    // DeleteThis below.
    const MCHAR* declaration = wrapper ? WrappedShaderName(wrapper) : nullptr;
    IParamBlock2* block = wrapper ? wrapper->GetParamBlock(0) : nullptr;
    if (wrapper == nullptr)
      LogError("the object of node \"%s\" gives no geometry shader; the node is left out", nodeName.c_str());
    else if (declaration == nullptr || block == nullptr)
      LogError("the geometry shader of node \"%s\" is no shader wrapper; the node is left out", nodeName.c_str());
    else if ((item = frame.Call(Utf8String(declaration), *block, 0)) == 0)
      LogError("the geometry shader \"%s\" of node \"%s\" could not be called; the node is left out",
               Utf8String(declaration).c_str(), nodeName.c_str());
    // The translator owns the wrapper it was given.
    if (wrapper != nullptr) wrapper->DeleteThis();
    // Each of the failures above has logged its own reason and left item at 0; they are counted
    // together here.
    if (item == 0) {
      ++counts.skipped;
      return;
    }
    materialList = frame.MaterialList(node, materialCount);
    ++counts.geometryShaders;
  } else {
    // Made before the mesh, because the polygons carry material tags and building shaders inside
    // an open object would interleave the two.
    materialList = frame.MaterialList(node, materialCount);
    auto* tri = static_cast<TriObject*>(object->ConvertToType(frame.t, triObjectClassID));
    if (tri == nullptr) return;
    const Mesh& source = tri->GetMesh();
    std::vector<miTag> materials;
    if (materialList != 0)
      for (const miTag tag : mr::TagListOf(materialList)) materials.push_back(tag);
    item = WriteMesh(source, materials);
    // ConvertToType may answer the object itself, which is not ours to delete. A separate result
    // is deleted only now, because source refers to the mesh inside it.
    if (tri != object) tri->DeleteThis();
    if (item == 0) return;  // no faces: nothing to render
    ++counts.objects;
  }

  miInstance* instance = mi_api_instance_begin(Owned(Utf8String(node->GetName())));
  if (instance == nullptr) {
    ++counts.skipped;
    return;
  }
  std::copy(tm, tm + 16, instance->tm);
  std::copy(inverse, inverse + 16, instance->inv_tm);
  instance->material = materialList;
  if (mi_api_instance_end(nullptr, item, 0) == 0) ++counts.skipped;
}

// Writes positions first and texture coordinates after them into one vector list, then three
// vertices per face, then the polygons. Later steps refer to earlier ones by index, so this order
// and the offsets must stay in step. Answers 0 when no usable face remains.
miTag MentalRayScene::WriteMesh(const Mesh& mesh, const std::vector<miTag>& materials) {
  const int numVerts = mesh.getNumVerts();
  // Channel 1 is the second map channel, so the mesh needs more than one before it can be asked
  // about.
  const bool uvs = mesh.getNumMaps() > 1 && mesh.mapSupport(1) && mesh.getNumMapVerts(1) > 0;
  const int numUvs = uvs ? mesh.getNumMapVerts(1) : 0;
  std::vector<int> faces;  // the faces whose corners are all vertices of the mesh
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    const Face& face = mesh.faces()[f];
    bool valid = true;
    for (int k = 0; k < 3; ++k) valid = valid && face.getVert(k) < static_cast<DWORD>(numVerts);
    if (valid) faces.push_back(f);
  }
  // Leaving before mi_api_object_begin means that no object is left open.
  if (faces.empty()) return 0;

  miObject* object = mi_api_object_begin(nullptr);
  if (object == nullptr) return 0;
  object->visible = 1;
  object->shadow = 1;
  mi_api_basis_list_clear();
  mi_api_object_group_begin(0.0);
  for (int v = 0; v < numVerts; ++v) {
    const Point3& p = mesh.getVert(v);
    const miVector vector{p.x, p.y, p.z};
    mi_api_vector_xyz_add(&vector);
  }
  for (int v = 0; v < numUvs; ++v) {
    const UVVert& uv = mesh.mapVerts(1)[v];
    const miVector vector{uv.x, uv.y, uv.z};
    mi_api_vector_xyz_add(&vector);
  }
  const TVFace* uvFaces = uvs ? mesh.mapFaces(1) : nullptr;
  // Corners are not shared between faces, so two faces meeting at a position can have different
  // texture coordinates there. The coordinates follow the positions: with 8 mesh vertices,
  // coordinate 3 is vector 11. A corner whose coordinate index is out of range gets none.
  for (const int f : faces)
    for (int k = 0; k < 3; ++k) {
      mi_api_vertex_add(static_cast<int>(mesh.faces()[f].getVert(k)));
      if (uvFaces != nullptr && uvFaces[f].getTVert(k) < static_cast<DWORD>(numUvs))
        mi_api_vertex_tex_add(numVerts + static_cast<int>(uvFaces[f].getTVert(k)), -1, -1);
    }
  // Here i counts the kept faces, not the mesh's faces. If faces 0 and 2 are kept, face 2 has i =
  // 1 and uses vertices 3, 4 and 5.
  for (size_t i = 0; i < faces.size(); ++i) {
    const MtlID id = mesh.faces()[faces[i]].getMatID();
    // Ids beyond the list wrap around: with three materials, id 4 takes entry 1. The empty check
    // also prevents a division by zero.
    mi_api_poly_begin_tag(1, materials.empty() ? miNULLTAG : materials[id % materials.size()]);
    for (int k = 0; k < 3; ++k) mi_api_poly_index_add(static_cast<int>(3 * i) + k);
    mi_api_poly_end();
  }
  mi_api_object_group_end();
  return mi_api_object_end();
}

void MentalRayScene::LogRendererMessages() {
  const std::vector<mr::Message> messages = mr::Messages();
  // The renderer hands over its whole list each time, so messagesLogged marks where the unread
  // part starts. Messages of other severities are passed over but still count as handled.
  for (size_t i = messagesLogged; i < messages.size(); ++i) {
    const mr::Message& message = messages[i];
    // The text goes through "%s" because a message may itself contain percent signs.
    if (message.severity == mr::Severity::Error)
      LogError("%s", message.text.c_str());
    else if (message.severity == mr::Severity::Warning)
      LogWarning("%s", message.text.c_str());
  }
  messagesLogged = messages.size();
}
