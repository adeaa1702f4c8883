#pragma once
// The host program's viewport preview: the scene drawn as a viewport would draw it, written as
// a PNG file.
#include <string>
#include <vector>

struct PreviewOptions {
  std::string file;                // --preview: where to write the picture; empty: no preview
  std::string view = "top";        // --view: top, front, left or perspective
  std::string camera;              // --view perspective:CAMERA: the camera node to look through
  int width = 800, height = 600;   // --size WxH
  std::vector<std::string> select; // --select: nodes to select first
};

// Whether the argument is one of the preview's options (each takes a value).
bool IsPreviewOption(const std::string& arg);
// Takes the value of a preview option; false with the reason when it is not valid.
bool ParsePreviewOption(const std::string& arg, const std::string& value, PreviewOptions& options,
                        std::string& error);

// Selects the nodes named by --select, then, when a file is given, draws the current scene at
// the current time into a viewport with the asked view and size and writes the picture. False
// with the reason when a node is missing, a camera node holds no camera, or the file cannot be
// written.
bool RunPreviewCommand(const PreviewOptions& options, std::string& error);

// Sets the active viewport to the asked view and size around the current scene, as the
// preview would draw it; false with the reason as for the preview.
bool SetActiveView(const PreviewOptions& options, std::string& error);
