// The host program's source-list commands: picking sources as clicks would and drawing the
// list into a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/png_image.h"
#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

class HostSourceList : public FreshHost {
 protected:
  ProgramRun Host(const std::string& arguments) { return RunHostMerged(arguments, root); }
  std::string scene = "'" + (std::filesystem::path(VERRANDOR_SOURCE_DIR) / "examples/source_list.json").string() + "'";
  // Three scatter objects: "Gaps" with sources in entries 0 and 2, "Long" with 12 sources,
  // "Full" with all 200 entries taken; and the nodes Fir Tree and Boulder to pick.
  std::string threeLists =
      "'" + (std::filesystem::path(VERRANDOR_SOURCE_DIR) / "tests/fixtures/source_lists/three_lists.json").string() +
      "'";
};

// Pixels of the colour in the name column of the shown row (0 ... 9) of a list picture.
int NamePixels(const PngImage& image, int shownRow, int r, int g, int b) {
  int count = 0;
  for (int y = 1 + 15 * shownRow + 1; y < 1 + 15 * shownRow + 14; ++y)
    for (int x = 11; x < 90; ++x) {
      const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
      count += p[0] == r && p[1] == g && p[2] == b;
    }
  return count;
}

TEST_F(HostSourceList, PicksAddSourcesAndThePictureShowsEachNameInItsRow) {
  const std::string picture = (root / "list.png").string();
  const ProgramRun run = Host("--scene " + scene + " --pick Scatter 'Fir Tree' Scatter Boulder --ui-list Scatter '" +
                       picture + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("Click over Fir Tree picked Fir Tree\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Click over Scatter picked nothing"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Sources of Scatter:\n    0  Stone  100.0\n    1  Crate  50.0\n    2  Fir Tree  100.0\n"
                         "    3  Boulder  100.0\n"),
            std::string::npos)
      << run.out;

  PngImage image;
  std::string error;
  ASSERT_TRUE(ReadPngFile(picture, image, error)) << error;
  EXPECT_EQ(image.width, 150 - 16) << "the list's client area, beside its scroll bar";
  EXPECT_EQ(image.height, 152);
  // Rows 2 and 3 (the picks) are selected: light text on blue; rows 0 and 1 dark on grey.
  auto textPixels = [&](int row, int r, int g, int b) {
    int count = 0;
    for (int y = 1 + 15 * row + 1; y < 1 + 15 * row + 14; ++y)
      for (int x = 11; x < 90; ++x) {
        const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        count += p[0] == r && p[1] == g && p[2] == b;
      }
    return count;
  };
  for (int row : {0, 1}) EXPECT_GT(textPixels(row, 0, 0, 0), 5) << "row " << row;
  for (int row : {2, 3}) EXPECT_GT(textPixels(row, 255, 255, 255), 5) << "row " << row;
  EXPECT_EQ(textPixels(4, 255, 255, 255) + textPixels(4, 0, 0, 0), 0) << "no fifth row";
}

// What the list shows after a pick: the picked row selected, and in view; no other row selected.
TEST_F(HostSourceList, AfterAPickTheListShowsThePickedRowAloneSelected) {
  struct Case {
    const char* object;
    int shownRows, pickedRow;  // rows shown, and where among them the picked one shows
  } cases[] = {
      {"Gaps", 3, 1},   // Fir Tree fills the gap at entry 1, before Crate's row
      {"Long", 10, 9},  // Fir Tree becomes row 12 of 13: rows 3 to 12 show
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    const std::string picture = (root / (std::string(c.object) + ".png")).string();
    const ProgramRun run = Host("--scene " + threeLists + " --pick " + c.object + " 'Fir Tree' --ui-list " + c.object +
                             " '" + picture + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    PngImage image;
    std::string error;
    ASSERT_TRUE(ReadPngFile(picture, image, error)) << error;
    for (int row = 0; row < c.shownRows; ++row) {
      const bool picked = row == c.pickedRow;
      EXPECT_GT(NamePixels(image, row, picked ? 255 : 0, picked ? 255 : 0, picked ? 255 : 0), 5) << "row " << row;
      EXPECT_EQ(NamePixels(image, row, picked ? 0 : 255, picked ? 0 : 255, picked ? 0 : 255), 0) << "row " << row;
    }
    const uint8_t* swatch = &image.rgba[(static_cast<size_t>(1 + 15 * c.pickedRow + 7) * image.width + 5) * 4];
    EXPECT_EQ((std::vector<int>{swatch[0], swatch[1], swatch[2]}), (std::vector<int>{30, 140, 50}))
        << "Fir Tree's wire colour in the picked row";
  }
}

TEST_F(HostSourceList, ThePickReportsWhatEachClickDidAndWhyTheModeEnded) {
  struct Case {
    std::string arguments;
    std::vector<std::string> lines, absent;
  } cases[] = {
      {"--pick Gaps Gaps 'Fir Tree'",
       {"Click over Gaps picked nothing: no source object there\n", "Click over Fir Tree picked Fir Tree\n",
        "The pick mode ended: the right click cancelled it\nSources of Gaps:\n"},
       {}},
      {"--pick Full 'Fir Tree' Boulder",
       {"Click over Fir Tree picked nothing: the list of Full is full\n"
        "The pick mode ended: the list of Full is full\n"
        "Click over Boulder not made: the pick mode had ended\n"
        "Sources of Full:\n"},
       {"picked Fir Tree", "cancelled", "Fir Tree  100.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun run = Host("--scene " + threeLists + " " + c.arguments);
    ASSERT_EQ(run.status, 0) << run.out;
    for (const std::string& line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    for (const std::string& text : c.absent) EXPECT_EQ(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  }
}

TEST_F(HostSourceList, BadNamesAndMissingArgumentsEndWithAnError) {
  struct Case {
    std::string arguments, message;
  } cases[] = {
      {"--ui-list Nobody x.png", "the scene has no object node named 'Nobody'"},
      {"--ui-list Ground x.png", "the object of 'Ground' has no source list"},
      {"--pick Scatter Nobody", "--pick: the scene has no node named 'Nobody'"},
      {"--pick Scatter", "--pick needs an object's node and at least one node to pick"},
      {"--ui-list Scatter", "--ui-list needs a file"},
      {"--ui-list Scatter '" + (root / "no/such/folder/x.png").string() + "'", "x.png"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Host("--scene " + scene + " " + c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << "\n" << run.out;
  }
}

}  // namespace
