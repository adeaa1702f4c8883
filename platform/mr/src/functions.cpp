// Function declarations, function calls (shader instances with their parameter values and
// connections), the shader table and the calling of shaders with parameter evaluation.
//
// The parameter block of a function follows its declaration in order, every value 4-byte
// aligned: booleans, integers and scalars 4 bytes, tags (strings, shaders, geometry, textures,
// lights, materials) 4 bytes, colours 16, vectors 12, transforms 64. An array parameter is its
// first index (int), its count (int) and one element; the elements follow the fixed part of the
// block, and element j is at name[first index + j].
#include <dlfcn.h>

#include <array>
#include <cstring>

#include "database.h"
#include "win/windows.h"

using namespace mr::internal;
using mr::mi_error;

namespace {

// Gathers what was given for one parameter while a call is open. Literal values and a connection
// can both be present: the literal goes into the block and is what mi_phen_eval falls back to when
// the connected shader fails.
struct PendingValue {
  std::vector<std::vector<unsigned char>> elements;
  miTag connection = 0;
};

// Tag 0 means nothing is open. The declaration and the call are tracked separately, so one may be
// open while the other is too. The API calls below touch this state with Db().mutex held.
struct FunctionBuilders {
  miTag declaration = 0;  // the declaration being built
  miTag call = 0;         // the declaration of the call being built
  // The map's ascending order matters: mi_api_function_call_end walks it twice and must place the
  // arrays in the same sequence both times.
  std::map<size_t, PendingValue> values;  // by parameter index
  // Index into the declaration's parameters, or -1 when none is named; values and connections are
  // then refused.
  int parameter = -1;                     // the parameter named last
};

FunctionBuilders& Open() {
  static FunctionBuilders builders;
  return builders;
}

const char* TypeName(miParam_type type) {
  switch (type) {
    case miTYPE_BOOLEAN: return "boolean";
    case miTYPE_INTEGER: return "integer";
    case miTYPE_SCALAR: return "scalar";
    case miTYPE_STRING: return "string";
    case miTYPE_COLOR: return "color";
    case miTYPE_VECTOR: return "vector";
    case miTYPE_TRANSFORM: return "transform";
    case miTYPE_SHADER: return "shader";
    case miTYPE_GEOMETRY: return "geometry";
    default: return "other";
  }
}

// Declarations, objects and instances share the same name table, so a name that exists but belongs
// to another kind of record also gives 0.
miTag FunctionNamed(const std::string& name) {
  auto found = Db().names.find(name);
  if (found == Db().names.end()) return 0;
  return FindOf(found->second, mr::RecordType::Function) ? found->second : 0;
}

// The value bytes of a parameter value call, or false when the type does not fit.
bool ValueBytes(const DeclaredParameter& parameter, miParam_type type, void* value,
                std::vector<unsigned char>& bytes) {
  if (value == nullptr) return false;
  // A tag parameter other than a string also accepts a value passed as miTYPE_SHADER, so a texture
  // parameter can be given by shader name. A string parameter takes nothing but a string.
  if (IsTagType(parameter.type)) {
    // A string's text becomes a string record; any other tag type names a function.
    if (type != parameter.type && !(parameter.type != miTYPE_STRING && type == miTYPE_SHADER)) return false;
    const std::string text = TakeString(static_cast<char*>(value));
    miTag tag = 0;
    if (parameter.type == miTYPE_STRING) {
      // The extra byte holds the terminating zero, so the text "abc" makes a record of 4 bytes.
      Record& record = NewRecord(mr::RecordType::String, text.size() + 1);
      std::memcpy(record.bytes.get(), text.c_str(), text.size() + 1);
      tag = TagOf(record);
    } else if ((tag = FunctionNamed(text)) == 0) {
      mi_error("mi_api_parameter_value: no shader named \"%s\"", text.c_str());
      return false;
    }
    // What enters the parameter block is the tag, not the text. The name is resolved here and now,
    // so adding another shader under that name later does not change this value.
    bytes.resize(4);
    std::memcpy(bytes.data(), &tag, 4);
    return true;
  }
  // Plain values are not converted: an integer offered to a scalar parameter is refused. The
  // caller's memory must hold the full size of the type, for example 16 bytes for a colour.
  if (type != parameter.type) return false;
  bytes.resize(ParameterSize(type));
  std::memcpy(bytes.data(), value, bytes.size());
  return true;
}

// Runs for the log before the value is checked against the parameter, so it reads the memory
// according to the type the caller states.
std::string ShownValue(miParam_type type, void* value) {
  if (value == nullptr) return "(null)";
  // Four %g floats with their spaces take about 51 characters at most, well within the buffer.
  char text[128];
  switch (type) {
    case miTYPE_BOOLEAN:
    case miTYPE_INTEGER: std::snprintf(text, sizeof text, "%d", *static_cast<int*>(value)); return text;
    case miTYPE_SCALAR: std::snprintf(text, sizeof text, "%g", *static_cast<float*>(value)); return text;
    case miTYPE_COLOR: {
      const auto* c = static_cast<miColor*>(value);
      std::snprintf(text, sizeof text, "%g %g %g %g", c->r, c->g, c->b, c->a);
      return text;
    }
    case miTYPE_VECTOR: {
      const auto* v = static_cast<miVector*>(value);
      std::snprintf(text, sizeof text, "%g %g %g", v->x, v->y, v->z);
      return text;
    }
    default: return IsTagType(type) ? Shown(static_cast<char*>(value)) : "...";
  }
}

// Finds the file this code was loaded from by asking dladdr about one of its own functions, then
// opens that path to get a handle. The static makes this happen once, even with several threads;
// the result is null if the path is unknown.
HMODULE RendererModule() {
  static HMODULE self = [] {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&mi_db_access), &info);
    return info.dli_fname ? LoadLibrary(info.dli_fname) : nullptr;
  }();
  return self;
}

// The code of a function: registered functions first, then the linked libraries in order.
miShaderFunction CodeOf(Record& function) {
  // The first successful lookup is kept in the record, so registering another function under the
  // same name later does not affect a function that has already been resolved.
  if (function.code) return function.code;
  Record* declaration = Find(function.declaration);
  if (declaration == nullptr) return nullptr;
  auto registered = Db().registered.find(declaration->name);
  if (registered != Db().registered.end()) return function.code = registered->second;
  // Built-in shaders rank between the two: a registered function can override one, a linked
  // library cannot.
  if (miShaderFunction builtIn = BuiltInShader(declaration->name)) return function.code = builtIn;
  // The symbol looked for is the declaration's name, not the name the shader was added under. The
  // library linked first wins when several export it.
  for (HMODULE library : Db().libraries)
    if (FARPROC code = GetProcAddress(library, declaration->name.c_str()))
      return function.code = reinterpret_cast<miShaderFunction>(code);
  // A failed lookup is not remembered, so the function can still be resolved after its library is
  // linked.
  return nullptr;
}

// A connected parameter's value lives in a per-thread ring of scratch slots: it stays valid for
// the next 31 evaluations of connected parameters on that thread.
void* ScratchSlot() {
  // 64 bytes hold the largest parameter type, a transform.
  struct alignas(16) Slot {
    unsigned char bytes[64];
  };
  // Each thread has its own ring and counter, so no lock is needed. The 33rd call on a thread gets
  // the first slot again.
  thread_local std::array<Slot, 32> slots;
  thread_local size_t next = 0;
  Slot& slot = slots[next++ % slots.size()];
  // Clears what the slot's previous use left, so a shader that writes just part of its result
  // leaves zeros in the rest.
  std::memset(slot.bytes, 0, sizeof slot.bytes);
  return slot.bytes;
}

}  // namespace

namespace mr::internal {
// Forgets any open declaration or call together with its gathered values; it does not itself
// remove records from the database.
void ResetFunctionBuilders() { Open() = {}; }
}  // namespace mr::internal

namespace mr {

// Gives the name of the function's declaration, not the one passed to mi_api_shader_add, and an
// empty string for a tag that is no function. The string is a copy, so it stays valid after the
// lock is released.
std::string FunctionName(miTag function) {
  std::lock_guard lock(Db().mutex);
  Record* record = FindOf(function, RecordType::Function);
  Record* declaration = record ? Find(record->declaration) : nullptr;
  return declaration ? declaration->name : std::string();
}

// A second registration under the same name replaces the first, but functions whose code was
// already looked up by CodeOf keep the old pointer.
void RegisterShader(const std::string& name, miShaderFunction function) {
  std::lock_guard lock(Db().mutex);
  Db().registered[name] = function;
}

// Loading the library and calling into it happen before the mutex is taken, so the library's own
// start-up code does not run under this lock.
bool LinkLibrary(const std::string& path) {
  HMODULE library = LoadLibrary(path.c_str());
  if (library == nullptr) {
    mi_error("cannot load shader library \"%s\"", path.c_str());
    return false;
  }
  using SetModuleHandle = void (*)(HMODULE);
  // This export is what marks a usable shader library; without it the library is unloaded again
  // and never joins the search list.
  auto setHandle = reinterpret_cast<SetModuleHandle>(GetProcAddress(library, "miSetModuleHandle"));
  if (setHandle == nullptr) {
    mi_error("shader library \"%s\" has no miSetModuleHandle", path.c_str());
    FreeLibrary(library);
    return false;
  }
  // The library receives the renderer's handle before it is added to the list, so CodeOf cannot
  // find its shaders until that is done.
  setHandle(RendererModule());
  std::lock_guard lock(Db().mutex);
  Db().libraries.push_back(library);
  return true;
}

}  // namespace mr

// The database owns the returned parameter through a unique_ptr, so the pointer stays valid while
// more parameters are added. It belongs to no declaration until a list containing it reaches
// mi_api_funcdecl_begin.
MR_EXPORT miParameter* mi_api_parameter_decl(miParam_type type, char* name, int arraySize) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_parameter_decl %d %s %d", type, Shown(name).c_str(), arraySize);
  const std::string parameterName = TakeString(name);
  // Offsets are computed from ParameterSize, so a type without a size of its own cannot be laid
  // out.
  if (type == miTYPE_STRUCT || type == miTYPE_ARRAY || ParameterSize(type) == 0) {
    mi_error("mi_api_parameter_decl: type %d cannot be declared here", type);
    return nullptr;
  }
  auto parameter = std::make_unique<miParameter>();
  parameter->type = type;
  parameter->name = parameterName;
  // Just the fact that it is an array is kept; the number of elements comes from the values given
  // in each call.
  parameter->array = arraySize != 0;
  Db().parameters.push_back(std::move(parameter));
  return Db().parameters.back().get();
}

// Returns the head of the list, so a caller can start with null and keep assigning the result:
// with a null list the parameter itself becomes the head.
MR_EXPORT miParameter* mi_api_parameter_append(miParameter* list, miParameter* parameter) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_parameter_append %s %s", list ? list->name.c_str() : "(null)",
      parameter ? parameter->name.c_str() : "(null)");
  if (list == nullptr) return parameter;
  miParameter* last = list;
  // A list without a cycle cannot have more links than there are parameters in the database, so
  // exceeding that number proves a cycle.
  for (size_t steps = 0; last->next != nullptr; last = last->next)
    if (++steps > Db().parameters.size()) return list;  // a cycle: leave the list as it is
  // Appending the head to itself would close a loop, so that is ignored, as is a null parameter.
  if (parameter != nullptr && parameter != list) last->next = parameter;
  return list;
}

// Copies the parameter list into a record and fixes the block layout. The name is entered by
// mi_api_funcdecl_end, so until then mi_api_function_call cannot find this declaration.
MR_EXPORT miFunction_decl* mi_api_funcdecl_begin(miParameter* result, char* name, miParameter* list) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_funcdecl_begin %s", Shown(name).c_str());
  const std::string declarationName = TakeString(name);
  if (Open().declaration != 0) {
    mi_error("mi_api_funcdecl_begin: declaration %u is still open", Open().declaration);
    return nullptr;
  }
  if (declarationName.empty()) {
    mi_error("mi_api_funcdecl_begin: a declaration needs a name");
    return nullptr;
  }
  Record& record = NewRecord(mr::RecordType::FunctionDecl, sizeof(miFunction_decl));
  record.name = declarationName;
  // Without a result parameter the declaration returns a colour.
  record.resultType = result ? result->type : miTYPE_COLOR;
  size_t offset = 0;
  for (size_t steps = 0; list != nullptr && steps <= Db().parameters.size(); list = list->next, ++steps) {
    // Each offset is the sum of the sizes before it. A scalar, a colour array and a boolean get
    // offsets 0, 4 and 28, because the array takes 8 + 16 bytes; blockSize becomes 32.
    record.parameters.push_back({list->type, list->name, list->array, offset});
    offset += list->array ? 8 + ParameterSize(list->type) : ParameterSize(list->type);
  }
  record.blockSize = offset;
  Open().declaration = TagOf(record);
  return reinterpret_cast<miFunction_decl*>(record.bytes.get());
}

MR_EXPORT miTag mi_api_funcdecl_end() {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_funcdecl_end");
  const miTag tag = Open().declaration;
  if (tag == 0) {
    mi_error("mi_api_funcdecl_end: no declaration is open");
    return 0;
  }
  Open().declaration = 0;
  // A declaration of the same name is replaced for later calls; functions made earlier hold the
  // tag of the old one.
  Db().names[Find(tag)->name] = tag;
  return tag;
}

// Opens a call that mi_api_parameter_name, mi_api_parameter_value and mi_api_parameter_shader fill
// and mi_api_function_call_end turns into a function. One call can be open at a time, so nested
// shaders must be finished first and then connected by name.
MR_EXPORT miBoolean mi_api_function_call(char* name) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_function_call %s", Shown(name).c_str());
  const std::string declarationName = TakeString(name);
  if (Open().call != 0) {
    mi_error("mi_api_function_call: a call of %s is still open", Find(Open().call)->name.c_str());
    return miFALSE;
  }
  auto found = Db().names.find(declarationName);
  if (found == Db().names.end() || !FindOf(found->second, mr::RecordType::FunctionDecl)) {
    mi_error("mi_api_function_call: no declaration named \"%s\"", declarationName.c_str());
    return miFALSE;
  }
  Open().call = found->second;
  Open().values.clear();
  Open().parameter = -1;
  return miTRUE;
}

MR_EXPORT miBoolean mi_api_parameter_name(char* name) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_parameter_name %s", Shown(name).c_str());
  const std::string parameterName = TakeString(name);
  if (Open().call == 0) {
    mi_error("mi_api_parameter_name: no function call is open");
    return miFALSE;
  }
  const Record* declaration = Find(Open().call);
  for (size_t i = 0; i < declaration->parameters.size(); ++i)
    if (declaration->parameters[i].name == parameterName) {
      Open().parameter = static_cast<int>(i);
      return miTRUE;
    }
  mi_error("mi_api_parameter_name: %s has no parameter \"%s\"", declaration->name.c_str(), parameterName.c_str());
  // Drops the earlier selection, so values that follow a wrong name are refused and do not land in
  // the previous parameter.
  Open().parameter = -1;
  return miFALSE;
}

// For an array parameter every value call appends an element.
MR_EXPORT miBoolean mi_api_parameter_value(miParam_type type, void* value, int* nullIndex, int* size) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_parameter_value %s %s", TypeName(type), ShownValue(type, value).c_str());
  (void)nullIndex;
  (void)size;
  if (Open().call == 0 || Open().parameter < 0) {
    // A refused text value still goes through TakeString, as the names do in the other calls
    // before their checks.
    if (IsTagType(type)) TakeString(static_cast<char*>(value));
    mi_error("mi_api_parameter_value: no parameter is named");
    return miFALSE;
  }
  const DeclaredParameter& parameter = Find(Open().call)->parameters[static_cast<size_t>(Open().parameter)];
  std::vector<unsigned char> bytes;
  if (!ValueBytes(parameter, type, value, bytes)) {
    mi_error("mi_api_parameter_value: a %s value for %s parameter \"%s\"", TypeName(type), TypeName(parameter.type),
             parameter.name.c_str());
    return miFALSE;
  }
  PendingValue& pending = Open().values[static_cast<size_t>(Open().parameter)];
  // A repeated value for a single parameter replaces the earlier one; for an array, three value
  // calls give three elements.
  if (!parameter.array) pending.elements.clear();
  pending.elements.push_back(std::move(bytes));
  return miTRUE;
}

MR_EXPORT miBoolean mi_api_parameter_shader(char* name) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_parameter_shader %s", Shown(name).c_str());
  const std::string shaderName = TakeString(name);
  if (Open().call == 0 || Open().parameter < 0) {
    mi_error("mi_api_parameter_shader: no parameter is named");
    return miFALSE;
  }
  const DeclaredParameter& parameter = Find(Open().call)->parameters[static_cast<size_t>(Open().parameter)];
  const miTag shader = FunctionNamed(shaderName);
  // An array parameter cannot be connected, and the shader must already have been added under its
  // name.
  if (shader == 0 || parameter.array) {
    mi_error("mi_api_parameter_shader: cannot connect \"%s\" to parameter \"%s\"", shaderName.c_str(),
             parameter.name.c_str());
    return miFALSE;
  }
  // Any literal value already given is kept beside the connection.
  Open().values[static_cast<size_t>(Open().parameter)].connection = shader;
  return miTRUE;
}

// Builds the function record in two passes: the first finds the block's size, the second writes
// the values and array elements. The new function has no name until mi_api_shader_add gives it
// one; previous is just logged.
MR_EXPORT miTag mi_api_function_call_end(miTag previous) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_function_call_end %u", previous);
  FunctionBuilders& open = Open();
  if (open.call == 0) {
    mi_error("mi_api_function_call_end: no function call is open");
    return 0;
  }
  const Record& declaration = *Find(open.call);
  size_t tail = declaration.blockSize;
  for (const auto& [index, pending] : open.values) {
    const DeclaredParameter& parameter = declaration.parameters[index];
    if (!parameter.array) continue;
    const size_t element = ParameterSize(parameter.type);
    const size_t first = parameter.offset + 8;
    // Elements are addressed by index from first, so their start is rounded up to a whole number
    // of elements from there. With a colour array at offset 0 and a scalar behind it, blockSize is
    // 28 and first is 8: 20 bytes round up to 32, so the elements start at 40. Three of them move
    // tail to 88.
    tail = first + (tail - first + element - 1) / element * element + element * pending.elements.size();
  }
  Record& function = NewRecord(mr::RecordType::Function, tail);
  function.declaration = open.call;
  unsigned char* block = function.bytes.get();
  // Starts over with the same arithmetic as the first pass. The two must stay in step, or elements
  // would be written outside the allocated block.
  tail = declaration.blockSize;
  for (const auto& [index, pending] : open.values) {
    const DeclaredParameter& parameter = declaration.parameters[index];
    // The key is the byte offset in the block, which mi_phen_eval recovers from the parameter's
    // address.
    if (pending.connection != 0) function.connections[parameter.offset] = pending.connection;
    // A parameter that has just a connection writes no bytes of its own.
    if (pending.elements.empty()) continue;
    if (!parameter.array) {
      std::memcpy(block + parameter.offset, pending.elements.back().data(), pending.elements.back().size());
      continue;
    }
    const size_t element = ParameterSize(parameter.type);
    const size_t first = parameter.offset + 8;
    const size_t start = first + (tail - first + element - 1) / element * element;
    // In the example above this is (40 - 8) / 16 = 2, so the shader finds element 0 at name[2].
    const int firstIndex = static_cast<int>((start - first) / element);
    const int count = static_cast<int>(pending.elements.size());
    std::memcpy(block + parameter.offset, &firstIndex, 4);
    std::memcpy(block + parameter.offset + 4, &count, 4);
    for (size_t j = 0; j < pending.elements.size(); ++j)
      std::memcpy(block + start + j * element, pending.elements[j].data(), element);
    tail = start + element * pending.elements.size();
  }
  open.call = 0;
  open.values.clear();
  open.parameter = -1;
  return TagOf(function);
}

// Makes a function findable by name for parameter values, connections and mi_api_function_assign.
// Blocks that already hold the tag of an earlier shader with this name keep it.
MR_EXPORT miBoolean mi_api_shader_add(char* name, miTag function) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_shader_add %s %u", Shown(name).c_str(), function);
  const std::string shaderName = TakeString(name);
  if (shaderName.empty() || !FindOf(function, mr::RecordType::Function)) {
    mi_error("mi_api_shader_add: no name, or tag %u is not a function", function);
    return miFALSE;
  }
  Db().names[shaderName] = function;  // a later shader of the same name replaces the earlier
  return miTRUE;
}

MR_EXPORT miTag mi_api_function_assign(char* name) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_function_assign %s", Shown(name).c_str());
  const std::string shaderName = TakeString(name);
  const miTag function = FunctionNamed(shaderName);
  if (function == 0) mi_error("mi_api_function_assign: no shader named \"%s\"", shaderName.c_str());
  return function;
}

// The shader runs outside the database's lock, so render threads call shaders at the same time.
MR_EXPORT miBoolean mi_call_shader(void* result, int type, miState* state, miTag function) {
  // These are fetched under the lock and used after it is released. The parameters point straight
  // into the function's record, so that record must outlive the call.
  miShaderFunction code = nullptr;
  void* parameters = nullptr;
  miFunction* handle = nullptr;
  {
    std::lock_guard lock(Db().mutex);
    Log("mi_call_shader %d %u", type, function);
    Record* record = FindOf(function, mr::RecordType::Function);
    if (record == nullptr || result == nullptr) {
      mi_error("mi_call_shader: tag %u is not a function", function);
      return miFALSE;
    }
    code = CodeOf(*record);
    if (code == nullptr) {
      mi_error("mi_call_shader: no code for shader %s", Find(record->declaration)->name.c_str());
      return miFALSE;
    }
    parameters = record->bytes.get();
    handle = &record->handle;
  }
  // A caller without a state gets a zeroed one for the length of this call.
  miState own{};
  miState* callState = state ? state : &own;
  // Nested calls share one state, so the caller's function is put back afterwards. Otherwise
  // mi_phen_eval would compare the caller's remaining parameters with the wrong block.
  miFunction* caller = callState->shader;
  callState->shader = handle;
  const miBoolean called = code(result, callState, parameters);
  callState->shader = caller;
  return called;
}

// Takes the address of a parameter inside the current shader's block and returns where its value
// is: the same address, or a scratch slot holding the connected shader's result. The pointer must
// be the original one, since a copy of the value lies outside the block.
MR_EXPORT void* mi_phen_eval(miState* state, void* parameter) {
  miTag connection = 0;
  {
    std::lock_guard lock(Db().mutex);
    Record* record = state && state->shader ? FindOf(state->shader->tag, mr::RecordType::Function) : nullptr;
    if (record == nullptr) return parameter;
    const auto* base = record->bytes.get();
    const auto* at = static_cast<const unsigned char*>(parameter);
    if (at < base || at >= base + record->size) return parameter;
    // The match is exact: an address 4 bytes into a connected colour finds no connection.
    auto found = record->connections.find(static_cast<size_t>(at - base));
    if (found == record->connections.end()) return parameter;
    connection = found->second;
  }
  // The lock has been released by now, as the connected shader may evaluate its own connections
  // through this same function.
  void* value = ScratchSlot();
  // If the connected shader cannot be called or reports failure, the literal value in the block is
  // used.
  if (!mi_call_shader(value, miSHADER_TEXTURE, state, connection)) return parameter;
  return value;
}

// A shortcut for functions without connections, whose parameters are returned as they are. A
// missing state or shader is treated the same way.
MR_EXPORT void* mi_eval(miState* state, void* parameter) {
  if (state == nullptr || state->shader == nullptr) return parameter;
  bool connected = false;
  {
    std::lock_guard lock(Db().mutex);
    Record* record = FindOf(state->shader->tag, mr::RecordType::Function);
    connected = record && !record->connections.empty();
  }
  return connected ? mi_phen_eval(state, parameter) : parameter;
}
