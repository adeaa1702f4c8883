// The host program's brush strokes: painting and erasing through the paint object's buttons,
// the counts it prints, undo and redo, the instances a stroke leaves, and malformed strokes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

// Strokes go to the host program as command line options, and each test judges a run by its exit
// status, its output text and the files it leaves in the fixture's root folder. The scene and
// stroke members are ready-quoted pieces of that command line, glued together with the options of
// a test. An option that names the object has to come before its --stroke, and undo, redo, save
// and export follow the strokes they are to act on.
class HostPaint : public FreshHost {
 protected:
  ProgramRun Host(const std::string& arguments) { return RunHostMerged(arguments, root); }
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string scene = "'" + (std::filesystem::path(VERRANDOR_SOURCE_DIR) / "examples/paint_a_stroke.json").string() + "'";
  // Along the middle of the 800 x 600 top view, over the 200 x 200 ground.
  std::string stroke = " --paint Painter --stroke \"200,300 300,300 400,300 500,300 600,300\"";
};

// The counts printed after a stroke: all, visible, hidden.
std::vector<int> Counts(const std::string& out) {
  std::vector<int> counts;
  // Group 2 is the total, and it is the one number kept for each stroke, in printed order:
  // "Painted a stroke of 5 points on Painter: 12 instances (12 visible, 0 hidden)" adds 12. A line
  // of any other form adds nothing, so callers check the size before they index.
  const std::regex line(R"((Painted|Erased) a stroke of \d+ points on Painter: (\d+) instances \((\d+) visible, (\d+) hidden\))");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
    counts.push_back(std::stoi((*it)[2]));
  return counts;
}

TEST_F(HostPaint, TheSameStrokeInTwoFreshProcessesGivesTheSameInstancesAllOnTheGround) {
  std::string csv[2];
  for (int run = 0; run < 2; ++run) {
    const std::string file = "stroke" + std::to_string(run) + ".csv";
    const ProgramRun result = Host("--scene " + scene + stroke + " --instances 0 --export " + file);
    ASSERT_EQ(result.status, 0) << result.out;
    const std::vector<int> counts = Counts(result.out);
    ASSERT_EQ(counts.size(), 1u) << result.out;
    EXPECT_GT(counts[0], 0);
    csv[run] = Read(root / file);
  }
  EXPECT_EQ(csv[0], csv[1]);
  // Every instance lies on the ground (z = 0, inside its 200 x 200 square).
  std::istringstream lines(csv[0]);
  std::string row;
  // The first line holds the column names and would fail the number conversion below.
  std::getline(lines, row);
  int rows = 0;
  while (std::getline(lines, row)) {
    std::vector<std::string> cells;
    std::stringstream cellsIn(row);
    for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
    // Four leading columns, three grey values and twelve matrix values make 19. The matrix fills
    // cells 7 to 18 row by row, so its last row, the position, is cells 16 to 18.
    ASSERT_EQ(cells.size(), 19u) << row;
    const double x = std::stod(cells[16]), y = std::stod(cells[17]), z = std::stod(cells[18]);
    EXPECT_LE(std::abs(x), 100.0) << row;
    EXPECT_LE(std::abs(y), 100.0) << row;
    EXPECT_NEAR(z, 0.0, 1e-3) << row;
    ++rows;
  }
  // Without this an export holding just the header would pass, since the loop would check nothing.
  EXPECT_GT(rows, 0);
}

TEST_F(HostPaint, AnEraseStrokeRemovesInstancesAndUndoAndRedoWalkTheSteps) {
  const ProgramRun run = Host("--scene " + scene + stroke + " --erase Painter --stroke \"350,250 350,350 450,350\"" +
                              " --undo 2 --redo 1 --save painted.vrscene");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<int> counts = Counts(run.out);
  ASSERT_EQ(counts.size(), 2u) << run.out;
  EXPECT_GT(counts[0], counts[1]) << "the erase stroke removed some";
  EXPECT_GT(counts[1], 0) << "and left the others";
  // Undo takes the newest step first, so two undos empty the object and one redo brings back the
  // painting alone. The count must then be that of the first stroke, counts[0], and not the
  // smaller one left by erasing.
  EXPECT_NE(run.out.find("Undid \"Erasing\"\nUndid \"Painting\"\n  Painter: 0 instances (0 visible, 0 hidden)\nRedid \"Painting\"\n  Painter: " +
                          std::to_string(counts[0]) + " instances (" + std::to_string(counts[0]) + " visible, 0 hidden)\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(std::filesystem::exists(root / "painted.vrscene"));
}

TEST_F(HostPaint, MalformedStrokesAreRefused) {
  struct Case {
    std::string arguments, message;
  };
  // A stroke is split at blanks before its points are read, so "10,20 x,5" is refused for 'x,5'
  // alone.
  const Case cases[] = {
      {" --paint Painter --stroke \"10,20 x,5\"", "--stroke: 'x,5' is no point X,Y"},
      {" --paint Painter --stroke \"10;20\"", "--stroke: '10;20' is no point X,Y"},
      {" --erase Painter --stroke \"1,2,3\"", "--stroke: '1,2,3' is no point X,Y"},
      {" --paint Painter --stroke \"10,999999\"", "--stroke: '10,999999' is no point X,Y"},
      {" --paint Painter --stroke \" \"", "--stroke needs at least one point X,Y"},
      {" --paint Painter", "--paint needs an object's node and --stroke"},
      {" --erase Painter --undo 1", "--erase needs an object's node and --stroke"},
      {" --stroke \"1,2\"", "--stroke goes after --paint OBJECT or --erase OBJECT"},
      {" --paint Ground --stroke \"1,2\"", "has no source list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun run = Host("--scene " + scene + c.arguments);
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  }
}

}  // namespace
