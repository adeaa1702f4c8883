#pragma once
// The stand-in renderer's own side: what the host's translator, the frame renderer and the
// tests use besides the shader interface. Not part of what a shader library sees.
#include <string>
#include <vector>

#include "mr/shader.h"

namespace mr {

// The scene database starts empty: no records, names, messages, call log or linked libraries.
// The builders keep one open state for the whole renderer: geometry shaders that build are
// called one at a time.
void ResetDatabase();

// Messages of the renderer (a builder called out of order, an unknown tag...).
enum class Severity { Info, Warning, Error };
struct Message {
  Severity severity;
  std::string text;
};
std::vector<Message> Messages();
void mi_info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void mi_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void mi_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The call log (a testing hook, off until switched on): one line per mi_ call, the function's
// name and its arguments, e.g. "mi_api_vertex_add 3". A string argument that was not a
// renderer-owned copy is marked " (not owned)". Parameter evaluation and the matrix functions
// are not logged.
void SetCallLogging(bool on);
std::vector<std::string> CallLog();
void ClearCallLog();

// Records.
enum class RecordType { None, Object, Instance, TagList, String, FunctionDecl, Function };
RecordType TypeOf(miTag tag);
int PinCount(miTag tag);
size_t LiveStrings();  // renderer-owned copies not yet taken over or released

struct Vertex {
  int vector = -1;
  int normal = -1;
  std::vector<int> textures;  // vector indices
};
struct Polygon {
  int type = 0;
  miTag material = 0;
  std::vector<int> vertices;
};
struct Geometry {
  std::vector<miVector> vectors;
  std::vector<Vertex> vertices;
  std::vector<Polygon> polygons;
  double merge = 0.0;
};
// The geometry of an ended object, null for any other tag.
const Geometry* ObjectGeometry(miTag object);
std::vector<miTag> TagListOf(miTag list);  // a tag list's tags (a geometry shader's result)

// Shaders: a function record's declaration name; the functions behind declaration names come
// from registered functions first, then from the renderer's built-in shaders
// ("mip_binaryproxy", see mr/binary_proxy.h; declared by whoever calls it, as from a
// declaration file), then from linked shader libraries in the order linked.
std::string FunctionName(miTag function);
void RegisterShader(const std::string& name, miShaderFunction function);
// Loads a shader library and hands it the renderer's module handle through its
// miSetModuleHandle. False (with an error message) when it cannot be loaded or lacks that entry.
bool LinkLibrary(const std::string& path);

// A render-time copy of a scene instance, as the frame renderer makes one per placement:
// mi_query(miQ_SCENE_INSTANCE) of it answers the scene instance.
miTag MakeRenderInstance(miTag sceneInstance);

}  // namespace mr
