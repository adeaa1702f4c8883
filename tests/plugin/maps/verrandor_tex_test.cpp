// The colour-variation map: its class, parameters, the three ways it finds an instance's
// colour, its mental ray translation and the preview grid of its rollout.
#include "maps/verrandor_tex.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "host/gamma.h"
#include "host/host_testing.h"
#include "host/imtl_render_compatibility.h"
#include "host/plugin_api.h"
#include "host/rand_testing.h"
#include "host/renderer_class.h"
#include "map_test_support.h"
#include "maps/eval_color_exp_lookup.h"
#include "maps/verrandor_mask_class_desc.h"
#include "maps/verrandor_tex_class_desc.h"
#include "plugin/class_ids.h"
#include "plugin/plugin_entry.h"
#include "proxy/color_variation.h"
#include "support/fresh_host.h"
#include "win/win_testing.h"

// Declared outside the namespace, because inside it the name would mean another function than the
// plugin's exported one.
DLLEXPORT ClassDesc* LibClassDesc(int i);

namespace verrandor {
namespace {

using map_test::InstanceQueryContext;

// Gives each test a fresh host and one map, which TearDown deletes before the host goes. Values
// set on the block reach map->params through Update, so tests that evaluate the map set the block
// first and then call UpdateAt.
class VerrandorTexTest : public FreshHost {
 protected:
  void TearDown() override {
    map->DeleteThis();
    FreshHost::TearDown();
  }
  // One colour alone, with an amount.
  void OnlyColor(int index, const Color& color) {
    // With a single amount above zero the blend has one colour to choose from, so the result is
    // that colour whatever the random draws are. Tests can then expect exact colours without
    // scripting the draws.
    for (int i = 0; i < kColorExpColors; ++i) map->pblock->SetValue(kTexAmount, 0, i == index ? 30.0f : 0.0f, i);
    map->pblock->SetValue(kTexColor, 0, color, index);
  }
  void UpdateAt(TimeValue t) {
    Interval valid = FOREVER;
    map->Update(t, valid);
  }

  VerrandorTex* map = new VerrandorTex;
};

TEST_F(VerrandorTexTest, TheClassDescriptorsOfBothMaps) {
  const struct {
    int entry;
    MapClassDesc* desc;
    const char* name;
    Class_ID id;
  } maps[] = {{2, GetVerrandorMaskDesc(), "VerrandorMask", VERRANDOR_MASK_CLASS_ID},
              {3, GetVerrandorTexDesc(), "VerrandorTexture", VERRANDOR_TEX_CLASS_ID}};
  for (const auto& m : maps) {
    EXPECT_EQ(LibClassDesc(m.entry), m.desc) << m.name;
    EXPECT_EQ(Utf8String(m.desc->ClassName()), m.name);
    EXPECT_EQ(Utf8String(m.desc->InternalName()), m.name);
    EXPECT_STREQ(m.desc->Category(), _M(""));
    EXPECT_EQ(m.desc->SuperClassID(), TEXMAP_CLASS_ID);
    EXPECT_EQ(m.desc->ClassID(), m.id);
    EXPECT_EQ(m.desc->HInstance(), ModuleHandle());
    EXPECT_STREQ(m.desc->GetInterfaceInternalName(IMTLRENDER_COMPATIBILITY_MTLBASE_INTERFACEID),
                 _M("IMtlRender_Compability_MtlBase"));
    // The result is taken as an Animatable first and then cast down to Texmap, so that the
    // compiler makes any pointer adjustment between the two.
    auto* made = static_cast<Texmap*>(static_cast<Animatable*>(m.desc->Create(FALSE)));
    EXPECT_EQ(made->ClassID(), m.id);
    MSTR className;
    made->GetClassName(className);
    EXPECT_EQ(Utf8String(className), m.name);
    made->DeleteThis();
    EXPECT_EQ(m.desc->IsPublic(), 1);
    host_testing::SetAppID(5);
    EXPECT_EQ(m.desc->IsPublic(), 0);
    // Put back inside the loop, since the next descriptor is expected to be public again at the
    // start of its turn.
    host_testing::SetAppID(0);
  }
}

// A renderer class that declares which materials and maps it takes.
class DecidingRendererDesc : public HostRendererClassDesc, public BaseInterface {
 public:
  DecidingRendererDesc() : HostRendererClassDesc(_M("Deciding"), Class_ID(0x99, 0x98)) {}
  // Answering this one ID with itself is what marks the class as a renderer that decides for
  // itself; other IDs get null.
  BaseInterface* GetInterface(Interface_ID id) override {
    return id == IMTLRENDER_COMPATIBILITY_RENDERER_INTERFACEID ? this : nullptr;
  }
};

// Both maps work under the three ordinary renderers. The fourth offers the compatibility interface
// and does not accept them, so the renderer's own answer must count.
TEST_F(VerrandorTexTest, WhichRenderersTheMapsWorkWith) {
  HostRendererClassDesc mentalRay(_M("mental ray"), kMentalRayRendererClassID);
  HostRendererClassDesc scanline(_M("Default Scanline Renderer"), kScanlineRendererClassID);
  HostRendererClassDesc vray(_M("V-Ray Adv 2.30.01"), kVRayRendererClassID);
  DecidingRendererDesc deciding;
  const struct {
    ClassDesc* renderer;
    bool compatible;
  } cases[] = {{&mentalRay, true}, {&scanline, true}, {&vray, true}, {&deciding, false}};
  // The casts give both entries one type, which a braced list in a range-based for needs.
  for (MapClassDesc* desc : {static_cast<MapClassDesc*>(GetVerrandorTexDesc()), static_cast<MapClassDesc*>(GetVerrandorMaskDesc())})
    for (const auto& c : cases)
      EXPECT_EQ(IsMtlBaseCompatibleWithRenderer(*desc, *c.renderer), c.compatible)
          << desc->ClassName() << " under " << c.renderer->ClassName();
}

TEST_F(VerrandorTexTest, ANewMapBlendsGreenAndBrown) {
  // The parameters are read from the block here; the checks below look at the copy that evaluation
  // uses.
  UpdateAt(0);
  const ColorExpParams& p = map->params;
  EXPECT_EQ(p.colors[0], Color(0.0f, 0.6f, 0.0f));
  EXPECT_EQ(p.colors[1], Color(0.7f, 0.5f, 0.2f));
  EXPECT_EQ(p.amounts[0], 1.0f);
  EXPECT_EQ(p.amounts[1], 1.0f);
  for (int i = 2; i < kColorExpColors; ++i) {
    EXPECT_EQ(p.colors[i], Color()) << i;
    EXPECT_EQ(p.amounts[i], 0.0f) << i;
  }
  EXPECT_EQ(p.seed, 12345);
  EXPECT_EQ(p.mixContrast, 1.0f);
  EXPECT_EQ(p.mixValue, 0.5f);
  EXPECT_EQ(p.useObjectColor, 0);
  EXPECT_EQ(p.mixWithRnd, 0);
  // Track view shows "Mix Value" under another parameter's name.
  const ParamBlockDesc2* desc = GetVerrandorTexParamBlockDesc();
  EXPECT_STREQ(desc->GetParamDef(kTexMixValue)->internalName, _M("Mix Value"));
  EXPECT_STREQ(desc->GetParamDef(kTexMixValue)->localName, _M("Amount8"));
  EXPECT_EQ(desc->GetRollout(0).dialogId, kTexDialog);
  EXPECT_STREQ(desc->GetRollout(0).title, _M("Base Param"));
}

// Setting a value at 1600 while animating leaves the default at time 0, so time 800 is halfway:
// Seed is (12345 + 101) / 2 = 6223 and amount 3 is 2.5, between 0 and 5.
TEST_F(VerrandorTexTest, UpdateReadsTheParametersAtItsTime) {
  AnimateOn();
  map->pblock->SetValue(kTexSeed, 1600, 101);
  map->pblock->SetValue(kTexAmount, 1600, 5.0f, 3);
  AnimateOff();
  map->pblock->SetValue(kTexUseObjectColor, 0, 1);
  Interval valid = FOREVER;
  map->Update(800, valid);
  EXPECT_EQ(map->params.seed, (12345 + 101) / 2);
  EXPECT_EQ(map->params.amounts[3], 2.5f);
  EXPECT_EQ(map->params.useObjectColor, 1);
  // Between two keys the values hold for that instant alone. After the last key they no longer
  // change, hence the open interval from 1600 below.
  EXPECT_EQ(valid, Interval(800, 800));
  EXPECT_EQ(map->Validity(2000), Interval(1600, TIME_PosInfinity));
}

TEST_F(VerrandorTexTest, ARendererThatTellsTheInstanceGetsTheBlendFromTheMap) {
  OnlyColor(5, Color(0.2f, 0.9f, 0.4f));
  UpdateAt(0);
  // The ends of the int range are included because the instance seed is added to the map's Seed:
  // INT_MAX plus the default 12345 no longer fits an int, and the map must still give its colour.
  for (int32_t seed : {0, 17, INT_MAX, INT_MIN}) {
    InstanceQueryContext sc(Point3(3, 0, 0), seed);
    EXPECT_EQ(map->EvalColor(sc), AColor(0.2f, 0.9f, 0.4f, 1)) << seed;
  }
  map->pblock->SetValue(kTexUseObjectColor, 0, 1);
  UpdateAt(0);
  InstanceQueryContext sc(Point3(3, 0.5f, 0), 9);
  EXPECT_EQ(map->EvalColor(sc), AColor(3, 0.5f, 0, 1)) << "the instance colour, unclamped";
  // Mono is the mean of the three channels, also unclamped: (3 + 0.5 + 0) / 3, about 1.167.
  EXPECT_FLOAT_EQ(map->EvalMono(sc), 3.5f * 0.33333334f);
}

// The connector's function as the map calls it.
struct FakeConnector {
  // Follows the calling convention the map relies on: the colour is written through the first
  // argument and the same pointer returned. It also notes the pointers it was given, so the test
  // can compare them with its own objects.
  static AColor* Eval(AColor* result, ShadeContext* sc, const ColorExpParams* params) {
    seenContext = sc;
    seenParams = params;
    *result = AColor(0.1f, 0.2f, 0.3f, 0.4f);
    return result;
  }
  static inline ShadeContext* seenContext = nullptr;
  static inline const ColorExpParams* seenParams = nullptr;
};

// Covers the order in which the map looks for a colour: the context's answer for the instance,
// then the connector's function, and red when there is neither. A plain ShadeContext gives no
// instance, which is what lets the later two be reached.
TEST_F(VerrandorTexTest, OtherwiseTheConnectorsFunctionAnswersOrTheMapIsRed) {
  EXPECT_EQ(FindEvalColorExp(), nullptr) << "no connector is loaded";
  EXPECT_EQ(map->evalColorExp, nullptr);
  ShadeContext plain;
  EXPECT_EQ(map->EvalColor(plain), AColor(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(map->EvalMono(plain), 0.33333334f);

  // Put in by hand, in the place where a connector's function would be.
  map->evalColorExp = &FakeConnector::Eval;
  EXPECT_EQ(map->EvalColor(plain), AColor(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(FakeConnector::seenContext, &plain);
  // The function gets the address of the map's own parameters and not of a copy, so it sees what
  // the last Update read.
  EXPECT_EQ(FakeConnector::seenParams, &map->params);
  InstanceQueryContext answering(Point3(0.5f, 0.5f, 0.5f), 1);
  EXPECT_NE(map->EvalColor(answering), AColor(0.1f, 0.2f, 0.3f, 0.4f)) << "the context's answer comes first";
}

TEST_F(VerrandorTexTest, ReferencesSubAnimsAndInterfaces) {
  EXPECT_EQ(map->NumRefs(), 1);
  EXPECT_EQ(map->GetReference(0), map->pblock);
  EXPECT_EQ(map->GetReference(1), nullptr);
  EXPECT_EQ(map->NumSubs(), 1);
  EXPECT_EQ(map->SubAnim(0), map->pblock);
  EXPECT_EQ(Utf8String(map->SubAnimName(0)), "Pr");
  EXPECT_EQ(Utf8String(map->SubAnimName(1)), "");
  EXPECT_EQ(map->GetParamBlockByID(0), map->pblock);
  EXPECT_EQ(map->GetParamBlockByID(1), nullptr);
  EXPECT_EQ(map->GetInterface(IMRSHADERTRANSLATION_INTERFACE_ID), static_cast<imrShaderTranslation*>(map));
  EXPECT_EQ(map->GetInterface(Interface_ID(1, 2)), nullptr);
  EXPECT_EQ(map->GetInterface(I_SUBMAP), static_cast<ISubMap*>(map));
  EXPECT_EQ(map->GetTextureTiling(), 3);
  // Starts from a translation, so the check below proves that the map overwrites the matrix with
  // the identity and does not merely leave it alone.
  Matrix3 uv = TransMatrix(Point3(1, 2, 3));
  map->GetUVTransform(uv);
  EXPECT_TRUE(uv.IsIdentity());
}

TEST_F(VerrandorTexTest, ACloneHasABlockOfItsOwnWithTheSameValues) {
  map->SetName(_M("Leaves"));
  map->pblock->SetValue(kTexSeed, 0, 77);
  RemapDir remap;
  auto* clone = static_cast<VerrandorTex*>(map->Clone(remap));
  EXPECT_EQ(Utf8String(clone->GetName()), "Leaves");
  ASSERT_NE(clone->pblock, map->pblock);
  EXPECT_EQ(clone->pblock->GetInt(kTexSeed), 77);
  EXPECT_EQ(clone->pblock->GetColor(kTexColor, 0, 1), Color(0.7f, 0.5f, 0.2f));
  // Changing the clone and then reading the original shows that the two blocks are independent;
  // equal values alone would not.
  clone->pblock->SetValue(kTexSeed, 0, 5);
  EXPECT_EQ(map->pblock->GetInt(kTexSeed), 77);
  clone->DeleteThis();
}

TEST_F(VerrandorTexTest, TranslatesToTheShaderVerrandorTexture) {
  MentalRayTranslator translator;
  Interval valid = FOREVER;
  // An undeclared shader gives null and no error, so callers must check the result before they use
  // it.
  EXPECT_EQ(translator.Translate(*map, 0, valid), nullptr) << "the shader library is not declared";
  translator.Declare(map_test::TextureShaderDeclaration());
  map->SetName(_M("Bark"));
  AnimateOn();
  // Mix contrast runs from its default 1 at time 0 to 3 at 3200, so the translation at 1600 must
  // hand over 2.
  map->pblock->SetValue(kTexMixContrast, 3200, 3.0f);
  AnimateOff();
  map->pblock->SetValue(kTexMixWithRnd, 0, 1);
  map->pblock->SetValue(kTexColor, 0, Color(0.1f, 0.2f, 0.3f), 7);
  imrShader* shader = translator.Translate(*map, 1600, valid);
  ASSERT_NE(shader, nullptr);
  EXPECT_STREQ(shader->GetName(), _M("VerrandorTexture Bark (VerrandorTexture)"));
  IParamBlock2* b = shader->GetParametersParamBlock();
  // Parameters 0 and 1 are arrays holding the eight colours and the eight amounts; the single
  // values follow from 2 on.
  ASSERT_EQ(b->Count(0), 8);
  ASSERT_EQ(b->Count(1), 8);
  EXPECT_EQ(b->GetColor(0, 0, 0), Color(0.0f, 0.6f, 0.0f));
  EXPECT_EQ(b->GetColor(0, 0, 7), Color(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(b->GetFloat(1, 0, 1), 1.0f);
  EXPECT_EQ(b->GetFloat(1, 0, 2), 0.0f);
  EXPECT_EQ(b->GetInt(2), 12345);
  EXPECT_EQ(b->GetInt(3), 0);
  EXPECT_EQ(b->GetInt(4), 1);
  EXPECT_EQ(b->GetFloat(5), 2.0f) << "Mix_Contrast at the translation's time";
  EXPECT_EQ(b->GetFloat(6), 0.5f);
  // One animated parameter is enough to narrow the validity to the instant of the translation.
  EXPECT_EQ(valid, Interval(1600, 1600));

  Interval untouched(10, 20);
  // Without a shader there is nothing to fill in, and the caller's interval must come back as it
  // was.
  map->TranslateParameters(translator, nullptr, 0, untouched);
  EXPECT_EQ(untouched, Interval(10, 20));
}

// Adds the open rollout to the map fixture. Open makes the dialog, and Paint forces a redraw and
// reads back the window's pixels.
class VerrandorTexPreview : public VerrandorTexTest {
 protected:
  void TearDown() override {
    // The dialog is closed before the base class deletes the map it belongs to.
    if (dialog) dialog->DeleteThis();
    VerrandorTexTest::TearDown();
  }
  HWND Open() {
    dialog = map->CreateParamDlg(nullptr, nullptr);
    return map->dlgProc.rolloutWnd;
  }
  static win_testing::WindowImage Paint(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    // Sends the paint message at once without waiting for a message loop, so the image read next
    // is up to date.
    UpdateWindow(window);
    return win_testing::GetWindowImage(window);
  }
  ParamDlg* dialog = nullptr;
};

// The grid is 30 by 30 cells of 10 pixels, so it covers x from 13 to 312 and y from 140 to 439,
// both ends included. No Update is needed, as the preview reads the block itself.
TEST_F(VerrandorTexPreview, NineHundredCellsFillTheResultBox) {
  OnlyColor(2, Color(0.2f, 0.4f, 0.6f));
  const HWND window = Open();
  ASSERT_NE(window, nullptr);
  const win_testing::WindowImage image = Paint(window);
  // The channels times 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153.
  const COLORREF cell = RGB(51, 102, 153);
  for (const POINT inside : {POINT{13, 140}, POINT{312, 439}, POINT{160, 300}})
    EXPECT_EQ(image.Pixel(inside.x, inside.y), cell) << inside.x << ", " << inside.y;
  // One pixel beyond the left, top, right and bottom edges, in that order.
  for (const POINT outside : {POINT{12, 140}, POINT{13, 139}, POINT{313, 439}, POINT{312, 440}})
    EXPECT_NE(image.Pixel(outside.x, outside.y), cell) << outside.x << ", " << outside.y;
}

TEST_F(VerrandorTexPreview, TheSeedDecidesTheGrid) {
  const HWND window = Open();
  const win_testing::WindowImage first = Paint(window);
  EXPECT_EQ(Paint(window).rgb, first.rgb);
  map->pblock->SetValue(kTexSeed, 0, 4);
  EXPECT_NE(Paint(window).rgb, first.rgb);
  map->pblock->SetValue(kTexSeed, 0, 12345);
  EXPECT_EQ(Paint(window).rgb, first.rgb);
  // An Update repaints the grid at once.
  map->pblock->SetValue(kTexSeed, 0, 4);
  UpdateAt(0);
  // Reads the window without going through Paint, so a changed image can come from nothing but the
  // Update.
  EXPECT_NE(win_testing::GetWindowImage(window).rgb, first.rgb);
}

// One generator for the whole grid, column by column: the second cell drawn is the second
// of the first column. Scripted draws make only that cell blue, every other one red.
TEST_F(VerrandorTexPreview, CellsAreDrawnColumnByColumnFromOneGenerator) {
  // With gamma off, a full channel is exactly 255 and an empty one 0.
  gammaMgr.enable = FALSE;
  for (int i = 0; i < kColorExpColors; ++i) map->pblock->SetValue(kTexAmount, 0, i < 2 ? 1.0f : 0.0f, i);
  map->pblock->SetValue(kTexColor, 0, Color(1, 0, 0), 0);
  map->pblock->SetValue(kTexColor, 0, Color(0, 0, 1), 1);
  map->pblock->SetValue(kTexMixContrast, 0, 1000.0f);  // the larger amount / draw takes all
  map->pblock->SetValue(kTexSeed, 0, 321);
  const HWND window = Open();
  std::vector<float> draws{0.5f};  // the one that goes unused
  for (int cell = 0; cell < 900; ++cell) {
    const bool blue = cell == 1;
    // The smaller draw wins, because an amount of 1 is divided by it. In the blue cell red gets 1
    // / 0.9, about 1.1, and blue 1 / 0.1 = 10; in the others it is the reverse.
    const float red = blue ? 0.9f : 0.1f;
    // Eight draws for a cell, one for each colour, even though six of the colours have no amount.
    // Leaving those out would shift the draws of the cells that follow.
    draws.insert(draws.end(), {red, 1.0f - red, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
  }
  rand_testing::ScopedRandScript script(draws);
  const win_testing::WindowImage image = Paint(window);
  // 900 cells times 8 draws make 7200, with the unused draw 7201; the one call more is the
  // seeding. A second repaint would show up as a larger count.
  ASSERT_EQ(script.Calls().size(), 1u + 7201u) << "one grid: a seeding and 7200 draws after the unused one";
  EXPECT_EQ(script.Calls()[0].seed, 321);
  EXPECT_EQ(image.Pixel(13, 140), RGB(255, 0, 0));
  EXPECT_EQ(image.Pixel(13, 150), RGB(0, 0, 255)) << "second in the first column";
  EXPECT_EQ(image.Pixel(23, 140), RGB(255, 0, 0)) << "first in the second column";
  EXPECT_EQ(image.Pixel(312, 439), RGB(255, 0, 0));
}

TEST_F(VerrandorTexPreview, ThePreviewReadsItsOwnCopyAndWritesNothingRenderersRead) {
  const HWND window = Open();
  UpdateAt(0);
  // A copy and not a reference, as it has to keep the values from before the preview is painted.
  const ColorExpParams before = map->params;
  map->pblock->SetValue(kTexSeed, 0, 4);
  map->pblock->SetValue(kTexAmount, 0, 0.0f, 0);
  // Paints with the new block values while no Update has run, so a changed map->params could come
  // from the preview alone.
  Paint(window);
  EXPECT_EQ(map->params.seed, before.seed);
  EXPECT_EQ(map->params.amounts[0], before.amounts[0]);
}

TEST_F(VerrandorTexPreview, PreviewCellColours) {
  const float nan = std::nanf("");
  // A channel is multiplied by 255, cut to a whole number and reduced to its low 8 bits: 0.5 gives
  // 127, and 1.2 gives 306 - 256 = 50. A value far beyond the int range comes out as 255. With
  // gamma on, 0.25 rises to 135 where it would otherwise be 63, and -0.5 stays at 129.
  const struct {
    Color color;
    BOOL gamma;
    COLORREF expected;
  } cases[] = {
      {Color(0, 0.5f, 1), FALSE, RGB(0, 127, 255)},
      {Color(1.2f, -0.5f, nan), FALSE, RGB(50, 129, 0)},  // low 8 bits of 306 and -127; NaN as 0
      {Color(1e30f, 0, 0), FALSE, RGB(255, 0, 0)},
      {Color(0.25f, 0, -0.5f), TRUE, RGB(135, 0, 129)},  // gamma only on positive channels
  };
  for (const auto& c : cases) {
    gammaMgr.enable = c.gamma;
    EXPECT_EQ(PreviewCellColor(c.color), c.expected) << c.color.r << " " << c.color.g << " " << c.color.b;
  }

  // No amount at all: black cells, not numbers that are none.
  gammaMgr.enable = FALSE;
  for (int i = 0; i < kColorExpColors; ++i) map->pblock->SetValue(kTexAmount, 0, 0.0f, i);
  EXPECT_EQ(Paint(Open()).Pixel(20, 150), RGB(0, 0, 0));
}

TEST_F(VerrandorTexPreview, AClosedRolloutIsForgottenAndADeletedMapsProcedureNeverCalled) {
  const HWND window = Open();
  ASSERT_NE(window, nullptr);
  dialog->DeleteThis();
  // Cleared so that TearDown does not delete the dialog a second time.
  dialog = nullptr;
  EXPECT_EQ(map->dlgProc.rolloutWnd, nullptr);
  EXPECT_FALSE(IsWindow(window));
  UpdateAt(0);  // nothing to paint

  map->DeleteThis();
  // The descriptor is shared by the maps of this class and outlives them. If it kept the deleted
  // map's procedure, the next rollout would call into freed memory.
  EXPECT_EQ(GetVerrandorTexParamBlockDesc()->GetUserDlgProc(0), nullptr);
  // The new map shows that a rollout opens normally afterwards, and it gives TearDown a live map
  // to delete.
  map = new VerrandorTex;
  EXPECT_NE(Open(), nullptr);
}

}  // namespace
}  // namespace verrandor
