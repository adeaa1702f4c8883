#pragma once
// The renderer's scene database: tagged records under one lock, the name table, renderer-owned
// strings, messages and the call log.
#include <cstdarg>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "mr/renderer.h"
#include "mr/shader.h"

#define MR_EXPORT extern "C" __attribute__((visibility("default")))

// A declared parameter while a declaration is being built.
struct miParameter {
  miParam_type type = miTYPE_INTEGER;
  std::string name;
  bool array = false;
  miParameter* next = nullptr;
};

// What mi_eval finds through miState::shader: the function record being called.
struct miFunction {
  miTag tag = 0;
};

namespace mr::internal {

struct DeclaredParameter {
  miParam_type type;
  std::string name;
  bool array;
  size_t offset = 0;  // of the value (of the first-index word for an array) in the block
};

struct Record {
  RecordType type = RecordType::None;
  std::unique_ptr<unsigned char[]> bytes;
  size_t size = 0;
  int pins = 0;
  std::string name;
  // Object: its geometry.
  Geometry geometry;
  // Render-time instance: the scene instance it copies.
  miTag sceneInstance = 0;
  // Function declaration.
  miParam_type resultType = miTYPE_INTEGER;
  std::vector<DeclaredParameter> parameters;
  size_t blockSize = 0;
  // Function: its declaration, its parameters' connections by byte offset, the code.
  miTag declaration = 0;
  std::map<size_t, miTag> connections;
  miFunction handle;
  miShaderFunction code = nullptr;
};

struct Database {
  std::recursive_mutex mutex;
  std::unordered_map<miTag, std::unique_ptr<Record>> records;
  std::unordered_map<std::string, miTag> names;
  miTag nextTag = 1;
  std::set<const char*> ownedStrings;
  std::vector<std::unique_ptr<miParameter>> parameters;
  std::vector<Message> messages;
  std::vector<std::string> callLog;
  bool logging = false;
  std::map<std::string, miShaderFunction> registered;
  std::vector<HMODULE> libraries;
  // What the built-in geometry shaders made, by function: an object, or 0 for a failure.
  std::map<miTag, miTag> builtInResults;
};

Database& Db();
// Under the database's lock:
Record& NewRecord(RecordType type, size_t size);
Record* Find(miTag tag);
Record* FindOf(miTag tag, RecordType type);
miTag TagOf(const Record& record);
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Report(Severity severity, const char* format, va_list args);
// A builder's string argument: copied out, and freed when it was a renderer-owned copy. The
// call log shows the text, marked when it was not renderer-owned.
std::string TakeString(const char* text);
std::string Shown(const char* text);  // for the call log, without taking it over
size_t ParameterSize(miParam_type type);
bool IsTagType(miParam_type type);

// The code of a shader built into the renderer ("mip_binaryproxy"), null for any other name.
miShaderFunction BuiltInShader(const std::string& name);

// Clears the builders' open state (ResetDatabase).
void ResetGeometryBuilders();
void ResetFunctionBuilders();

}  // namespace mr::internal
