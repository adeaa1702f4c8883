/*
 * Runs a render sequence that computes scatter instances rather than an image. The requested
 * frames become times, the proxy functions are bound, the renderer class is chosen, and
 * RunRenderSequence then calls the steps defined here. Each frame calculates, reads, summarises,
 * optionally exports and releases its instances.
 */
#include "render_command.h"

#include <chrono>
#include <map>
#include <vector>

#include "export_command.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/mstr.h"
#include "host/printable_text.h"
#include "host/render_sequence.h"
#include "host/renderer_class.h"
#include "host_options.h"
#include "proxy_binding.h"
#include "render_node_list.h"

namespace {

// V-Ray wins when both options are set; with neither, the current renderer stays.
void ChooseRenderer(const HostOptions& options) {
  Interface* core = GetCOREInterface();
  if (options.vrayName)
    core->SetCurrentRendererClass(kVRayRendererClassID);
  else if (options.mentalRay)
    core->SetCurrentRendererClass(kMentalRayRendererClassID);
}

// The frames to render, as times.
std::vector<TimeValue> RenderTimes(const HostOptions& options) {
  // The single frame comes first, then the range with both ends included. At 160 ticks a frame,
  // frames 2 to 4 become 320, 480 and 640. A frame named by both options is computed twice.
  std::vector<TimeValue> times;
  if (options.instancesFrame) times.push_back(*options.instancesFrame * GetTicksPerFrame());
  if (options.renderFrames)
    for (int frame = options.renderFrames->first; frame <= options.renderFrames->second; ++frame)
      times.push_back(frame * GetTicksPerFrame());
  return times;
}

void PrintFrameSummary(double seconds, const ScatterProxy* records, int count, std::FILE* out) {
  // Counts are grouped by name, so nodes that share one are added together, and the map prints
  // them in sorted order. With null records only the total line appears.
  std::map<std::string, int> perSource;
  for (int i = 0; records != nullptr && i < count; ++i)
    ++perSource[records[i].node ? Utf8String(records[i].node->GetName()) : "(no node)"];
  std::fprintf(out, "Instances: %d in %.3f s\n", count, seconds);
  for (const auto& [name, n] : perSource) std::fprintf(out, "  %s: %d\n", PrintableText(name).c_str(), n);
  std::fflush(out);
}

}  // namespace

bool RunRenderCommand(const HostOptions& options, std::FILE* out, std::string& error) {
  const std::vector<TimeValue> times = RenderTimes(options);
  // With no frames asked for, this succeeds before binding, so the plug-in need not be loaded.
  if (times.empty()) return true;
  ProxyInterface proxy;
  if (!BindProxyInterface(proxy, error)) return false;
  ChooseRenderer(options);

  RenderSequenceSteps steps;
  steps.begin = [&](const RendParams&) {
    if (options.listNodes) PrintLayeredNodes(out);
    return true;
  };
  // Each frame computes the instances once, as the first connector to ask would, and frees
  // them, as the last one would.
  steps.frame = [&](TimeValue t) {
    std::fprintf(out, "Computing the render instances at frame %d ...\n", t / GetTicksPerFrame());
    std::fflush(out);
    const auto start = std::chrono::steady_clock::now();
    proxy.calculate(t);
    // The time covers the calculation alone, not the reading, printing or export below.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int count = proxy.count();
    const ScatterProxy* records = proxy.records();
    PrintFrameSummary(seconds, records, count, out);
    // The result is kept rather than returned at once, so that release runs even when the export
    // fails. The records must not be used after that call.
    const bool exported = options.exportFile.empty() || ExportRecordsCsv(options.exportFile, records, count, error);
    proxy.release();
    return exported;
  };
  return RunRenderSequence(times, steps);
}
