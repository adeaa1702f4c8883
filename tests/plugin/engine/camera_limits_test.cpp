/*
 * Checks how a camera node and the clipping parameters become the camera limits of a distribution
 * context. Each test puts a camera, or a node without one, into the parameters, runs Build and
 * compares the resulting limits with values worked out by hand. Perspective cameras yield cosines
 * of half angles and shifted apexes, orthographic ones half extents. The ranges come from the
 * camera or from the scatter object, and a node without a camera is logged while the build carries
 * on.
 */
#include "engine/camera_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "context_test_support.h"

namespace verrandor {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class CameraLimitsTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    Set(kNodeMesh, MakePlane(10, 10));
  }
  // A camera at (0, 0, 100) looking down, with a field of view of 90 degrees. (The camera's
  // own parameters are the host's; the scatter object has parameters of the same names.)
  INode* MakeDownwardCamera(int orthographic) {
    // Uses cameraTm, which is initialised with the fixture and so is ready before any test body
    // runs.
    INode* node = MakeCamera(cameraTm);
    IParamBlock2* params = node->GetObjectRef()->GetParamBlock(0);
    // The ASSERT macros return without a value and cannot be used in a method returning a node,
    // hence EXPECT.
    EXPECT_TRUE(params->SetValue(kCameraFov, 0, kPi / 2));
    EXPECT_TRUE(params->SetValue(kCameraOrthographic, 0, orthographic));
    EXPECT_TRUE(params->SetValue(kCameraTargetDistance, 0, 160.0f));
    // The leading :: picks the host camera's parameter. Without it the name would resolve to the
    // scatter object's own parameter in this namespace.
    EXPECT_TRUE(params->SetValue(::kCameraNearRange, 0, 5.0f));
    EXPECT_TRUE(params->SetValue(::kCameraFarRange, 0, 500.0f));
    return node;
  }
  static void ExpectNear(const Point3& actual, const Point3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
  }

  const Matrix3 cameraTm = TransMatrix(Point3(0, 0, 100));
};

// The cone of a perspective camera, widened by the offset: a 4:3 render output makes the
// vertical half angle (pi / 4) / (4 / 3).
TEST_F(CameraLimitsTest, Perspective) {
  INode* camera = MakeDownwardCamera(0);
  Set(kCameraAdaptationNode, camera);
  Set(kUseFOVClipping, 1);
  Set(kFOVClippingOffset, 10.0f);
  Set(kUseFarClipping, 1);
  ScopedContext scoped;
  ASSERT_EQ(Build(scoped), 1);
  const DistributionContext& context = scoped.context;

  EXPECT_EQ(context.camera, camera);
  EXPECT_EQ(context.cameraTm, cameraTm);
  EXPECT_EQ(context.useFarClipping, 1);
  EXPECT_EQ(context.useFovClipping, 1);
  EXPECT_EQ(context.isOrtho, 0);
  EXPECT_FLOAT_EQ(context.fovOffset, 10.0f);
  // The angle itself is divided by the aspect, not its tangent: 45 degrees / (4 / 3) = 33.75
  // degrees.
  const float halfV = (kPi / 4) / (4.0f / 3.0f);
  EXPECT_FLOAT_EQ(context.fovLimitH, std::cos(kPi / 4));
  EXPECT_FLOAT_EQ(context.fovLimitV, std::cos(halfV));
  // The camera looks down from z = 100, so an offset of 10 moves the apex back against the view to
  // z = 110.
  ExpectNear(context.apex, Point3(0, 0, 110));
  // Moving an apex back by d shifts the cone's sides outwards by d * sin(half angle). Dividing the
  // offset by the sine thus widens the cone by exactly 10: about z = 114.14 for the horizontal
  // angle and z = 118 for the vertical.
  ExpectNear(context.apexH, Point3(0, 0, 100 + 10 / std::sin(kPi / 4)));
  ExpectNear(context.apexV, Point3(0, 0, 100 + 10 / std::sin(halfV)));
}

TEST_F(CameraLimitsTest, Orthographic) {
  Set(kCameraAdaptationNode, MakeDownwardCamera(1));
  Set(kUseFOVClipping, 1);
  Set(kFOVClippingOffset, 10.0f);
  // 800 by 400 gives the aspect 2 used for the vertical limit below.
  GetCOREInterface()->SetRendWidth(800);
  GetCOREInterface()->SetRendHeight(400);
  ScopedContext scoped;
  ASSERT_EQ(Build(scoped), 1);
  EXPECT_EQ(scoped.context.isOrtho, 1);
  EXPECT_NEAR(scoped.context.fovLimitH, 170.0f, 1e-3f) << "tan(pi / 4) * 160 + 10";
  // The offset is added before the division: (160 + 10) / 2 = 85. Dividing first would give 80 +
  // 10 = 90.
  EXPECT_NEAR(scoped.context.fovLimitV, 85.0f, 1e-3f) << "over the aspect 2";
  ExpectNear(scoped.context.apex, Point3(0, 0, 110));
}

// Near and far come from the camera or from the object's own ranges; the span is at least
// 1e-4.
TEST_F(CameraLimitsTest, Ranges) {
  INode* camera = MakeDownwardCamera(0);
  IParamBlock2* cameraParams = camera->GetObjectRef()->GetParamBlock(0);
  // Each row gives the unused source different numbers, so reading the wrong one shows. Where near
  // equals far, only the span is raised to 1e-4; both ranges keep their value.
  const struct {
    int useCameraRanges;
    float cameraNear, cameraFar, ownNear, ownFar;
    float expectedNear, expectedFar, expectedSpan;
  } cases[] = {
      {1, 5, 500, 0, 1000, 5, 500, 495},
      {0, 5, 500, 20, 300, 20, 300, 280},
      {0, 5, 500, 300, 300, 300, 300, 1e-4f},
      {1, 250, 250, 0, 1000, 250, 250, 1e-4f},
  };
  Set(kCameraAdaptationNode, camera);
  for (const auto& c : cases) {
    EXPECT_TRUE(cameraParams->SetValue(::kCameraNearRange, 0, c.cameraNear));
    EXPECT_TRUE(cameraParams->SetValue(::kCameraFarRange, 0, c.cameraFar));
    Set(kUseCameraRanges, c.useCameraRanges);
    // Unqualified names address the scatter object's own ranges, unlike the camera's :: names
    // above.
    Set(kCameraFarRange, c.ownFar);
    Set(kCameraNearRange, c.ownNear);
    ScopedContext scoped;
    ASSERT_EQ(Build(scoped), 1);
    EXPECT_FLOAT_EQ(scoped.context.nearRange, c.expectedNear);
    EXPECT_FLOAT_EQ(scoped.context.farRange, c.expectedFar);
    EXPECT_FLOAT_EQ(scoped.context.rangeSpan, c.expectedSpan);
  }
}

// A camera node that holds no camera: the error entry once, no camera effects, and the build
// goes on.
TEST_F(CameraLimitsTest, NodeWithoutACamera) {
  INode* withoutObject = GetCOREInterface()->CreateObjectNode(nullptr);
  // Covers a node whose object is not a camera and a node with no object at all.
  for (INode* node : {MakePlane(5, 5, cameraTm), withoutObject}) {
    // Clearing the log per node lets the count below stand for this build alone.
    GetCOREInterface()->Log()->Clear();
    Set(kCameraAdaptationNode, node);
    Set(kUseFOVClipping, 1);
    // A second camera effect is switched on beside the clipping, and the error must still be
    // logged only once.
    Set(kCameraDensityOn, 1, 0);
    ScopedContext scoped;
    ASSERT_EQ(Build(scoped), 1);
    EXPECT_EQ(scoped.context.camera, nullptr);
    // The plane node stands at z = 100, so an identity matrix shows that its transform was not
    // taken over.
    EXPECT_TRUE(scoped.context.cameraTm.IsIdentity());
    EXPECT_EQ(scoped.context.useFovClipping, 0);
    // Stops here if the log is empty, before the first entry is read.
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].type, SYSLOG_ERROR);
    EXPECT_TRUE(Log()[0].dialogue);
    // Title and text are compared whole, so a new version string, error code or wording has to be
    // carried over here, including the space before the line break.
    EXPECT_EQ(Log()[0].title, "Verrandor 1.2.0.12");
    EXPECT_EQ(Log()[0].text, "[Verrandor Error: 0x0101] \nUnable to get camera object.");
  }
}

}  // namespace
}  // namespace verrandor
