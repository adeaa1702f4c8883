// The host program's scripted use of the paint object's rollouts: the picture of all six, the
// Collision Rate spinner written through the rows, and the collapse button.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/png_image.h"
#include "host/rollup_window.h"
#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

// The paint object's rollouts are worked through command line options, and the results are read
// from the printed text, from the pixels of the written picture and from a scene saved and loaded
// again. Options act in the order given, so rows are selected first, since the spinner shows and
// writes the selected rows. Controls are addressed by their numeric ids.
class HostPainterUi : public FreshHost {
 protected:
  ProgramRun Host(const std::string& arguments) { return RunHostMerged(arguments, root); }
  std::string scene = "'" + (std::filesystem::path(VERRANDOR_SOURCE_DIR) / "examples/painted_stones.json").string() + "'";
};

TEST_F(HostPainterUi, ThePictureShowsTheSixRolloutsWithTheirControls) {
  const std::string picture = (root / "painter.png").string();
  const ProgramRun run = Host("--scene " + scene + " --ui-rows Painter 0 --ui Painter '" + picture + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  // Six rollouts are marked "-", while About, marked "+", is the seventh line of the list.
  const std::string panels =
      "  - Paint Objects\n  - Surfaces\n  - Rotate\n  - Scale\n  - Animation\n  - Preview\n  + About\n";
  EXPECT_NE(run.out.find(panels), std::string::npos) << run.out;
  PngImage image;
  std::string error;
  ASSERT_TRUE(ReadPngFile(picture, image, error)) << error;
  // The heights below are measured from the lower edge of the first title bar.
  const int title = kRollupTitleHeight;
  const auto dark = [&](int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) count += image.rgba[(static_cast<size_t>(y) * image.width + x) * 4] < 90;
    // The first byte of a pixel, its red, decides: below 90 counts as dark. The bounds further
    // down are small, so they prove that something is written in a place, not what it says.
    return count;
  };
  EXPECT_GT(dark(20, title + 23, 80, title + 35), 10) << "row 1's name, Crate";
  EXPECT_GT(dark(6, title + 210, 70, title + 224), 10) << "Collision Rate";
  EXPECT_GT(dark(90, title + 188, 136, title + 204), 3) << "row 0's probability in the spinner's edit";
  EXPECT_GT(dark(20, title + 404, 140, title + 420), 10) << "Collapse to Single Mesh";
}

TEST_F(HostPainterUi, TheCollisionRateSpinnerWritesTheSelectedRowsAsOneStep) {
  const ProgramRun run =
      Host("--scene " + scene + " --ui-rows Painter 1 --ui-set Painter 1177 250 --undo 1 --redo 1");
  ASSERT_EQ(run.status, 0) << run.out;
  // The probabilities stay as they were although both tables answer to one name.
  EXPECT_NE(run.out.find("it shows '250.0'\n    0  Stone  100.0\n    1  Crate  50.0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Undid \"Edit Objects\"\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Redid \"Edit Objects\"\n"), std::string::npos) << run.out;
}

TEST_F(HostPainterUi, TheCollapseButtonOfAPaintObjectMakesOneMesh) {
  struct Case {
    const char* arguments;
    const char* expected;
  };
  // The command prints the face and vertex counts itself, while pressing the button is recognised
  // by the new node in the listing. That is why the search covers the output of both runs.
  const Case cases[] = {
      {"--collapse Painter", "Collapse of Painter made Mesh001: 264 faces, 140 vertices\n"},
      {"--ui-press Painter 1195", "Mesh001 [handle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun run = Host("--scene " + scene + " " + c.arguments + " --save collapsed.scene");
    ASSERT_EQ(run.status, 0) << run.out;
    const ProgramRun loaded = Host("--load collapsed.scene");
    ASSERT_EQ(loaded.status, 0) << loaded.out;
    EXPECT_NE((run.out + loaded.out).find(c.expected), std::string::npos) << run.out << loaded.out;
    // Loading in a second run shows that the mesh node went into the saved file.
    EXPECT_NE(loaded.out.find("Mesh001 [handle"), std::string::npos) << loaded.out;
  }
}

}  // namespace
