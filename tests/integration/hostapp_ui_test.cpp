// The host program's scripted use of the scatter object's rollouts: selecting rows, typing
// into the probability spinner, pressing the mask check box, undo and redo, and the picture
// of the rollouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/png_image.h"
#include "host/rollup_window.h"
#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

// Drives an object's rollouts through command line options and judges the result by the printed
// text and by pixels of the PNG the program writes. One command line is a whole session, its
// options carried out in order: select rows, change a control, then undo or redo. Controls are
// addressed by number. The picture tests use ASSERT for the exit status and the decoding, since no
// pixel can be looked at without an image.
class HostUi : public FreshHost {
 protected:
  ProgramRun Host(const std::string& arguments) { return RunHostMerged(arguments, root); }
  // The single quotes keep a path with spaces one argument. It is set when the fixture is
  // constructed, before SetUp, so it must not depend on anything SetUp prepares.
  std::string scene = "'" + (std::filesystem::path(VERRANDOR_SOURCE_DIR) / "examples/source_list.json").string() + "'";
};

TEST_F(HostUi, ASpinnerEntryWritesTheSelectedRowsAndUndoAndRedoWalkTheSteps) {
  // Only row 1 is selected, so Crate goes to 12.5 and Stone keeps 100.0. The expected text runs
  // across line ends, so the table must directly follow the control's line.
  const ProgramRun run = Host("--scene " + scene + " --ui-rows Scatter 1 --ui-set Scatter 1174 12.5 --undo 1 --redo 1");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("it shows '12.5'\n    0  Stone  100.0\n    1  Crate  12.5\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Undid \"Edit Objects\"\nRedid \"Edit Objects\"\n"), std::string::npos) << run.out;
}

TEST_F(HostUi, ThePictureShowsTheRolloutWithItsRowsAndCaptions) {
  const std::string picture = (root / "rollouts.png").string();
  const ProgramRun run = Host("--scene " + scene + " --ui-rows Scatter 0 --ui Scatter '" + picture + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  PngImage image;
  std::string error;
  ASSERT_TRUE(ReadPngFile(picture, image, error)) << error;
  // Dark pixels where the template puts the second row's name, the label "Probability" and the
  // caption of "Show Help Pictures", under the rollout's title bar.
  const int title = kRollupTitleHeight;
  // Counts pixels with a red value below 90, at four bytes a pixel. Right and bottom are
  // exclusive, and the rectangle must lie inside the picture.
  const auto dark = [&](int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) count += image.rgba[(static_cast<size_t>(y) * image.width + x) * 4] < 90;
    return count;
  };
  // More than 10 dark pixels show that something is drawn in the place, not which words it spells.
  EXPECT_GT(dark(50, 3, 110, title - 3), 10) << "the title \"Base Param\"";
  EXPECT_GT(dark(20, title + 23, 80, title + 35), 10) << "row 1's name (row 0 is selected, light on its highlight)";
  EXPECT_GT(dark(6, title + 190, 76, title + 204), 10) << "Probability";
  EXPECT_GT(dark(20, title + 236, 140, title + 250), 10) << "Show Help Pictures";
}

TEST_F(HostUi, ThePictureIsTheWholeCommandPanelWithTheClosedRolloutsAsTitleBars) {
  const std::string picture = (root / "panel.png").string();
  const ProgramRun run = Host("--scene " + scene + " --ui Scatter '" + picture + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  for (const char* line : {"  - Base Param\n", "  - Distribution\n", "  - Preview\n", "  + Animation\n", "  + About\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  // For a missing line find gives npos, the largest value, which would pass as the right-hand
  // side; the loop above has already checked that the lines are there.
  EXPECT_LT(run.out.find("  - Base Param\n"), run.out.find("  - Distribution\n"));
  EXPECT_LT(run.out.find("  - Preview\n"), run.out.find("  + About\n")) << "About comes last";
  PngImage image;
  std::string error;
  ASSERT_TRUE(ReadPngFile(picture, image, error)) << error;
  // The last panel, About, is its title bar alone: the picture ends with its title and the
  // closed panel's "+" on the left.
  const auto at = [&](int x, int y) { return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4]; };
  // Measured from the bottom edge, so the height of the panels above does not matter.
  const int top = image.height - kRollupTitleHeight, middle = top + kRollupTitleHeight / 2;
  int dark = 0;
  for (int y = top + 3; y < image.height - 3; ++y)
    for (int x = 50; x < 110; ++x) dark += at(x, y) < 90;
  EXPECT_GT(dark, 10) << "the title \"About\" in the last rows";
  // An open panel's minus has this bar as well; the pixel two rows above the middle is what tells
  // the plus from it.
  EXPECT_LT(at(7, middle), 90) << "the sign's bar";
  EXPECT_LT(at(9, middle - 2), 90) << "the sign's upright: closed";
}

TEST_F(HostUi, AMapDroppedOnTheMaskButtonBecomesTheSelectedRowsMask) {
  const std::string map = "'" + (std::filesystem::path(VERRANDOR_SOURCE_DIR) / "tests/fixtures/ui/gradient_mask.json").string() + "'";
  // Rows are selected twice more between the drop and the undo, yet the one step undone must be an
  // "Edit Objects", the name a spinner entry's step has too.
  const ProgramRun run = Host("--scene " + scene + " --ui-rows Scatter 1 --ui-drop Scatter 1172 " + map +
                           " --ui-rows Scatter 0 --ui-rows Scatter 1 --undo 1");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("gradient_mask.json on 1172 of Scatter; it shows '"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("it shows 'None'"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Undid \"Edit Objects\""), std::string::npos) << run.out;
}

TEST_F(HostUi, APickButtonTakesTheClickedNodeAsOneStepThatUndoTakesBack) {
  // A click on a node the button does not take is no bad input: the status stays 0 and the control
  // shows 'None'. Naming an unknown node or a control without a pick mode gives 2, as the last
  // test checks.
  const ProgramRun run = Host("--scene " + scene + " --ui-pick Scatter 1022 Boulder --undo 1 --ui-pick Scatter 1130 Boulder");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("Picked with 1022 of Scatter; it shows 'Boulder'\nUndid \"Parameter Change\"\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Click over Boulder picked nothing: the button takes no such node there\n"
                         "Picked with 1130 of Scatter; it shows 'None'\n"),
            std::string::npos)
      << "the spline button takes no sphere\n"
      << run.out;
}

TEST_F(HostUi, BadUiInputIsRefused) {
  struct Case {
    std::string arguments, message;
  };
  // Control 9999 does not exist, while 1171 does but is no enabled edit, so the messages differ.
  // In '0,x' the row 0 is valid and the message names only the 'x'.
  const Case cases[] = {
      {"--ui-set Scatter 9999 1", "hostapp: --ui-set: the rollout has no control 9999"},
      {"--ui-set Scatter 1171 1", "hostapp: --ui-set: control 1171 is no enabled edit"},
      {"--ui-rows Scatter 0,x", "hostapp: --ui-rows: 'x' is no row (0 to 199)"},
      {"--undo 0", "hostapp: --undo takes a count from 1 to 1000, not '0'"},
      {"--ui-press Nobody 1173", "hostapp: the scene has no object node named 'Nobody'"},
      {"--ui-drop Scatter 1172 '" + (std::filesystem::path(VERRANDOR_SOURCE_DIR) / "tests/fixtures/ui/not_a_map.json").string() + "'",
       "not_a_map.json"},
      {"--ui-drop Scatter 1172 /nonexistent/map.json", "hostapp: --ui-drop: /nonexistent/map.json"},
      {"--ui-pick Scatter 1022 Nobody", "hostapp: --ui-pick: the scene has no node named 'Nobody'"},
      {"--ui-pick Scatter 1023 Boulder", "hostapp: --ui-pick: control 1023 starts no pick mode"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Host("--scene " + scene + " " + c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << "\n" << run.out;
  }
}

}  // namespace
