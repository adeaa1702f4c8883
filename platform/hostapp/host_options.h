#pragma once
// Command-line options of the host program.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "preview_command.h"
#include "render_image_command.h"
#include "subobject_command.h"
#include "ui_command.h"

struct HostOptions {
  std::string rootFolder;               // empty: the program's own folder
  std::optional<std::string> vrayName;  // register the stand-in V-Ray renderer with this name
  bool mentalRay = false;               // register the stand-in mental ray renderer
  int processors = 0;                   // processor count the host reports; 0: the machine's
  bool echoLog = false;                 // echo log entries to stderr as they are written
  std::string sceneFile;                // a JSON scene description to read
  std::string loadFile;                 // a scene file to load
  std::string saveFile;                 // where to save the scene
  std::optional<int> instancesFrame;    // compute the render instances at this frame
  std::optional<std::pair<int, int>> renderFrames;  // render these frames (first, last)
  bool listNodes = false;               // list the render nodes while the render runs
  std::string exportFile;               // write the records of --instances as CSV
  std::vector<std::string> pick;        // an object's node, then the nodes to pick as sources
  std::vector<std::string> uiList;      // an object's node and the PNG file of its source list
  std::string collapse;                 // a scatter object's node to collapse into one mesh
  std::vector<std::string> generate;    // nodes whose objects' instances become nodes
  PreviewOptions preview;               // draw a viewport preview
  std::optional<RenderImageOptions> renderImage;  // render a picture (--render and its options)
  std::optional<std::pair<std::string, std::string>> writeMeshProxy;  // node and mesh file
  std::vector<UiStep> uiSteps;          // --ui and its scripted uses, in the order given
  std::vector<SubObjectStep> subObjectSteps;  // --subobject and its edits, in the order given
  bool help = false;
};

// Parses argv; on bad input returns nothing and sets error.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args, std::string& error);

extern const char* kHostUsage;
