// The colour shaders VerrandorTexture and VerrandorMask, called by the renderer with their
// parameters laid out by the shipped declarations.
#include <cstring>

#include "noctivane.h"
#include "noctivane_test_support.h"

namespace {

using namespace noctivane_test;

class ColourShaders : public NoctivaneLinked {
 protected:
  // A VerrandorTexture call with the given colours and amounts (as many elements as given).
  static miTag Texture(const std::vector<miColor>& colours, const std::vector<float>& amounts, int seed = 0,
                       bool useObjectColour = false, bool mixRandom = false, float contrast = 1.0f, float mix = 1.0f) {
    mi_api_function_call(mi_mem_int_strdup("VerrandorTexture"));
    mi_api_parameter_name(mi_mem_int_strdup("color"));
    for (miColor c : colours) mi_api_parameter_value(miTYPE_COLOR, &c, nullptr, nullptr);
    mi_api_parameter_name(mi_mem_int_strdup("texamount"));
    for (float a : amounts) mi_api_parameter_value(miTYPE_SCALAR, &a, nullptr, nullptr);
    miBoolean use = useObjectColour, mixr = mixRandom;
    Value("rndseed", miTYPE_INTEGER, &seed);
    Value("useobjcol", miTYPE_BOOLEAN, &use);
    Value("mixrnd", miTYPE_BOOLEAN, &mixr);
    Value("mixcontr", miTYPE_SCALAR, &contrast);
    Value("mixvalue", miTYPE_SCALAR, &mix);
    return mi_api_function_call_end(0);
  }
  // A scene instance keeping the seed and colour as the geometry shader stores them.
  static miTag Instance(int32_t seed, float grey) {
    miInstance* record = mi_api_instance_begin(nullptr);
    if (record == nullptr) return 0;
    const float colour[3] = {grey, grey, grey};
    const noctivane::InstanceColourData data = noctivane::MakeInstanceColourData(seed, colour);
    std::memcpy(reinterpret_cast<unsigned char*>(record) + MR_INSTANCE_COLOUR_DATA_OFFSET, &data, sizeof data);
    return mi_api_instance_end(nullptr, 0, 0);
  }
  static miColor Shade(miTag shader, miTag sceneInstance) {
    miState state{};
    state.instance = mr::MakeRenderInstance(sceneInstance);
    miColor result{-1, -1, -1, -1};
    EXPECT_EQ(mi_call_shader(&result, miSHADER_TEXTURE, &state, shader), miTRUE);
    EXPECT_EQ(mr::PinCount(sceneInstance), 0) << "the instance record is released";
    return result;
  }
  static std::vector<miColor> EightColours() {
    std::vector<miColor> colours;
    for (int j = 0; j < 8; ++j) colours.push_back({0.1f * j, 1.0f - 0.1f * j, 0.05f * j, 1.0f});
    return colours;
  }
};

// The copy's own colour, as the geometry shader stored it in 1/2048 steps, read back through
// the scene instance of the rendered copy.
TEST_F(ColourShaders, TextureGivesTheStoredInstanceColour) {
  RecordsProxyState& proxy = LoadRecordsProxy();
  INode* source = NewNode();
  ScatterProxy record{};
  record.node = source;
  record.object = &proxy;
  record.seed = 3;
  for (float& c : record.instanceColor) c = 0.36f;
  proxy.records = {record};
  const miTag triangle = MakeTriangle();
  proxy.table.push_back(ObjectMeshSample{&proxy, source, Box3(), 1.0f, 0, reinterpret_cast<void*>(uintptr_t{triangle})});
  std::vector<miTag> instances;
  ASSERT_EQ(RunGeometryShader(RenderNodeNamed(std::to_string(source->GetHandle())), instances), miTRUE);
  ASSERT_EQ(instances.size(), 1u);

  const std::vector<float> amounts(8, 1.0f);
  const miColor own = Shade(Texture(EightColours(), amounts, 0, true, false), instances[0]);
  EXPECT_EQ(own.r, 0.35986328125f);
  EXPECT_EQ(own.g, 0.35986328125f);
  EXPECT_EQ(own.b, 0.35986328125f);
  EXPECT_EQ(own.a, 1.0f);
}

// An instance the geometry shader did not make (labelled by the host with its node's handle)
// shades as seed = that handle and colour 0.36 grey; one that cannot be found, as seed 0 and
// grey.
TEST_F(ColourShaders, TextureOfAnInstanceNotScatteredUsesTheNodeHandleAndGrey) {
  const std::vector<float> amounts(8, 1.0f);
  const miTag own = Texture(EightColours(), amounts, 0, true, false);    // the instance colour
  const miTag blend = Texture(EightColours(), amounts, 0, false, false);  // the seed's blend
  miInstance* record = mi_api_instance_begin(nullptr);
  ASSERT_NE(record, nullptr);
  record->label = 42;
  const miTag labelled = mi_api_instance_end(nullptr, 0, 0);
  const miTag notAnInstance = mi_api_taglist(nullptr, 0);
  auto shadeTag = [](miTag shader, miTag instance) {
    miState state{};
    state.instance = instance;
    miColor result{-1, -1, -1, -1};
    EXPECT_EQ(mi_call_shader(&result, miSHADER_TEXTURE, &state, shader), miTRUE);
    return result;
  };
  const struct {
    miTag instance;
    int32_t seed;
  } cases[] = {{mr::MakeRenderInstance(labelled), 42}, {notAnInstance, 0}};
  for (const auto& c : cases) {
    const miColor colour = shadeTag(own, c.instance);
    EXPECT_EQ(colour.r, 0.36f) << c.seed;
    EXPECT_EQ(colour.b, 0.36f) << c.seed;
    const miColor mixed = shadeTag(blend, c.instance);
    const miColor expected = Shade(blend, Instance(c.seed, 0.5f));
    EXPECT_EQ(mixed.r, expected.r) << c.seed;
    EXPECT_EQ(mixed.g, expected.g) << c.seed;
  }
  EXPECT_NE(shadeTag(blend, labelled).r, Shade(blend, Instance(0, 0.5f)).r) << "the seeds differ";
  EXPECT_EQ(mr::PinCount(labelled), 0);
}

// With only amount 3 above 0 the result is colour 3, whatever the seeds.
TEST_F(ColourShaders, TextureWithOneAmountGivesThatColour) {
  std::vector<float> amounts(8, 0.0f);
  amounts[3] = 0.7f;
  const std::vector<miColor> colours = EightColours();
  for (int seed : {0, 1, 70000, -5}) {
    const miColor c = Shade(Texture(colours, amounts, 11), Instance(seed, 0.5f));
    EXPECT_FLOAT_EQ(c.r, colours[3].r) << seed;
    EXPECT_FLOAT_EQ(c.g, colours[3].g) << seed;
    EXPECT_FLOAT_EQ(c.b, colours[3].b) << seed;
    EXPECT_EQ(c.a, 1.0f);
  }
}

// Seeds that agree in their low 16 bits blend alike; the same copy shades alike every time.
TEST_F(ColourShaders, TextureBlendFollowsTheSixteenBitSeed) {
  const std::vector<float> amounts(8, 1.0f);
  const miTag texture = Texture(EightColours(), amounts, 5, false, false, 3.0f);
  const miTag copy = Instance(4464, 0.5f);
  const miColor first = Shade(texture, copy);
  const miColor again = Shade(texture, copy);
  const miColor wrapped = Shade(texture, Instance(70000, 0.5f));
  const miColor other = Shade(texture, Instance(4465, 0.5f));
  EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);
  EXPECT_EQ(std::memcmp(&first, &wrapped, sizeof first), 0);
  EXPECT_NE(std::memcmp(&first, &other, sizeof first), 0);
}

// The amounts are divided by their draws in double precision: for these seeds a division in
// float would move some channel by a unit in the last place.
TEST_F(ColourShaders, TextureDividesInDoublePrecision) {
  const std::vector<float> amounts = {0.3f, 0.7f, 1.1f, 0.9f, 0.2f, 0.6f, 1.7f, 0.45f};
  struct Case {
    int seed;
    float r, g, b;
  } cases[] = {
      {0, 0.61383903f, 0.38616094f, 0.306919515f},
      {1, 0.154744893f, 0.845255136f, 0.0773724467f},
      {2, 0.193986341f, 0.806013644f, 0.0969931707f},
  };
  const miTag texture = Texture(EightColours(), amounts, 0, false, false, 2.5f);
  for (const Case& c : cases) {
    const miColor result = Shade(texture, Instance(c.seed, 0.5f));
    EXPECT_EQ(result.r, c.r) << c.seed;
    EXPECT_EQ(result.g, c.g) << c.seed;
    EXPECT_EQ(result.b, c.b) << c.seed;
  }
}

// A call with fewer colours than amounts: the missing colours are black, never read from
// whatever follows the colours in the parameter block.
TEST_F(ColourShaders, TextureReadsOnlyArrayElementsThatExist) {
  const std::vector<miColor> white(3, miColor{1.0f, 1.0f, 1.0f, 1.0f});
  const std::vector<float> amounts = {0, 0, 0, 1, 1, 1, 1, 1};
  const miColor c = Shade(Texture(white, amounts), Instance(1, 0.5f));
  EXPECT_EQ(c.r, 0.0f);
  EXPECT_EQ(c.g, 0.0f);
  EXPECT_EQ(c.b, 0.0f);
  EXPECT_EQ(c.a, 1.0f);

  const miColor none = Shade(Texture({}, {}), Instance(1, 0.5f));
  EXPECT_EQ(none.r, 0.0f) << "no colours and no amounts blend to black";
  EXPECT_EQ(none.a, 1.0f);
}

// The mask multiplies the colours of its switched-on slots, inverted where asked.
TEST_F(ColourShaders, MaskMultipliesItsSwitchedOnSlots) {
  std::vector<float> only0(8, 0.0f);
  only0[0] = 1.0f;
  const miTag white = Texture({{1, 1, 1, 1}}, only0);
  const miTag grey = Texture({{0.5f, 0.25f, 0.75f, 1}}, only0);
  ASSERT_TRUE(mi_api_shader_add(mi_mem_int_strdup("white"), white));
  ASSERT_TRUE(mi_api_shader_add(mi_mem_int_strdup("grey"), grey));
  struct Slot {
    int k;
    const char* shader;  // null: none connected
    bool use, inv;
  };
  struct Case {
    std::vector<Slot> slots;
    miColor expected;
  } cases[] = {
      {{}, {1, 1, 1, 1}},
      {{{1, "white", false, false}, {2, "grey", false, true}}, {1, 1, 1, 1}},
      {{{4, "white", true, true}}, {0, 0, 0, 1}},
      {{{8, nullptr, true, true}}, {1, 1, 1, 1}},
      {{{2, "grey", true, false}, {5, "grey", true, true}}, {0.25f, 0.1875f, 0.1875f, 1}},
  };
  const miTag copy = Instance(1, 0.5f);
  for (const Case& c : cases) {
    mi_api_function_call(mi_mem_int_strdup("VerrandorMask"));
    for (const Slot& slot : c.slots) {
      const std::string n = std::to_string(slot.k);
      miBoolean use = slot.use, inv = slot.inv;
      Value(("use" + n).c_str(), miTYPE_BOOLEAN, &use);
      Value(("inv" + n).c_str(), miTYPE_BOOLEAN, &inv);
      if (slot.shader) Value(("tex" + n).c_str(), miTYPE_SHADER, mi_mem_int_strdup(slot.shader));
    }
    const miTag mask = mi_api_function_call_end(0);
    const miColor result = Shade(mask, copy);
    EXPECT_FLOAT_EQ(result.r, c.expected.r) << c.slots.size();
    EXPECT_FLOAT_EQ(result.g, c.expected.g) << c.slots.size();
    EXPECT_FLOAT_EQ(result.b, c.expected.b) << c.slots.size();
    EXPECT_EQ(result.a, 1.0f);
  }
}

}  // namespace
