// The host program's sub-object options on the painted stones example: selecting by click,
// region and Select All, moving, rotating, scaling, copying and deleting painted instances,
// checked through the exported render instances; and their bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

// Runs the host program on the painted stones example and compares what it exports or prints with
// tables of expected text. In the edit test, Records has the program write out.csv into the
// fixture's root and cuts each line down to a node name and a matrix. The comparison is by exact
// text, so a change in float rounding or number formatting fails it too. The refusal test exports
// nothing and looks only at the exit status and the message.
class HostSubObjects : public FreshHost {
 protected:
  // The exported records of a run on the example (node and the 12 matrix values), after the
  // header; the run must succeed.
  std::vector<std::string> Records(const std::string& options) {
    const auto example = std::filesystem::path(VERRANDOR_SOURCE_DIR) / "examples/painted_stones.json";
    const ProgramRun run = RunHost("--vray 'V-Ray Adv 2.30.01' --scene '" + example.string() + "' " + options +
                                       " --instances 0 --export out.csv",
                                   root);
    // EXPECT, because gtest's ASSERT macros need a function that returns void. With no file to
    // read, the result is empty, which matches no case: each expects at least two records.
    EXPECT_EQ(run.status, 0) << options << "\n" << run.out << run.err;
    std::ifstream in(root / "out.csv");
    std::vector<std::string> records;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      // Drop handle, seed, sample and colour.
      std::vector<std::string> fields;
      size_t start = 0;
      for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(line.substr(start, comma - start));
      // The loop pushes only fields that end in a comma; the last matrix value has none and is
      // added here.
      fields.push_back(line.substr(start));
      std::string kept = fields[0];
      // Fields 1 to 6 go and 7 to 18, the matrix, stay.
      for (size_t f = 7; f < fields.size(); ++f) kept += "," + fields[f];
      records.push_back(kept);
    }
    return records;
  }
};

// Three axis rows, then the position. The second stone is scaled by 1.5 and turned 45 degrees
// about Z: 1.5 x 0.70710678 = 1.06066012. The crate is turned 30 degrees: cosine 0.866025388, sine
// 0.5.
const std::string kStone0 = "Stone,1,0,0,0,1,0,0,0,1,10,20,0";
const std::string kStone1 = "Stone,1.06066012,1.06066012,0,-1.06066012,1.06066012,0,0,0,1.5,-30,5,0";
const std::string kCrate = "Crate,0.866025388,0.5,0,-0.5,0.866025388,0,0,0,1,40,-40,0";

TEST_F(HostSubObjects, EditsChangeThePaintedInstancesTheRenderGets) {
  struct Case {
    const char* options;
    std::vector<std::string> records;
  };
  // Rotating and scaling leave the crate at 40,-40,0: both work about the instance's own position.
  // The half turn flips the signs of its first two rows, and -0.866025329 in place of -0.866025388
  // is float rounding.
  const Case cases[] = {
      {"", {kStone0, kStone1, kCrate}},
      {"--subobject Painter --select-all --move 10,0,0",
       {"Stone,1,0,0,0,1,0,0,0,1,20,20,0", "Stone,1.06066012,1.06066012,0,-1.06066012,1.06066012,0,0,0,1.5,-20,5,0",
        "Crate,0.866025388,0.5,0,-0.5,0.866025388,0,0,0,1,50,-40,0"}},
      {"--subobject Painter --click 40,40 --rotate 0,0,180",
       {kStone0, kStone1, "Crate,-0.866025329,-0.50000006,0,0.50000006,-0.866025329,0,0,0,1,40,-40,0"}},
      {"--subobject Painter --region 0,-30,50,50 --scale 2",
       {kStone0, kStone1, "Crate,1.73205078,1,0,-1,1.73205078,0,0,0,2,40,-40,0"}},
      {"--subobject Painter --click 40,40 --delete", {kStone0, kStone1}},
      // Four copies (one of the hidden instance, which stays hidden) moved; the originals stay.
      {"--subobject Painter --select-all --clone-move 0,10,0",
       {kStone0, kStone1, kCrate, "Stone,1,0,0,0,1,0,0,0,1,10,30,0",
        "Stone,1.06066012,1.06066012,0,-1.06066012,1.06066012,0,0,0,1.5,-30,15,0",
        "Crate,0.866025388,0.5,0,-0.5,0.866025388,0,0,0,1,40,-30,0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Records(c.options), c.records) << c.options;
}

TEST_F(HostSubObjects, BadSubObjectOptionsAreRefused) {
  const auto example = std::filesystem::path(VERRANDOR_SOURCE_DIR) / "examples/painted_stones.json";
  struct Case {
    const char* options;
    const char* message;
  };
  // The limit of --scale is exclusive, so 0 itself is refused. Nobody and Ground differ: the first
  // is no node, the second is one whose object cannot be edited this way.
  const Case cases[] = {
      {"--click 1,2", "--click needs --subobject OBJECT before it"},
      {"--subobject Painter --move 1,2", "--move takes DX,DY,DZ"},
      {"--subobject Painter --region 1,2,3,x", "--region takes X0,Y0,X1,Y1"},
      {"--subobject Painter --scale 0", "--scale takes a factor above 0"},
      {"--subobject Painter --rotate 1,2,3,4", "--rotate takes AX,AY,AZ"},
      {"--subobject", "--subobject needs an object's node"},
      {"--subobject Nobody --select-all", "--subobject: no node named 'Nobody'"},
      {"--subobject Ground --select-all", "--subobject: the object of 'Ground' has no sub-object level"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunHostMerged("--scene '" + example.string() + "' " + c.options, root);
    EXPECT_EQ(run.status, 2) << c.options;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.options << "\n" << run.out;
  }
}

}  // namespace
