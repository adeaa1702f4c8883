#pragma once
// The host program's render command (--render FILE.png): the scene rendered at a frame through
// the V-Ray stand-in, or through the mental ray stand-in when V-Ray is not registered, to a
// PNG file, with a progress line on the console.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct RenderImageOptions {
  std::string file;    // the PNG to write
  int frame = 0;       // --frame N
  int width = 640, height = 480;  // --render-size WxH
  std::string camera;  // --camera NODE: the camera node to render from (default: the first)
  int subdivs = 2;     // --samples N: samples per pixel along each side
  // --motion-blur OPEN,CLOSE: the shutter in frames from the rendered frame (none when equal).
  float shutterOpen = 0.0f, shutterClose = 0.0f;
};

// Parses the render command's arguments (--render FILE, --frame N, --render-size WxH, --camera NODE,
// --samples N, --motion-blur OPEN,CLOSE) at args[i]: true when args[i] is one of them (i then stands on its value),
// with error set when its value is bad.
bool ParseRenderImageOption(const std::vector<std::string>& args, size_t& i, std::optional<RenderImageOptions>& render,
                            std::string& error);

// Renders as the options ask; false with the reason on a fault.
bool RunRenderImageCommand(const RenderImageOptions& options, std::FILE* out, std::string& error);
