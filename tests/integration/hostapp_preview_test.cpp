// The host program's viewport preview: its options, the example garden drawn through the
// loaded plug-in in each view, and the program writing the picture.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "host/inode.h"
#include "host/png_image.h"
#include "host_options.h"
#include "preview_command.h"
#include "scene_reader.h"
#include "support/fresh_host.h"

namespace {

// The preview is checked on three levels: the options parsed on their own, the preview command
// called in this process on a scene read through the loaded plug-in, and the whole program started
// through the shell. Parsing looks at the form of a value and never at the scene, so a camera or
// node that does not exist is found when the command runs. Pictures are judged by their size and
// by the colours in them.
const std::filesystem::path kGarden =
    std::filesystem::path(VERRANDOR_SOURCE_DIR) / "examples/garden_preview.json";

TEST(PreviewOptions, AreReadAndCheckedWithTheOtherOptions) {
  std::string error;
  auto options = ParseHostOptions({"--preview", "a.png", "--view", "perspective:Eye", "--size", "320x240",
                                   "--select", "A", "--select", "B"},
                                  error);
  // The options are dereferenced from here on, so a failed parse has to end the test.
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->preview.file, "a.png");
  // The colon splits the value: the part before it is the view, the part after it the camera's
  // node.
  EXPECT_EQ(options->preview.view, "perspective");
  EXPECT_EQ(options->preview.camera, "Eye");
  EXPECT_EQ(options->preview.width, 320);
  EXPECT_EQ(options->preview.height, 240);
  EXPECT_EQ(options->preview.select, (std::vector<std::string>{"A", "B"}));
  options = ParseHostOptions({"--preview", "a.png"}, error);
  ASSERT_TRUE(options);
  // Without --view and --size the picture shows the top view, 800 pixels wide.
  EXPECT_EQ(options->preview.view, "top");
  EXPECT_EQ(options->preview.width, 800);

  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // None of the faulty values comes with a --preview, yet the message is about the value: a bad
  // value is reported before the missing companion option. 8x8 lies under the lower limit of 16,
  // the width of 5000x100 over the upper one of 4096, and 64x64px is refused for what follows the
  // number.
  const Case cases[] = {
      {{"--view", "side"}, "--view takes top, front, left, perspective or perspective:CAMERA, not 'side'"},
      {{"--view", "perspective:"}, "not 'perspective:'"},
      {{"--size", "640"}, "--size takes WIDTHxHEIGHT in pixels, each from 16 to 4096, not '640'"},
      {{"--size", "8x8"}, "not '8x8'"},
      {{"--size", "5000x100"}, "not '5000x100'"},
      {{"--size", "64x-64"}, "not '64x-64'"},
      {{"--size", "64x64px"}, "not '64x64px'"},
      {{"--preview"}, "--preview needs a value"},
  };
  for (const Case& c : cases) {
    // The string is shared by all cases, so a message left from the case before could otherwise
    // satisfy the search.
    error.clear();
    EXPECT_FALSE(ParseHostOptions(c.args, error)) << c.args[0];
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(PreviewOptions, TheViewTheSizeAndTheSelectionGoWithAPreview) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--view", "top"}, {"--size", "320x240"}, {"--select", "A"}, {"--select", "A", "--select", "B"}}) {
    std::string error;
    EXPECT_FALSE(ParseHostOptions(args, error)) << args[0];
    EXPECT_EQ(error, "--view, --size and --select go with --preview FILE.png") << args[0];
    std::vector<std::string> withPreview = args;
    // The same arguments with a --preview in front must parse, which shows that its absence was
    // the sole fault.
    withPreview.insert(withPreview.begin(), {"--preview", "a.png"});
    EXPECT_TRUE(ParseHostOptions(withPreview, error)) << error;
  }
}

class HostPreview : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    Install(VERRANDOR_PLUGIN_FILE, "Verrandor.dlo", "plugins");
    // Loading comes before reading, as the garden's scene needs the plug-in's class to be known.
    ASSERT_TRUE(GetCOREInterface()->GetDllDir().LoadDllsFromDir(HostString((root / "plugins").string()).c_str(), _M("*.dlo")));
    std::string error;
    ASSERT_TRUE(ReadSceneFile(kGarden.string(), error)) << error;
  }

  // The colours of a written picture.
  static std::set<uint32_t> Colours(const std::string& path, int width, int height) {
    PngImage picture;
    std::string error;
    EXPECT_TRUE(ReadPngFile(path, picture, error)) << error;
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
      colours.insert(picture.rgba[i] << 16 | picture.rgba[i + 1] << 8 | picture.rgba[i + 2]);
    return colours;
  }
};

TEST_F(HostPreview, EveryViewShowsTheGroundThePondAndTheTrees) {
  // Each view writes over the same file, and its size and colours are read before the next one is
  // drawn.
  for (const char* view : {"top", "front", "left", "perspective", "perspective:Eye"}) {
    PreviewOptions options;
    std::string error;
    ASSERT_TRUE(ParsePreviewOption("--view", view, options, error));
    ASSERT_TRUE(ParsePreviewOption("--size", "300x200", options, error));
    options.file = (root / "garden.png").string();
    ASSERT_TRUE(RunPreviewCommand(options, error)) << view << ": " << error;
    const std::set<uint32_t> colours = Colours(options.file, 300, 200);
    // An exact match is asked for, so at least one pixel must carry the wire colour unmixed.
    EXPECT_TRUE(colours.count(0x608040)) << view << ": the meadow's wire colour";
    EXPECT_TRUE(colours.count(0x50A0FF)) << view << ": the pond's";
    // Tree points: the trees' green, tinted by each instance.
    bool green = false;
    // Green over 150, red under 60 and blue under 100 are needed together. The pond, 0x50A0FF, has
    // green 160 but red 80 and blue 255, and the meadow, 0x608040, has green 128, so neither
    // passes for a tree.
    for (uint32_t c : colours) green |= (c >> 8 & 0xFF) > 150 && (c >> 16) < 60 && (c & 0xFF) < 100;
    EXPECT_TRUE(green) << view;
  }
}

TEST_F(HostPreview, SelectsTheNamedNodesAndRefusesMissingNodesAndCameras) {
  PreviewOptions options;
  // No file is named here: the command still selects the nodes and succeeds.
  options.select = {"Pond", "Garden"};
  std::string error;
  ASSERT_TRUE(RunPreviewCommand(options, error)) << error;
  EXPECT_TRUE(GetCOREInterface()->GetINodeByName(_M("Pond"))->Selected());
  EXPECT_TRUE(GetCOREInterface()->GetINodeByName(_M("Garden"))->Selected());

  struct Case {
    std::string view, select, message;
  };
  // Meadow is a node of the scene but no camera, which gives another message than a name that
  // nothing has.
  const Case cases[] = {
      {"perspective:Meadow", "", "node 'Meadow' holds no camera"},
      {"perspective:Nobody", "", "the scene has no node named 'Nobody'"},
      {"top", "Nobody", "the scene has no node named 'Nobody'"},
  };
  for (const Case& c : cases) {
    PreviewOptions bad;
    ASSERT_TRUE(ParsePreviewOption("--view", c.view, bad, error));
    if (!c.select.empty()) bad.select = {c.select};
    bad.file = (root / "bad.png").string();
    error.clear();
    EXPECT_FALSE(RunPreviewCommand(bad, error)) << c.view;
    EXPECT_EQ(error, c.message);
    // A refused command must not leave a picture behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(bad.file));
  }
  PreviewOptions unwritable;
  unwritable.file = (root / "no-such-folder" / "a.png").string();
  EXPECT_FALSE(RunPreviewCommand(unwritable, error));
}

TEST_F(HostPreview, AFailedWriteNamesTheFile) {
  std::filesystem::create_directory(root / "folder.png");
  // Two ways for a write to fail: the folder is not there, or the path is itself a folder.
  for (const std::filesystem::path& file : {root / "no-such-folder" / "a.png", root / "folder.png"}) {
    PreviewOptions options;
    options.file = file.string();
    std::string error;
    EXPECT_FALSE(RunPreviewCommand(options, error)) << file;
    // rfind from position 0 returns 0 just when the text starts with the prefix. The reason after
    // the file name is left open.
    EXPECT_EQ(error.rfind("--preview: " + file.string() + ": ", 0), 0u) << error;
  }
}

TEST(HostPreviewProgram, WritesThePictureAndFailsOnBadInput) {
  // The process id in the name keeps test runs going on at the same time from sharing the file.
  const auto out = std::filesystem::temp_directory_path() / ("verrandor-preview-" + std::to_string(::getpid()) + ".png");
  const std::string host = std::string("'") + HOSTAPP_FILE + "' --scene '" + kGarden.string() + "'";
  // A result of 0 from std::system means that the program ended normally with status 0.
  ASSERT_EQ(std::system((host + " --preview '" + out.string() + "' --view perspective:Eye --size 64x48 >/dev/null").c_str()), 0);
  PngImage picture;
  std::string error;
  ASSERT_TRUE(ReadPngFile(out.string(), picture, error)) << error;
  EXPECT_EQ(picture.width, 64);
  EXPECT_EQ(picture.height, 48);
  // The picture of the first run has to go, or the last check would find it and blame the second
  // run.
  std::filesystem::remove(out);
  const int status = std::system((host + " --preview '" + out.string() + "' --view perspective:Meadow >/dev/null 2>&1").c_str());
  // std::system returns a wait status, not the exit code. WIFEXITED comes first, because
  // WEXITSTATUS has a meaning just for a normal exit.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
