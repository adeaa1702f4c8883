/*
 * Opens the object's rollouts for a named node, lets the source list paint, captures its window as
 * an image and saves that as PNG, then prints the size, path and rows; failures carry the option's
 * name.
 */
#include "ui_list_command.h"

#include "edited_object.h"
#include "host/png_image.h"
#include "win/win_testing.h"

bool DrawSourceList(const std::string& nodeName, const std::string& file, FILE* out, std::string& error) {
  EditedObject edited;
  if (!edited.Open(nodeName, error)) {
    error = "--ui-list: " + error;
    return false;
  }
  // Pending messages and the update come before the capture, so the picture shows the painted
  // list.
  win_testing::PumpMessages();
  UpdateWindow(edited.List());
  const win_testing::WindowImage image = win_testing::GetWindowImage(edited.List());
  if (!WritePngFile(file, image.width, image.height, image.rgb.data(), error)) {
    error = "--ui-list: " + file + ": " + error;
    return false;
  }
  std::fprintf(out, "Source list of %s (%d x %d pixels) written to %s:\n%s", nodeName.c_str(), image.width,
               image.height, file.c_str(), edited.DescribeRows().c_str());
  return true;
}
