// The mental ray stand-in's shader calls: declarations, function calls with values, arrays and
// connections, the shader library's linking through its module handle, parameter evaluation.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "mr/renderer.h"
#include "mr/shader.h"
#include "win/windows.h"

namespace {

// Declares shaders, builds calls to them and checks what the evaluated calls return. A declaration
// chains its parameters into a list and is closed into a tag; a call is opened by function name,
// given its values one parameter at a time and closed into a tag that mi_call_shader runs. The
// interface itself remembers the open declaration or call, so the steps pass no handle and depend
// on their order. The fixture's tests start from a reset database with the shader library linked
// and TestTint declared, while the linking test loads a library and hands it module handles
// itself.
miParameter* Declare(miParam_type type, const char* name, int arraySize = 0) {
  return mi_api_parameter_decl(type, mi_mem_int_strdup(name), arraySize);
}

// Declares a shader from (type, name, array) triples, version 1, colour result.
struct Param {
  miParam_type type;
  const char* name;
  bool array = false;
};
miTag DeclareShader(const char* name, std::initializer_list<Param> params, miParam_type result = miTYPE_COLOR) {
  miParameter* list = nullptr;
  // An array parameter is declared with size -1 and a plain one with 0. Without parameters, as for
  // TestInstanceSeed, the list stays null.
  for (const Param& p : params) list = mi_api_parameter_append(list, Declare(p.type, p.name, p.array ? -1 : 0));
  miFunction_decl* declaration = mi_api_funcdecl_begin(Declare(result, "result"), mi_mem_int_strdup(name), list);
  if (declaration == nullptr) return 0;
  // The version is set while the declaration is still open, before mi_api_funcdecl_end closes it.
  declaration->version = 1;
  return mi_api_funcdecl_end();
}

// Naming selects the parameter that the value then goes to. If the name is refused, the value is
// not tried, so false can mean either step failed.
bool Value(const char* parameter, miParam_type type, void* value) {
  return mi_api_parameter_name(mi_mem_int_strdup(parameter)) && mi_api_parameter_value(type, value, nullptr, nullptr);
}

class MrShaders : public testing::Test {
 protected:
  void SetUp() override {
    mr::ResetDatabase();
    mr::SetCallLogging(true);
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without the library.
    ASSERT_TRUE(mr::LinkLibrary(MR_TEST_SHADERS));
    DeclareShader("TestTint", {{miTYPE_COLOR, "color"}, {miTYPE_SCALAR, "gain"}});
  }
  void TearDown() override {
    // Logging is switched through a free function and not held by the fixture, so it would
    // otherwise stay on for later tests.
    mr::SetCallLogging(false);
    mr::ResetDatabase();
  }

  // A named TestTint call of the colour and gain.
  static miTag Tint(const char* name, miColor color, miScalar gain) {
    mi_api_function_call(mi_mem_int_strdup("TestTint"));
    Value("color", miTYPE_COLOR, &color);
    Value("gain", miTYPE_SCALAR, &gain);
    const miTag tag = mi_api_function_call_end(0);
    // The call is now reachable by name as well as by tag; mi_api_parameter_shader connects it by
    // that name.
    mi_api_shader_add(mi_mem_int_strdup(name), tag);
    return tag;
  }
};

TEST_F(MrShaders, ACallOfALinkedShaderReadsItsValues) {
  const miTag tint = Tint("red half", {1.0f, 0.5f, 0.0f, 1.0f}, 0.5f);
  ASSERT_NE(tint, 0u);
  EXPECT_EQ(mr::FunctionName(tint), "TestTint");
  EXPECT_EQ(mi_api_function_assign(mi_mem_int_strdup("red half")), tint);
  miColor result{};
  miState state{};
  ASSERT_TRUE(mi_call_shader(&result, miSHADER_TEXTURE, &state, tint));
  // The gain scales the colour: 1.0 * 0.5 = 0.5 in red and 0.5 * 0.5 = 0.25 in green.
  EXPECT_FLOAT_EQ(result.r, 0.5f);
  EXPECT_FLOAT_EQ(result.g, 0.25f);
  EXPECT_EQ(state.shader, nullptr) << "the state's shader is restored after the call";
  EXPECT_TRUE(mr::Messages().empty());
  EXPECT_EQ(mi_api_function_assign(mi_mem_int_strdup("blue")), 0u);
}

TEST_F(MrShaders, EvaluationCallsTheShaderConnectedToAParameter) {
  const miTag source = Tint("source", {0.2f, 0.4f, 0.8f, 1.0f}, 1.0f);
  mi_api_function_call(mi_mem_int_strdup("TestTint"));
  ASSERT_TRUE(mi_api_parameter_name(mi_mem_int_strdup("color")));
  ASSERT_TRUE(mi_api_parameter_shader(mi_mem_int_strdup("source")));
  miScalar gain = 2.0f;
  Value("gain", miTYPE_SCALAR, &gain);
  const miTag connected = mi_api_function_call_end(0);

  miColor result{};
  miState state{};
  ASSERT_TRUE(mi_call_shader(&result, miSHADER_TEXTURE, &state, connected));
  // The source gives 0.2 * 1 in red, which the outer call doubles to 0.4; blue goes from 0.8 to
  // 1.6.
  EXPECT_FLOAT_EQ(result.r, 0.4f) << "the connected colour times the gain";
  EXPECT_FLOAT_EQ(result.b, 1.6f);
  const std::vector<std::string> log = mr::CallLog();
  // The tag at the end of the entry tells the source's call from that of the outer shader.
  EXPECT_NE(std::find(log.begin(), log.end(), "mi_call_shader 6 " + std::to_string(source)), log.end())
      << "the source was called as a texture";

  EXPECT_FALSE(mi_api_parameter_shader(mi_mem_int_strdup("missing")));
}

// Render threads shade at the same time: each evaluation of a connected parameter gets its own
// value.
TEST_F(MrShaders, ThreadsEvaluateConnectedParametersSideBySide) {
  // SetUp switched logging on; left so, the 2000 calls below would be logged too.
  mr::SetCallLogging(false);
  // Each source has its own red, 1 to 4, so a value that strayed from another thread shows up as a
  // wrong result.
  const miTag sources[4] = {Tint("s0", {1, 0, 0, 1}, 1), Tint("s1", {2, 0, 0, 1}, 1), Tint("s2", {3, 0, 0, 1}, 1),
                            Tint("s3", {4, 0, 0, 1}, 1)};
  miTag connected[4];
  for (int t = 0; t < 4; ++t) {
    mi_api_function_call(mi_mem_int_strdup("TestTint"));
    mi_api_parameter_name(mi_mem_int_strdup("color"));
    mi_api_parameter_shader(mi_mem_int_strdup(("s" + std::to_string(t)).c_str()));
    miScalar gain = 10.0f;
    Value("gain", miTYPE_SCALAR, &gain);
    connected[t] = mi_api_function_call_end(0);
  }
  // This fatal check comes before the threads start: returning with a joinable std::thread would
  // end the program.
  ASSERT_NE(sources[3], 0u);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      miState state{};
      state.thread = t;
      for (int i = 0; i < 500; ++i) {
        miColor result{};
        // The exact comparison holds because small whole numbers are exact in float: thread 2
        // expects 10 * 3 = 30.
        if (!mi_call_shader(&result, miSHADER_TEXTURE, &state, connected[t]) || result.r != 10.0f * (t + 1)) ++wrong;
      }
    });
  // The threads use this function's locals by reference, so they must finish before the count is
  // read and the locals go.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(MrShaders, ArrayElementsFollowTheFirstIndex) {
  DeclareShader("TestSum", {{miTYPE_COLOR, "values", true}});
  mi_api_function_call(mi_mem_int_strdup("TestSum"));
  ASSERT_TRUE(mi_api_parameter_name(mi_mem_int_strdup("values")));
  // The parameter is named once; each further value given to it becomes the next element.
  for (int j = 1; j <= 3; ++j) {
    miColor value{static_cast<float>(j), 0.0f, 10.0f * j, 1.0f};
    ASSERT_TRUE(mi_api_parameter_value(miTYPE_COLOR, &value, nullptr, nullptr));
  }
  const miTag sum = mi_api_function_call_end(0);
  // Read as integers, the parameter block holds the array's first index, then its element count.
  // The access pins the block, so the unpin below must match it.
  auto* block = static_cast<int*>(mi_db_access(sum));
  ASSERT_NE(block, nullptr);
  EXPECT_GE(block[0], 1) << "the elements come after the block's fixed part";
  EXPECT_EQ(block[1], 3);
  mi_db_unpin(sum);
  miColor result{};
  ASSERT_TRUE(mi_call_shader(&result, miSHADER_TEXTURE, nullptr, sum));
  // Red sums 1 + 2 + 3 = 6 and blue 10 + 20 + 30 = 60.
  EXPECT_FLOAT_EQ(result.r, 6.0f);
  EXPECT_FLOAT_EQ(result.b, 60.0f);
}

// Values that do not fit their parameter are refused and leave the call open.
TEST_F(MrShaders, ValuesOfTheWrongTypeOrParameterAreRefused) {
  miScalar gain = 1.0f;
  miInteger whole = 1;
  ASSERT_TRUE(mi_api_function_call(mi_mem_int_strdup("TestTint")));
  EXPECT_FALSE(mi_api_function_call(mi_mem_int_strdup("TestTint"))) << "a call is already open";
  EXPECT_FALSE(mi_api_parameter_name(mi_mem_int_strdup("colour")));
  EXPECT_FALSE(mi_api_parameter_value(miTYPE_SCALAR, &gain, nullptr, nullptr)) << "no parameter is named";
  // The name is accepted here and the type refused, as TestTint declares gain a scalar. The
  // parameter stays selected, so the next line fails on its null value alone.
  EXPECT_FALSE(Value("gain", miTYPE_INTEGER, &whole));
  EXPECT_FALSE(mi_api_parameter_value(miTYPE_SCALAR, nullptr, nullptr, nullptr));
  EXPECT_TRUE(Value("gain", miTYPE_SCALAR, &gain));
  // The call still closes into a tag after the refusals, and without a value for color.
  EXPECT_NE(mi_api_function_call_end(0), 0u);
  EXPECT_FALSE(mi_api_shader_add(mi_mem_int_strdup("x"), 9999)) << "not a function";
}

TEST_F(MrShaders, AGeometryShaderBuildsInstancesIntoItsResult) {
  DeclareShader("TestGeometry", {{miTYPE_INTEGER, "count"}}, miTYPE_GEOMETRY);
  DeclareShader("TestInstanceSeed", {});
  mi_api_function_call(mi_mem_int_strdup("TestGeometry"));
  miInteger count = 3;
  Value("count", miTYPE_INTEGER, &count);
  const miTag geometry = mi_api_function_call_end(0);
  // mi_call_shader writes a result of the declared type through this pointer, so a geometry shader
  // needs a tag here, not a colour.
  miTag result = 0;
  miState state{};
  ASSERT_TRUE(mi_call_shader(&result, miSHADER_GEOMETRY, &state, geometry));
  const std::vector<miTag> instances = mr::TagListOf(result);
  ASSERT_EQ(instances.size(), 3u);
  EXPECT_EQ(mi_api_name_lookup(mi_mem_int_strdup("copy 2")), instances[2]);

  // The colour shader of a rendered copy reads the seed its scene instance keeps.
  mi_api_function_call(mi_mem_int_strdup("TestInstanceSeed"));
  const miTag seed = mi_api_function_call_end(0);
  // The state points at the rendered copy, not at the scene instance, so the shader has to go from
  // one to the other to find the seed.
  state.instance = mr::MakeRenderInstance(instances[1]);
  miColor colour{};
  ASSERT_TRUE(mi_call_shader(&colour, miSHADER_TEXTURE, &state, seed));
  EXPECT_EQ(colour.r, 101.0f);
  EXPECT_EQ(mr::PinCount(instances[1]), 0) << "the shader released the record";
  // Nothing here frees the strings made by mi_mem_int_strdup: the interface takes them over, and
  // none may be left.
  EXPECT_EQ(mr::LiveStrings(), 0u);
  // The streamed text is evaluated only if the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(mr::Messages().empty()) << mr::Messages().front().text;
}

TEST_F(MrShaders, AShaderWithoutCodeOrAFunctionFailsTheCall) {
  DeclareShader("NoSuchCode", {});
  mi_api_function_call(mi_mem_int_strdup("NoSuchCode"));
  const miTag function = mi_api_function_call_end(0);
  miColor result{};
  EXPECT_FALSE(mi_call_shader(&result, miSHADER_TEXTURE, nullptr, function));
  EXPECT_FALSE(mi_call_shader(&result, miSHADER_TEXTURE, nullptr, 0));
  EXPECT_FALSE(mr::LinkLibrary("/no/such/library.dll"));
  // Messages add up over the test: the two failed calls and the failed link are expected to leave
  // three.
  EXPECT_EQ(mr::Messages().size(), 3u);
}

// Before the renderer hands over its handle every mi_ call of a library fails with a
// diagnostic; with a handle lacking the function, the diagnostic names it; with the renderer's
// handle the call reaches the renderer.
TEST(MrLinking, FunctionsResolveByNameInTheHandedModule) {
  mr::ResetDatabase();
  HMODULE library = LoadLibrary(MR_TEST_SHADERS_UNLINKED);
  ASSERT_NE(library, nullptr);
  using Shader = miBoolean (*)(miColor*, miState*, void*);
  // The shader is called straight through its exported address, so its own mi_ calls depend on the
  // handle given to miSetModuleHandle.
  auto seedShader = reinterpret_cast<Shader>(GetProcAddress(library, "TestInstanceSeed"));
  auto setHandle = reinterpret_cast<void (*)(HMODULE)>(GetProcAddress(library, "miSetModuleHandle"));
  ASSERT_NE(seedShader, nullptr);
  ASSERT_NE(setHandle, nullptr);

  mi_api_instance_begin(nullptr);
  miInstance* record = nullptr;
  const miTag instance = mi_api_instance_end(nullptr, 0, 0);
  record = static_cast<miInstance*>(mi_db_access(instance));
  const miSshort seed = 42;
  // The offset counts bytes from the start of the record, hence the cast; memcpy makes no demand
  // on the field's alignment.
  std::memcpy(reinterpret_cast<unsigned char*>(record) + MR_INSTANCE_COLOUR_DATA_OFFSET, &seed, sizeof seed);
  mi_db_unpin(instance);
  miState state{};
  state.instance = instance;
  miColor colour{};

  testing::internal::CaptureStderr();
  EXPECT_FALSE(seedShader(&colour, &state, nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "DYNLOAD: dl_handle null\n");

  // Any library that loads but lacks mi_query serves here.
  HMODULE elsewhere = LoadLibrary(TEST_PLUGIN_LOADS);
  ASSERT_NE(elsewhere, nullptr);
  setHandle(elsewhere);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(seedShader(&colour, &state, nullptr));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("DYNLOAD: cannot resolve mi_query"), std::string::npos);

  HMODULE renderer = LoadLibrary(MR_RENDERER_FILE);
  ASSERT_NE(renderer, nullptr);
  setHandle(renderer);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(seedShader(&colour, &state, nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(colour.r, 42.0f);
  EXPECT_EQ(mr::PinCount(instance), 0);

  setHandle(elsewhere);  // a new handle forgets what the old one resolved
  testing::internal::CaptureStderr();
  EXPECT_FALSE(seedShader(&colour, &state, nullptr));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("DYNLOAD: cannot resolve mi_query"), std::string::npos);
  // The modules are freed after the last shader call, since the shader and the functions it
  // resolved live in them.
  FreeLibrary(elsewhere);
  FreeLibrary(renderer);
  FreeLibrary(library);
  mr::ResetDatabase();
}

}  // namespace
