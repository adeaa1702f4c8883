/*
 * Tests the bitmap map from file name to colour, then the PNG reader and writer under it. The
 * fixture writes a picture of four distinct pixels and points a new map at it. A map answers
 * opaque black until LoadMapFiles has read its file, so the tests load first, directly or through
 * Prepare, and then evaluate at chosen coordinates. Failures show as a zero result, a black answer
 * and an entry in the host's log, which is cleared between the bad files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "host/host_testing.h"
#include "host/png_image.h"
#include "platform/host/map_test_support.h"

namespace {

// Lets unique_ptr end a map through DeleteThis, the host's own way to end it, instead of a plain
// delete.
struct MapDeleter {
  void operator()(Texmap* map) const { map->DeleteThis(); }
};
using MapPtr = std::unique_ptr<Texmap, MapDeleter>;

constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kHalfWhite{255, 255, 255, 128};
const AColor kOpaqueBlack(0, 0, 0, 1);

// Scales each 8-bit channel by 1/255, so an alpha of 128 becomes about 0.502 rather than exactly
// one half.
AColor Of(Rgba8 p) { return AColor(p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f); }

class BitmapMap : public HostMapTest {
 protected:
  void SetUp() override {
    HostMapTest::SetUp();
    // Two by two pixels, top row first: red, green over blue, half-transparent white.
    picture = (root / "picture.png").string();
    WritePng(picture, 2, 2, {kRed, kGreen, kBlue, kHalfWhite});
    map.reset(NewMap(BITMAP_MAP_CLASS_ID));
    // This sets the name and reads nothing yet; a test must load the file before it expects
    // pixels.
    Set(map.get(), "fileName", picture.c_str());
  }
  // The by-value parameter gives EvalColor a named object, so a test can pass the result of AtUVW
  // or AtWorld directly.
  AColor At(PointContext sc) { return map->EvalColor(sc); }

  std::string picture;
  MapPtr map;
};

// A null setUp leaves the map at its defaults, which the bilinear cases rely on.
struct LookupCase {
  const char* name;
  std::function<void(Texmap*)> setUp;
  PointContext at;
  AColor expected;
};

TEST_F(BitmapMap, LooksUpPixelsInUvwAndWorldSpace) {
  const auto nearest = [](Texmap* m) { Set(m, "filtering", 0); };
  const auto nearestTiled = [](Texmap* m) {
    Set(m, "filtering", 0);
    Set(m, "uTiling", 2.0f);
  };
  const auto nearestWorld = [](Texmap* m) {
    Set(m, "filtering", 0);
    Set(m, "coordinates", 1);
  };
  // V grows upwards while the rows are stored top first, so v 0.25 reads the lower row. U of -0.25
  // wraps to 0.75, the right column. With a tiling of 2, u 0.6 becomes 1.2 and wraps to 0.2, which
  // is red. World (1.75, 0.75) wraps to (0.75, 0.75), which is green. At the image centre the four
  // pixels weigh the same: red is (255 + 0 + 0 + 255) / 4, or 0.5. At u 0 the blue pixel blends
  // with the half-transparent one from the opposite side, and colour is not weighted by alpha.
  const LookupCase cases[] = {
      {"nearest, bottom left", nearest, AtUVW(0.25f, 0.25f), Of(kBlue)},
      {"nearest, bottom right", nearest, AtUVW(0.75f, 0.25f), Of(kHalfWhite)},
      {"nearest, top left", nearest, AtUVW(0.25f, 0.75f), Of(kRed)},
      {"nearest, top right", nearest, AtUVW(0.9f, 0.9f), Of(kGreen)},
      {"nearest, repeats below zero", nearest, AtUVW(-0.25f, 0.25f), Of(kHalfWhite)},
      {"nearest, tiled in u", nearestTiled, AtUVW(0.6f, 0.75f), Of(kRed)},
      {"nearest, world (x, y)", nearestWorld, AtWorld(Point3(1.75f, 0.75f, 8)), Of(kGreen)},
      {"bilinear, a pixel centre", nullptr, AtUVW(0.25f, 0.75f), Of(kRed)},
      {"bilinear, the image centre", nullptr, AtUVW(0.5f, 0.5f),
       AColor(0.5f, 0.5f, 0.5f, (3 * 255 + 128) / (4 * 255.0f))},
      {"bilinear, wraps across the left edge", nullptr, AtUVW(0.0f, 0.25f),
       AColor(0.5f, 0.5f, 1.0f, (255 + 128) / (2 * 255.0f))},
  };
  for (const LookupCase& c : cases) {
    // A new map for each case keeps the filtering, tiling and coordinates of the previous case
    // from leaking in.
    map.reset(NewMap(BITMAP_MAP_CLASS_ID));
    Set(map.get(), "fileName", picture.c_str());
    if (c.setUp) c.setUp(map.get());
    Prepare(map.get());
    EXPECT_TRUE(ColorNear(At(c.at), c.expected)) << c.name;
  }
  EXPECT_EQ(ErrorsMentioning("Bitmap"), 0);
}

// Maps of one file share its pixels; the pixels all maps hold stay within a bound, so many
// files that each decode to a large image cannot exhaust the memory.
TEST_F(BitmapMap, MapsOfOneFileShareItsImageAndTheImagesHeldStayBounded) {
  host_testing::SetHeldImageBytes(2 * 2 * 4);  // the picture's pixels, once
  const std::string copy = (root / "copy.png").string();
  std::filesystem::copy_file(picture, copy);
  MapPtr same(NewMap(BITMAP_MAP_CLASS_ID)), other(NewMap(BITMAP_MAP_CLASS_ID));
  Set(same.get(), "fileName", picture.c_str());
  Set(other.get(), "fileName", copy.c_str());
  // The first load uses up all 16 bytes. The second map names the same path and adds nothing. The
  // copy has equal contents but another path, so it counts as a new image and is refused.
  EXPECT_EQ(map->LoadMapFiles(0), 1);
  EXPECT_EQ(same->LoadMapFiles(0), 1);
  EXPECT_EQ(other->LoadMapFiles(0), 0);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_NE(Log()[0].text.find("image of 2 x 2 pixels would take 16 bytes, more than the 0 bytes left for images"),
            std::string::npos)
      << Log()[0].text;
  EXPECT_EQ(At(AtUVW(0.25f, 0.75f)), Of(kRed));
  // The image goes with the last map that holds it, which leaves room for the other file.
  map.reset();
  // Still refused, because the map called same holds the picture although the first map is gone.
  EXPECT_EQ(other->LoadMapFiles(0), 0);
  same.reset();
  // A refused load is not remembered: the same map succeeds once there is room.
  EXPECT_EQ(other->LoadMapFiles(0), 1);
  PointContext topLeft = AtUVW(0.25f, 0.75f);
  EXPECT_EQ(other->EvalColor(topLeft), Of(kRed));
}

TEST_F(BitmapMap, TheFileIsReadByLoadMapFiles) {
  Interval valid = FOREVER;
  // Update alone does not read the file, so the answer stays black until LoadMapFiles runs.
  map->Update(0, valid);
  EXPECT_TRUE(ColorNear(At(AtUVW(0.25f, 0.75f)), kOpaqueBlack));
  EXPECT_EQ(map->LoadMapFiles(0), 1);
  EXPECT_TRUE(ColorNear(At(AtUVW(0.25f, 0.75f)), Of(kRed)));
}

TEST_F(BitmapMap, ANewFileNameLoadsTheNewImage) {
  Prepare(map.get());
  const std::string other = (root / "other.png").string();
  WritePng(other, 1, 1, {kGreen});
  Set(map.get(), "fileName", other.c_str());
  // The map already holds the first picture here and must drop it for the new name. The new image
  // is a single pixel, so any coordinate answers green.
  Prepare(map.get());
  EXPECT_TRUE(ColorNear(At(AtUVW(0.25f, 0.75f)), Of(kGreen)));
}

TEST_F(BitmapMap, NoFileNameAnswersBlackQuietly) {
  // An empty name counts as no picture rather than as a missing file, so nothing is logged.
  Set(map.get(), "fileName", "");
  Prepare(map.get());
  EXPECT_TRUE(ColorNear(At(AtUVW(0.25f, 0.75f)), kOpaqueBlack));
  EXPECT_EQ(ErrorsMentioning("Bitmap"), 0);
}

// The write function gets the path to fill and the path of a good picture to cut pieces from. The
// missing case writes nothing, so its path does not exist.
struct BadFile {
  const char* name;
  std::function<void(const std::string& path, const std::string& goodFile)> write;
  const char* reason;  // words of the logged error
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before a
  // map opens it.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(BitmapMap, AMissingOrBadFileIsLoggedAndAnswersBlack) {
  const BadFile files[] = {
      {"missing", [](const std::string&, const std::string&) {}, "No such file"},
      {"not an image",
       [](const std::string& path, const std::string&) { WriteBytes(path, "plain text, no image"); },
       "not a readable PNG image"},
      {"empty", [](const std::string& path, const std::string&) { WriteBytes(path, ""); },
       "not a readable PNG image"},
      {"only the signature",
       [](const std::string& path, const std::string& good) {
         WriteBytes(path, ReadBytes(good).substr(0, 8));
       },
       "not a readable PNG image"},
      {"truncated",
       [](const std::string& path, const std::string& good) {
         const std::string bytes = ReadBytes(good);
         // A PNG ends with a 12-byte IEND chunk, so losing 20 bytes also damages the chunk before
         // it.
         WriteBytes(path, bytes.substr(0, bytes.size() - 20));
       },
       "not a readable PNG image"},
      {"too wide",
       [](const std::string& path, const std::string&) {
         // One row of 40000 pixels decodes to just 160000 bytes, so this case is about the width
         // and not the total size.
         WritePng(path, 40000, 1, std::vector<Rgba8>(40000));
       },
       "too large"},
  };
  int file = 0;
  for (const BadFile& bad : files) {
    // Start from a loaded good image: a failed load must not keep it.
    Set(map.get(), "fileName", picture.c_str());
    Prepare(map.get());
    // A separate file per case lets the check below count errors by path.
    const std::string path = (root / ("bad" + std::to_string(file++) + ".png")).string();
    bad.write(path, picture);
    Set(map.get(), "fileName", path.c_str());
    Interval valid = FOREVER;
    map->Update(0, valid);
    EXPECT_EQ(map->LoadMapFiles(0), 0) << bad.name;
    EXPECT_TRUE(ColorNear(At(AtUVW(0.25f, 0.75f)), kOpaqueBlack)) << bad.name;
    // Exactly one entry: Update, the load and the evaluation together must not report the same
    // failure twice.
    EXPECT_EQ(ErrorsMentioning("cannot load image file \"" + path + "\""), 1) << bad.name;
    EXPECT_EQ(ErrorsMentioning(bad.reason), 1) << bad.name;
    // Four cases expect the same reason, so entries left from one would break the count of the
    // next.
    GetCOREInterface()->Log()->Clear();
  }
}

}  // namespace

TEST(PngFile, WrittenRgbReadsBackAsOpaqueRgba) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "verrandor_png_round_trip.png").string();
  const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  std::string error;
  ASSERT_TRUE(WritePngFile(path, 3, 2, rgb.data(), error)) << error;
  PngImage image;
  ASSERT_TRUE(ReadPngFile(path, image, error)) << error;
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  // The source has three bytes per pixel and the result four. Pixel 3 is rgb[9] to rgb[11], or 10,
  // 20, 30, and comes back at rgba[12] to rgba[14] with 255 at rgba[15].
  for (int i = 0; i < 6; ++i)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(image.rgba[i * 4 + c], c < 3 ? rgb[i * 3 + c] : 255) << "pixel " << i;
  std::filesystem::remove(path);

  // A zero width and a folder that does not exist both give a false return.
  EXPECT_FALSE(WritePngFile(path, 0, 2, rgb.data(), error));
  EXPECT_FALSE(WritePngFile("/nonexistent-folder/x.png", 3, 2, rgb.data(), error));
}
