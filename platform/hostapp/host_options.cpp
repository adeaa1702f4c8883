/*
 * Turns the command line into a HostOptions, or into one error text when something is wrong.
 * ParseHostOptions walks the arguments once with an index that the branches move past the values
 * they use. Simple options are handled in place, while groups of related options go to parsers of
 * their own that write into a part of the same structure. Rules about combinations are checked
 * after the walk, so options can come in any order.
 */
#include "host_options.h"

#include <charconv>

// The limits in this text, such as 1..1024 processors and 1000 frames, are typed out by hand. A
// change to a limit in the parser has to be repeated here and in the parser's error messages.
const char* kHostUsage =
    "usage: hostapp [--root DIR] [--vray CLASS-NAME] [--mentalray] [--processors N] [--echo]\n"
    "               [--scene FILE.json | --load FILE] [--pick OBJECT NODE...]\n"
    "               [--collapse OBJECT] [--generate NODE...] [--save FILE]\n"
    "               [--instances FRAME [--export FILE.csv] | --render-sequence FRAMES] [--list-nodes]\n"
    "               [--ui-list OBJECT FILE.png]\n"
    "               [--select NAME]... [--preview FILE.png [--view VIEW] [--size WxH]]\n"
    "               [--render FILE.png [--frame N] [--render-size WxH] [--camera NODE] [--samples N]\n"
    "                [--motion-blur OPEN,CLOSE]]\n"
    "               [--write-mesh-proxy NODE FILE.vrmesh|FILE.mib]\n"
    "  Starts the headless host: loads the plug-ins in DIR/plugins, registers the requested\n"
    "  stand-in renderers, broadcasts system start-up, reads or loads a scene and prints a\n"
    "  summary of it, saves the scene when asked, and prints the host log.\n"
    "  --root DIR        host root folder (default: the folder of this program)\n"
    "  --vray NAME       register a V-Ray renderer class with this class name; it renders\n"
    "  --mentalray       register a mental ray renderer class; it renders when V-Ray is not\n"
    "                    registered (without either the host's default renderer does)\n"
    "  --processors N    processor count the host reports (1..1024)\n"
    "  --echo            echo log entries to stderr as they are written\n"
    "  --scene FILE      read a scene description in JSON (nodes, objects, parameters)\n"
    "  --load FILE       load a scene file saved with --save\n"
    "  --pick OBJECT NODE...  add the nodes to the source list of OBJECT's object through its\n"
    "                    pick mode, clicking over each node in the viewport, and print the list\n"
    "  --collapse OBJECT press \"Collapse to Single Mesh\" in the rollout of OBJECT's scatter\n"
    "                    or paint object: its instances become one mesh node (a warning of a\n"
    "                    large result is answered Yes)\n"
    "  --generate NODE... select the nodes and press \"Generate Objects\" in the utility\n"
    "                    VerrandorTools: the instances of the selected scatter and paint objects\n"
    "                    that are on become nodes\n"
    "  --save FILE       save the scene (after --scene or --load) as a scene file\n"
    "  --instances FRAME compute the render instances of the scene's scatter objects at the\n"
    "                    frame, as a renderer would, and print how many there are per source\n"
    "  --export FILE.csv with --instances: write the instance records as CSV, in record\n"
    "                    order: source node name and handle, seed, animation sample, colour\n"
    "                    r, g, b and the 12 transform values (rows X, Y, Z, translation)\n"
    "  --render-sequence FIRST[-LAST]  render the frames as one render: pre-render, then per\n"
    "                    frame the instances as --instances computes them and post-render-frame,\n"
    "                    then post-render (at most 1000 frames)\n"
    "  --list-nodes      print the render nodes (the nodes on layers of their own) while the\n"
    "                    render runs\n"
    "  --ui-list OBJECT FILE.png  draw the source list of OBJECT's object as its rollout\n"
    "                    shows it into a PNG file\n"
    "  --select NAME     select the node before --preview draws (repeatable)\n"
    "  --preview FILE    draw the scene as a viewport shows it (meshes and splines as\n"
    "                    wireframes, scatter icons and previews, collision objects) into a PNG\n"
    "  --view VIEW       the preview's view: top (default), front, left, perspective, or\n"
    "                    perspective:CAMERA through a camera node\n"
    "  --size WxH        the preview's size in pixels (default 800x600); --view, --size and\n"
    "                    --select go with --preview\n"
    "  --render FILE     render the scene through the V-Ray stand-in (with --vray), else through\n"
    "                    the mental ray stand-in (with --mentalray), to a PNG file, at --frame N\n"
    "                    (0), --render-size WxH (640x480), from the camera node --camera NODE\n"
    "                    (the first camera), --samples N per pixel side (2); with V-Ray,\n"
    "                    --motion-blur OPEN,CLOSE blurs what moves while the shutter is open,\n"
    "                    from OPEN to CLOSE frames about the frame (each from -1 to 1)\n"
    "  --write-mesh-proxy NODE FILE  write the node's mesh as a mesh file (.vrmesh) that a\n"
    "                    VRayProxy object can name, or for a FILE ending in .mib as a binary\n"
    "                    proxy file (metres) that an mrProxy object can name\n"
    "  Exit status: 0 done; 1 done, but an error entered the host log meanwhile; 2 refused (bad\n"
    "  input, a file that is missing, special, too large or unreadable) or failed.\n";

namespace {

// Bounds --render-sequence on both sides of zero. The --instances branch writes the same bound as
// plain numbers, so the two have to be changed together.
constexpr int kMaxFrame = 100000;
constexpr int kMaxRenderFrames = 1000;

// FIRST or FIRST-LAST (either may be negative), in range and in order.
bool ParseFrameRange(const std::string& text, std::optional<std::pair<int, int>>& range) {
  // Parsing works on the range from data() to end and needs no terminating zero. The output range
  // is written only on success.
  const char* end = text.data() + text.size();
  int first = 0;
  auto [next, ec] = std::from_chars(text.data(), end, first);
  if (ec != std::errc()) return false;
  // A single number is a range of one frame: "5" gives 5 to 5.
  int last = first;
  if (next != end) {
    // from_chars takes a leading minus as part of the number, so the first dash after the digits
    // is the separator. "-5--2" reads -5, skips one dash and reads -2.
    if (*next != '-') return false;
    auto [after, ec2] = std::from_chars(next + 1, end, last);
    // The second number must use up the text, so "1-5x" is refused, and so is "10-", where no
    // digits follow the dash.
    if (ec2 != std::errc() || after != end) return false;
  }
  // The order of the tests matters: once both ends are known to be within bounds and in order, the
  // subtraction cannot overflow. The difference is one less than the number of frames, so 0-999
  // passes with 1000 frames and 0-1000 is refused.
  if (first < -kMaxFrame || last > kMaxFrame || last < first || last - first >= kMaxRenderFrames) return false;
  range = std::make_pair(first, last);
  return true;
}

}  // namespace

// The first bad argument ends the parse, and the options gathered up to then are dropped. Branches
// are tried from top to bottom, so a name tested earlier hides the same name in a group parser
// further down.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args, std::string& error) {
  HostOptions options;
  bool previewSettingGiven = false;  // --view, --size or --select
  // No option takes an empty value (no file, node or number has an empty name): one given
  // empty would otherwise read as the option left out.
  for (size_t i = 0; i < args.size(); ++i)
    if (args[i].empty()) {
      // Naming the argument before it shows which option got the empty value: --scene followed by
      // "" gives "an empty argument after --scene".
      error = i == 0 ? "an empty argument" : "an empty argument after " + args[i - 1];
      return std::nullopt;
    }
  // Each branch leaves i on the last argument it used, and the ++i here moves on to the next
  // option.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Fetches the value after the current option and moves i onto it, or sets error and returns
    // null when the line ends there. The value is taken as it stands, even with a leading dash,
    // which lets --instances take -5. arg stays bound to the option's own name after i has moved.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = arg + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (arg == "--root") {
      const std::string* v = value("a folder");
      if (!v) return std::nullopt;
      options.rootFolder = *v;
    } else if (arg == "--vray") {
      const std::string* v = value("a renderer class name");
      if (!v) return std::nullopt;
      options.vrayName = *v;
    } else if (arg == "--mentalray") {
      options.mentalRay = true;
    } else if (arg == "--processors") {
      const std::string* v = value("a number");
      if (!v) return std::nullopt;
      int n = 0;
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
      // Comparing end with the end of the text refuses trailing characters: "8x" parses as 8 but
      // stops before the x. A number too large for int shows up in ec. Refusing 0 keeps that value
      // free to mean that the option was not given.
      if (ec != std::errc() || end != v->data() + v->size() || n < 1 || n > 1024) {
        error = "--processors takes a whole number from 1 to 1024, not '" + *v + "'";
        return std::nullopt;
      }
      options.processors = n;
    } else if (arg == "--echo") {
      options.echoLog = true;
    } else if (arg == "--scene" || arg == "--load" || arg == "--save") {
      // The three options differ only in the field they fill, which the nested conditional below
      // picks. When one is repeated, the last value wins.
      const std::string* v = value("a file");
      if (!v) return std::nullopt;
      (arg == "--scene" ? options.sceneFile : arg == "--load" ? options.loadFile : options.saveFile) = *v;
    } else if (arg == "--instances") {
      const std::string* v = value("a frame");
      if (!v) return std::nullopt;
      int frame = 0;
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), frame);
      if (ec != std::errc() || end != v->data() + v->size() || frame < -100000 || frame > 100000) {
        error = "--instances takes a frame number from -100000 to 100000, not '" + *v + "'";
        return std::nullopt;
      }
      // Being optional, the field can tell frame 0 from no --instances at all, which the checks
      // after the loop rely on.
      options.instancesFrame = frame;
    } else if (arg == "--render-sequence") {
      const std::string* v = value("frames");
      if (!v) return std::nullopt;
      // The parser only says yes or no, so the message is made here, where the option's name is
      // known.
      if (!ParseFrameRange(*v, options.renderFrames)) {
        error = "--render-sequence takes FIRST or FIRST-LAST, frames from -100000 to 100000, at most 1000 of "
                "them, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (arg == "--list-nodes") {
      options.listNodes = true;
    } else if (arg == "--export") {
      const std::string* v = value("a file");
      if (!v) return std::nullopt;
      options.exportFile = *v;
    } else if (arg == "--pick") {
      // A repeated --pick replaces the earlier list. Words are taken up to the next one that
      // starts with two dashes: --pick A B C --save F stores A, B and C and leaves i on C. A node
      // name starting with two dashes would therefore end the list.
      options.pick.clear();
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) options.pick.push_back(args[++i]);
      // The first word is the object that receives the sources, so two words are the least that
      // make sense.
      if (options.pick.size() < 2) {
        error = "--pick needs an object's node and at least one node to pick";
        return std::nullopt;
      }
    } else if (arg == "--collapse") {
      const std::string* v = value("an object's node");
      if (!v) return std::nullopt;
      options.collapse = *v;
    } else if (arg == "--generate") {
      // Collects words as --pick does, but all of them are equal here, so one is enough.
      options.generate.clear();
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) options.generate.push_back(args[++i]);
      if (options.generate.empty()) {
        error = "--generate needs at least one node";
        return std::nullopt;
      }
    } else if (arg == "--ui-list") {
      const std::string* object = value("an object's node and a file");
      // The file is asked for only when the object was there; otherwise a second call would
      // replace the error text that names both values.
      const std::string* file = object ? value("a file") : nullptr;
      if (!file) return std::nullopt;
      options.uiList = {*object, *file};
    } else if (IsPreviewOption(arg)) {
      const std::string* v = value("a value");
      // Either step can fail, and ParsePreviewOption gets error to explain a value it refuses.
      if (!v || !ParsePreviewOption(arg, *v, options.preview, error)) return std::nullopt;
      // Remembers that an option other than --preview itself was used, for the check after the
      // loop.
      previewSettingGiven = previewSettingGiven || arg != "--preview";
    } else if (ParseRenderImageOption(args, i, options.renderImage, error)) {
      // True from the parser means only that the option was one of its own. A bad value shows in
      // error, so the text has to be tested as well; the two parsers further down are used in the
      // same way.
      if (!error.empty()) return std::nullopt;
    } else if (arg == "--write-mesh-proxy") {
      // Both values must exist before either is read: with i at 0, at least three arguments are
      // needed.
      if (i + 2 >= args.size()) {
        error = arg + " needs a node name and a file";
        return std::nullopt;
      }
      options.writeMeshProxy.emplace(args[i + 1], args[i + 2]);
      // Steps over the node and the file by hand, since this branch does not use value().
      i += 2;
    } else if (ParseUiOption(args, i, options.uiSteps, error)) {
      // The rollouts' scripted uses.
      if (!error.empty()) return std::nullopt;
    } else if (ParseSubObjectOption(args, i, options.subObjectSteps, error)) {
      // Sub-object edits in the viewport.
      if (!error.empty()) return std::nullopt;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a bad argument later in the line still makes the whole
      // parse fail.
      options.help = true;
    } else {
      error = "unknown argument '" + arg + "'";
      return std::nullopt;
    }
  }
  // Each of the two names a source for the scene, and only one can be used.
  if (!options.sceneFile.empty() && !options.loadFile.empty()) {
    error = "give --scene or --load, not both";
    return std::nullopt;
  }
  if (options.instancesFrame && options.renderFrames) {
    error = "give --instances or --render-sequence, not both";
    return std::nullopt;
  }
  // Tested after the loop, so --export may stand before --instances on the line.
  if (!options.exportFile.empty() && !options.instancesFrame) {
    error = "--export needs --instances FRAME";
    return std::nullopt;
  }
  // They only set up the preview: without it they would do nothing.
  // --view and --size also set the viewport of the brush strokes.
  bool stroke = false;
  // Looks for at least one paint or erase step among the scripted uses.
  for (const UiStep& step : options.uiSteps) stroke = stroke || step.kind == UiStep::kPaint || step.kind == UiStep::kErase;
  // Without a preview file the settings pass only if there is a brush stroke to use them and
  // nothing is selected. So --view alone is refused and --view with a paint step is accepted, but
  // an entry in preview.select still calls for --preview.
  if (previewSettingGiven && options.preview.file.empty() && !(stroke && options.preview.select.empty())) {
    error = "--view, --size and --select go with --preview FILE.png";
    return std::nullopt;
  }
  return options;
}
