/*
 * Turns the --render family of arguments into one RenderImageOptions and carries out the render it
 * describes. ParseRenderImageOption checks each argument alone, and RunRenderImageCommand then
 * checks what only the whole set shows: that a file is given and how many rays the picture takes.
 * It uses V-Ray when that class is registered and otherwise hands over to RenderThroughMentalRay.
 * Both paths find the camera, set the host's renderer, run a one-frame render sequence whose steps
 * are lambdas over local objects, then print statistics and write the PNG.
 */
#include "render_image_command.h"

#include <charconv>
#include <new>

#include "host/inode.h"
#include "host/interface.h"
#include "host/mental_ray_scene.h"
#include "host/mstr.h"
#include "host/render_sequence.h"
#include "host/renderer_class.h"
#include "host/scene_graph.h"
#include "mr/frame_renderer.h"
#include "mr/renderer.h"
#include "vray/vray_renderer.h"

namespace {

// The number must fill the text to its end: "12x", " 12" and an empty text fail, as from_chars
// skips no blanks. A number outside lo..hi is still written to value before false comes back, so
// callers must go by the result.
bool ParseInt(const std::string& text, int lo, int hi, int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= lo && value <= hi;
}

// A shutter time in frames from the rendered frame, from -1 to 1.
bool ParseFrames(const std::string& text, float& value) {
  // from_chars also reads "nan" and "inf". A NaN fails both comparisons and an infinity fails one
  // of them, so neither gets through.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= -1.0f && value <= 1.0f;
}

constexpr int kMaxSide = 16384;
// The most camera rays one render traces (8192 x 8192 pixels at 4 x 4 samples): each side and
// the sample count may be at their largest, but not all at once, which would trace for hours.
constexpr int64_t kMaxCameraRays = int64_t(1) << 30;

// The camera to render from: the named camera node, or the first camera of the scene.
bool FindCamera(const std::string& name, TimeValue t, trace::RenderCamera& camera, std::string& error) {
  Interface* core = GetCOREInterface();
  // A given name must fit: a missing node, or one without a camera, is an error and does not fall
  // back to the first camera of the scene.
  if (!name.empty()) {
    INode* node = core->GetINodeByName(HostString(name).c_str());
    if (node == nullptr) {
      error = "--camera: no node is named \"" + name + "\"";
      return false;
    }
    if (!trace::RenderCamera::FromNode(node, t, camera)) {
      error = "--camera: \"" + name + "\" holds no camera";
      return false;
    }
    return true;
  }
  bool found = false;
  // The lambda cannot end the traversal, so found guards the call: once a camera is read, the ||
  // skips FromNode and a later camera cannot overwrite it.
  core->Scene().ForEachNode([&](INode* node) { found = found || trace::RenderCamera::FromNode(node, t, camera); });
  if (!found) error = "the scene has no camera to render from (add a camera node)";
  return found;
}

// The frame through the mental ray stand-in: the host translates the scene into the renderer's
// database at render start and at the frame, and the renderer traces it.
bool RenderThroughMentalRay(const RenderImageOptions& options, std::FILE* out, std::string& error) {
  Interface* core = GetCOREInterface();
  const TimeValue t = options.frame * GetTicksPerFrame();
  mr::FrameSettings settings;
  settings.width = options.width;
  settings.height = options.height;
  settings.subdivs = options.subdivs;
  settings.threads = NumberOfProcessors();
  settings.frame = options.frame;
  if (!FindCamera(options.camera, t, settings.camera, error)) return false;
  core->SetRendWidth(options.width);
  core->SetRendHeight(options.height);

  // The object plug-in makes the render nodes of the current renderer's connector.
  core->SetCurrentRendererClass(kMentalRayRendererClassID);
  MentalRayScene scene;
  trace::RenderImage image;
  mr::FrameReport report;
  // The steps capture scene, image and report by reference and leave their results there, so these
  // objects must outlive RunRenderSequence.
  RenderSequenceSteps steps;
  steps.begin = [&](const RendParams&) {
    scene.BeginRender(Utf8String(core->GetDir(APP_MAXROOT_DIR)));
    return true;
  };
  steps.frame = [&](TimeValue frameTime) {
    // The order matters: the renderer traces what the translation has just put into its database,
    // and its messages reach the host log before the picture is checked, so the log that the error
    // points to holds them.
    scene.TranslateFrame(frameTime);
    report = mr::RenderFrame(settings, image);
    scene.LogRendererMessages();
    // A width still at 0 is the sign that no picture was made.
    if (image.width == 0) error = "mental ray made no picture (see the host log)";
    return image.width != 0;
  };
  try {
    if (!RunRenderSequence({t}, steps)) return false;
  } catch (const std::bad_alloc&) {
    error = "out of memory while rendering";
    return false;
  }
  mr::ResetDatabase();

  const MentalRayFrameCounts& counts = scene.Counts();
  std::fprintf(out, "Frame %d: %d objects and %d geometry shaders translated; %d placements of %d meshes traced\n",
               options.frame, counts.objects, counts.geometryShaders, report.instances, report.meshes);
  if (!trace::WriteRenderImagePng(image, options.file, error)) {
    error = options.file + ": " + error;
    return false;
  }
  std::fprintf(out, "Wrote %s (%d x %d)\n", options.file.c_str(), image.width, image.height);
  return true;
}

}  // namespace

bool ParseRenderImageOption(const std::vector<std::string>& args, size_t& i, std::optional<RenderImageOptions>& render,
                            std::string& error) {
  const std::string& arg = args[i];
  if (arg != "--render" && arg != "--frame" && arg != "--render-size" && arg != "--camera" && arg != "--samples" &&
      arg != "--motion-blur")
    return false;
  if (i + 1 >= args.size()) {
    error = arg + " needs a value";
    return true;
  }
  const std::string& value = args[++i];
  // The first of these options to appear creates the set, whichever it is. So "--frame 5" alone
  // gives options with an empty file, which RunRenderImageCommand refuses.
  if (!render) render.emplace();
  if (arg == "--render") {
    render->file = value;
  } else if (arg == "--camera") {
    render->camera = value;
  } else if (arg == "--frame") {
    if (!ParseInt(value, -100000, 100000, render->frame))
      error = "--frame takes a frame number from -100000 to 100000, not '" + value + "'";
  } else if (arg == "--motion-blur") {
    // "-0.25,0.25" splits into -0.25 and 0.25. "0.5,0.5" is refused, so an equal open and close
    // comes only from the defaults and can stand for no motion blur.
    const size_t comma = value.find(',');
    if (comma == std::string::npos || !ParseFrames(value.substr(0, comma), render->shutterOpen) ||
        !ParseFrames(value.substr(comma + 1), render->shutterClose) || !(render->shutterOpen < render->shutterClose))
      error = "--motion-blur takes OPEN,CLOSE in frames from -1 to 1 about the frame, OPEN before CLOSE, not '" + value + "'";
  } else if (arg == "--samples") {
    if (!ParseInt(value, 1, 16, render->subdivs)) error = "--samples takes a whole number from 1 to 16, not '" + value + "'";
  } else {
    // Splits at the first x: "1920x1080" gives 1920 and 1080, while "640x480x2" leaves "480x2" for
    // the height, which ParseInt refuses.
    const size_t x = value.find('x');
    if (x == std::string::npos || !ParseInt(value.substr(0, x), 1, kMaxSide, render->width) ||
        !ParseInt(value.substr(x + 1), 1, kMaxSide, render->height))
      error = "--render-size takes WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxSide) + ", not '" + value + "'";
  }
  return true;
}

bool RunRenderImageCommand(const RenderImageOptions& options, std::FILE* out, std::string& error) {
  if (options.file.empty()) {
    error = "--frame, --render-size, --camera, --samples and --motion-blur go with --render FILE.png";
    return false;
  }
  // The first factor is widened so that the whole product is computed in 64 bits: 16384 x 16384 at
  // 16 samples a side is 2^36, too large for an int. The same size at 2 samples a side is exactly
  // 2^30 and still allowed.
  const int64_t rays = int64_t(options.width) * options.height * options.subdivs * options.subdivs;
  if (rays > kMaxCameraRays) {
    error = "--render-size " + std::to_string(options.width) + "x" + std::to_string(options.height) + " at --samples " +
            std::to_string(options.subdivs) + " traces " + std::to_string(rays) + " camera rays, more than the " +
            std::to_string(kMaxCameraRays) + " of one render: make the picture smaller or take fewer samples";
    return false;
  }
  Interface* core = GetCOREInterface();
  if (core->GetDllDir().ClassDir().FindClass(RENDERER_CLASS_ID, kVRayRendererClassID) == nullptr) {
    if (core->GetDllDir().ClassDir().FindClass(RENDERER_CLASS_ID, kMentalRayRendererClassID) != nullptr) {
      // The mental ray path takes no shutter times, so a shutter that was asked for is refused
      // here rather than silently dropped.
      if (options.shutterOpen != options.shutterClose) {
        error = "--motion-blur renders through the V-Ray stand-in only: register V-Ray with --vray NAME";
        return false;
      }
      return RenderThroughMentalRay(options, out, error);
    }
    error =
        "--render renders through a stand-in renderer: register V-Ray with --vray NAME or mental ray with --mentalray";
    return false;
  }
  const TimeValue t = options.frame * GetTicksPerFrame();
  VUtils::RenderSettings settings;
  settings.width = options.width;
  settings.height = options.height;
  settings.subdivs = options.subdivs;
  settings.progress = out;
  settings.shutterOpen = options.shutterOpen;
  settings.shutterClose = options.shutterClose;
  // Looked up before the renderer is set and the sequence starts, so a wrong camera name ends the
  // command without any rendering work.
  if (!FindCamera(options.camera, t, settings.camera, error)) return false;
  core->SetRendWidth(options.width);
  core->SetRendHeight(options.height);

  // The object plug-in makes the render nodes of the current renderer's connector.
  core->SetCurrentRendererClass(kVRayRendererClassID);
  VUtils::VRayRenderer renderer(settings);
  VUtils::RenderImage image;
  RenderSequenceSteps steps;
  steps.begin = [&](const RendParams&) {
    renderer.renderBegin(t);
    return true;
  };
  // renderFrame gets the caller's error, so a fault inside the sequence has its reason there when
  // the run returns false below.
  steps.frame = [&](TimeValue frameTime) { return renderer.renderFrame(frameTime, image, error); };
  steps.end = [&] { renderer.renderEnd(); };
  try {
    if (!RunRenderSequence({t}, steps)) return false;
  } catch (const std::bad_alloc&) {
    error = "out of memory while rendering";
    return false;
  }

  const VUtils::FrameStatistics& stats = renderer.lastFrame();
  std::fprintf(out, "Frame %d: %d mesh primitives of %d meshes; assembled in %.2f s, scene built in %.2f s, traced in %.2f s\n",
               options.frame, stats.leaves, stats.sharedMeshes, stats.assemblySeconds, stats.sceneSeconds, stats.traceSeconds);
  if (!VUtils::WriteRenderImagePng(image, options.file, error)) {
    error = options.file + ": " + error;
    return false;
  }
  std::fprintf(out, "Wrote %s (%d x %d)\n", options.file.c_str(), image.width, image.height);
  return true;
}
