#pragma once
// The mental ray shader interface as the stand-in renderer offers it: value types, the byte
// layouts of the records shaders read and write, and the mi_ functions.
//
// A shader library does not link the renderer. It links the stand-in's linking layer (the
// static library mrlink), which defines every mi_ function below as a small forwarder and
// exports miSetModuleHandle. The renderer loads the shader library, calls its
// miSetModuleHandle with the renderer's own module handle, and each forwarder looks its
// function up by name in that module (GetProcAddress) the first time it is called.
#include <cstddef>
#include <cstdint>

#include "win/win_types.h"

using miTag = uint32_t;
using miBoolean = int;
using miCBoolean = unsigned char;
using miInteger = int;
using miUint = unsigned int;
using miScalar = float;
using miUshort = uint16_t;
using miSshort = int16_t;

constexpr miBoolean miFALSE = 0;
constexpr miBoolean miTRUE = 1;
constexpr miTag miNULLTAG = 0;

struct miColor {
  float r, g, b, a;
};
struct miVector {
  float x, y, z;
};
// A 4x4 matrix in rows for row vectors (p * M): rows 0 to 2 are the axes, row 3 the translation.
using miMatrix = float[16];

// Parameter types of declarations and parameter values. Boolean, integer, scalar, string and
// geometry have these numbers in declaration files' binary form; the others are the stand-in's.
enum miParam_type : int {
  miTYPE_BOOLEAN = 0,
  miTYPE_INTEGER = 1,
  miTYPE_SCALAR = 2,
  miTYPE_STRING = 3,
  miTYPE_COLOR = 4,
  miTYPE_VECTOR = 5,
  miTYPE_TRANSFORM = 6,
  miTYPE_SHADER = 7,
  miTYPE_STRUCT = 8,
  miTYPE_ARRAY = 9,
  miTYPE_COLOR_TEX = 10,
  miTYPE_SCALAR_TEX = 11,
  miTYPE_VECTOR_TEX = 12,
  miTYPE_LIGHT = 13,
  miTYPE_MATERIAL = 14,
  miTYPE_GEOMETRY = 16,
};

// Shader kinds for mi_call_shader.
enum miShader_type : int {
  miSHADER_TEXTURE = 6,
  miSHADER_GEOMETRY = 9,
};

// mi_query numbers.
enum miQ_type : int {
  // For the tag of an instance being rendered: the tag of the scene instance it was made from
  // (a scene instance answers itself).
  miQ_SCENE_INSTANCE = 8,
};

// Byte offset of the four 16-bit values a geometry shader may keep in an instance record
// (seed, red, green, blue). Hosts up to 2012 carry a renderer whose record has them at 292;
// the 2013 hosts' renderer at 300.
#if defined(MR_HOST_PROFILE) && MR_HOST_PROFILE >= 2013
constexpr size_t MR_INSTANCE_COLOUR_DATA_OFFSET = 300;
#else
constexpr size_t MR_INSTANCE_COLOUR_DATA_OFFSET = 292;
#endif

// The instance record (mi_api_instance_begin hands it out, mi_db_access of an instance tag
// gives it). The bytes after the named fields belong to the renderer; it never writes them, so
// a geometry shader may keep data there (see MR_INSTANCE_COLOUR_DATA_OFFSET).
struct miInstance {
  miMatrix tm;         // local to global
  miMatrix inv_tm;     // global to local
  miTag item;          // the instanced item named at mi_api_instance_end
  miTag function;      // the function argument given at mi_api_instance_end
  miTag material;      // the instance's material list (a tag list, see miTagList)
  miTag param;         // the parameter declaration given at mi_api_instance_end
  miUint label;        // a number of the scene's own: the host labels the instance of a node with
                       // the node's handle; instances a geometry shader makes keep 0
  unsigned char reserved[320 - 148];
};
static_assert(sizeof(miInstance) == 320);
static_assert(offsetof(miInstance, reserved) <= MR_INSTANCE_COLOUR_DATA_OFFSET);
static_assert(MR_INSTANCE_COLOUR_DATA_OFFSET + 4 * sizeof(miSshort) <= sizeof(miInstance));

// The object record mi_api_object_begin hands out: its visible and shadow flags are the bytes
// at 16 and 17. The geometry itself lives in the database beside the record.
struct miObject {
  unsigned char reserved0[16];
  miCBoolean visible;
  miCBoolean shadow;
  unsigned char reserved1[64 - 18];
};
static_assert(offsetof(miObject, visible) == 16 && offsetof(miObject, shadow) == 17);

// A list of tags (an instance's material list, a geometry shader's result): the count, then the
// tags.
struct miTagList {
  miUint count;
  miTag tags[1];  // count elements
};

// The declaration record mi_api_funcdecl_begin hands out while the declaration is open.
struct miFunction_decl {
  miInteger version;
  unsigned char reserved[28];
};

struct miParameter;  // a declared parameter; opaque, chained by mi_api_parameter_append
struct miFunction;   // a function (shader call) record; opaque

struct miCamera {
  miInteger frame;  // the frame number being rendered
};

// What a shader is called with. The renderer keeps shader, so that mi_eval finds the
// parameters' connections.
struct miState {
  miCamera* camera;
  miTag instance;      // the instance being rendered
  miFunction* shader;  // the function being called
  miInteger thread;
  // The hit being shaded, in world space (zero outside shading): the point, the shading
  // normal facing the viewer, and the texture coordinate of the vertices' first texture vectors.
  miVector point;
  miVector normal;
  miVector tex;
};

using miShaderFunction = miBoolean (*)(void* result, miState* state, void* parameters);

// Every mi_ function of the interface: X(result type, name, (parameters), (arguments)).
// Strings passed as char* to a builder are taken over when they are renderer-owned copies
// (mi_mem_int_strdup); any other string is copied and left to its owner.
#define MR_INTERFACE_FUNCTIONS(X)                                                                      \
  X(char*, mi_mem_int_strdup, (const char* text), (text))                                            \
  X(void, mi_mem_release, (void* memory), (memory))                                                  \
  X(miTag, mi_api_name_lookup, (char* name), (name))                                                 \
  X(miObject*, mi_api_object_begin, (char* name), (name))                                            \
  X(miBoolean, mi_api_basis_list_clear, (), ())                                                      \
  X(miBoolean, mi_api_object_group_begin, (double merge), (merge))                                   \
  X(miBoolean, mi_api_vector_xyz_add, (const miVector* vector), (vector))                           \
  X(miBoolean, mi_api_vertex_add, (int vector), (vector))                                            \
  X(miBoolean, mi_api_vertex_normal_add, (int vector), (vector))                                     \
  X(miBoolean, mi_api_vertex_tex_add, (int vector, int bumpU, int bumpV), (vector, bumpU, bumpV))   \
  X(miBoolean, mi_api_poly_begin_tag, (int type, miTag material), (type, material))                 \
  X(miBoolean, mi_api_poly_index_add, (int vertex), (vertex))                                        \
  X(miBoolean, mi_api_poly_end, (), ())                                                              \
  X(miBoolean, mi_api_object_group_end, (), ())                                                      \
  X(miTag, mi_api_object_end, (), ())                                                                \
  X(miInstance*, mi_api_instance_begin, (char* name), (name))                                        \
  X(miTag, mi_api_instance_end, (char* item, miTag function, miTag param), (item, function, param)) \
  X(miTag, mi_api_taglist, (const miTag* tags, int count), (tags, count))                           \
  X(miParameter*, mi_api_parameter_decl, (miParam_type type, char* name, int arraySize),             \
    (type, name, arraySize))                                                                         \
  X(miParameter*, mi_api_parameter_append, (miParameter * list, miParameter* parameter),             \
    (list, parameter))                                                                               \
  X(miFunction_decl*, mi_api_funcdecl_begin, (miParameter * result, char* name, miParameter* list), \
    (result, name, list))                                                                            \
  X(miTag, mi_api_funcdecl_end, (), ())                                                              \
  X(miBoolean, mi_api_function_call, (char* name), (name))                                           \
  X(miBoolean, mi_api_parameter_name, (char* name), (name))                                          \
  X(miBoolean, mi_api_parameter_value, (miParam_type type, void* value, int* nullIndex, int* size), \
    (type, value, nullIndex, size))                                                                  \
  X(miBoolean, mi_api_parameter_shader, (char* name), (name))                                        \
  X(miTag, mi_api_function_call_end, (miTag previous), (previous))                                   \
  X(miBoolean, mi_api_shader_add, (char* name, miTag function), (name, function))                   \
  X(miTag, mi_api_function_assign, (char* name), (name))                                             \
  X(miBoolean, mi_geoshader_add_result, (miTag * result, miTag item), (result, item))               \
  X(void*, mi_db_access, (miTag tag), (tag))                                                         \
  X(void, mi_db_unpin, (miTag tag), (tag))                                                           \
  X(miBoolean, mi_query, (int query, miState* state, miTag tag, void* result),                      \
    (query, state, tag, result))                                                                     \
  X(miBoolean, mi_call_shader, (void* result, int type, miState* state, miTag function),            \
    (result, type, state, function))                                                                 \
  X(void*, mi_eval, (miState * state, void* parameter), (state, parameter))                          \
  X(void*, mi_phen_eval, (miState * state, void* parameter), (state, parameter))                     \
  X(void, mi_matrix_ident, (miMatrix matrix), (matrix))                                              \
  X(miBoolean, mi_matrix_invert, (miMatrix result, const miMatrix matrix), (result, matrix))         \
  X(void, mi_matrix_prod, (miMatrix result, const miMatrix a, const miMatrix b), (result, a, b))

#define MR_DECLARE_FUNCTION(result, name, parameters, arguments) result name parameters;
extern "C" {
MR_INTERFACE_FUNCTIONS(MR_DECLARE_FUNCTION)
// Exported by a shader library (the linking layer defines it): the renderer's module handle.
void miSetModuleHandle(HMODULE renderer);
}
#undef MR_DECLARE_FUNCTION

// Typed parameter evaluation.
inline miBoolean* mi_eval_boolean(miState* s, miBoolean* p) { return static_cast<miBoolean*>(mi_eval(s, p)); }
inline miInteger* mi_eval_integer(miState* s, miInteger* p) { return static_cast<miInteger*>(mi_eval(s, p)); }
inline miScalar* mi_eval_scalar(miState* s, miScalar* p) { return static_cast<miScalar*>(mi_eval(s, p)); }
inline miColor* mi_eval_color(miState* s, miColor* p) { return static_cast<miColor*>(mi_eval(s, p)); }
inline miTag* mi_eval_tag(miState* s, miTag* p) { return static_cast<miTag*>(mi_eval(s, p)); }
