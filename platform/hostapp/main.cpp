// The headless host: a command-line stand-in for the host application.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/file_resolution.h"
#include "host/hold.h"
#include "host/interface.h"
#include "host/mstr.h"
#include "host/notify.h"
#include "host/printable_text.h"
#include "host/renderer_class.h"
#include "host/scene_file.h"
#include "host/shader_wrapper.h"
#include "collapse_command.h"
#include "generate_command.h"
#include "host_options.h"
#include "mesh_proxy_command.h"
#include "pick_command.h"
#include "render_command.h"
#include "preview_command.h"
#include "scene_printer.h"
#include "scene_reader.h"
#include "ui_list_command.h"
#include "mr/proxy_object.h"
#include "vray/mesh_proxy_object.h"
#include "win/win_testing.h"

namespace fs = std::filesystem;

namespace {

// Follows the link the kernel keeps to the running executable; if it cannot be read, the current
// directory stands in.
std::string ProgramFolder() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

// Exit statuses: the command failed (bad input, a file that cannot be read or written, no
// memory); or it ran, but the host log took an error meanwhile.
constexpr int kCommandFailed = 2;
constexpr int kErrorsLogged = 1;

void PrintLog(const LogSys& log) {
  for (const LogRecord& entry : log.Entries())
    std::printf("%-7s %s: %s\n", LogTypeName(entry.type), PrintableText(entry.title).c_str(),
                PrintableText(entry.text).c_str());
}

// Returns the exit status as well, so that main can print the reason and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "hostapp: %s\n", PrintableText(message).c_str());
  return kCommandFailed;
}

int ErrorEntries(const LogSys& log) {
  int errors = 0;
  // The entry type is tested as a bit mask, so an entry counts when its error bit is set, whatever
  // other bits it carries.
  for (const LogRecord& entry : log.Entries()) errors += (entry.type & SYSLOG_ERROR) ? 1 : 0;
  return errors;
}

// Reads or loads the scene, prints its summary and saves it, as the options ask; false with
// the reason on the first fault.
bool RunSceneCommands(const HostOptions& options, std::string& error) {
  // Files a scene names (mesh files, images) are found beside it.
  if (!options.sceneFile.empty())
    IFileResolutionManager::GetInstance()->AddSearchFolder(fs::absolute(options.sceneFile).parent_path().string());
  // The steps run in a fixed order on one shared scene, each seeing what the earlier ones left:
  // the saved file holds the results of picking, collapsing, generating and the interface steps,
  // while rendering comes after the save. The first step that fails ends the run, so later files
  // are not written.
  if (!options.sceneFile.empty() && !ReadSceneFile(options.sceneFile, error)) return false;
  if (!options.loadFile.empty() && !LoadSceneFile(options.loadFile, error)) return false;
  if (!options.sceneFile.empty() || !options.loadFile.empty()) PrintSceneSummary(stdout);
  // The first entry goes in on its own and the rest as a list; the test for empty keeps begin() +
  // 1 within the vector.
  if (!options.pick.empty() &&
      !PickSources(options.pick[0], {options.pick.begin() + 1, options.pick.end()}, stdout, error))
    return false;
  if (!options.collapse.empty() && !CollapseToSingleMesh(options.collapse, stdout, error)) return false;
  if (!options.generate.empty() && !GenerateObjects(options.generate, stdout, error)) return false;
  if (!RunUiSteps(options.uiSteps, stdout, error, options.preview)) return false;
  if (!RunSubObjectSteps(options.subObjectSteps, stdout, error)) return false;
  if (!options.saveFile.empty() && !SaveSceneFile(options.saveFile, error)) return false;
  if (!RunRenderCommand(options, stdout, error)) return false;
  if (!options.uiList.empty() && !DrawSourceList(options.uiList[0], options.uiList[1], stdout, error)) return false;
  if (options.writeMeshProxy && !WriteMeshProxy(options.writeMeshProxy->first, options.writeMeshProxy->second, error)) return false;
  return !options.renderImage || RunRenderImageCommand(*options.renderImage, stdout, error);
}

// The commands, with whatever escapes them (memory running out in a reader or a plug-in's
// computation) turned into their failure.
bool RunCommandsSafely(const HostOptions& options, std::string& error) {
  try {
    // The preview runs only when the scene commands succeeded, and within the same try block, so
    // its exceptions become a failure too.
    return RunSceneCommands(options, error) && RunPreviewCommand(options.preview, error);
  } catch (const std::bad_alloc&) {
    // This handler must stand before the one for std::exception, from which bad_alloc derives.
    error = "out of memory";
  } catch (const std::exception& e) {
    error = e.what();
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  // Bad options print the usage on stderr with a failing status, while a request for help prints
  // the same texts on stdout with status 0.
  if (!options) {
    Fail(error);
    std::fputs(kHostUsage, stderr);
    std::fputs(kUiUsage, stderr);
    std::fputs(kSubObjectUsage, stderr);
    return kCommandFailed;
  }
  if (options->help) {
    std::fputs(kHostUsage, stdout);
    std::fputs(kUiUsage, stdout);
    std::fputs(kSubObjectUsage, stdout);
    return 0;
  }

  const std::string root = options->rootFolder.empty() ? ProgramFolder() : options->rootFolder;
  std::error_code fsError;
  // The overload with an error code returns false on a fault instead of throwing; nothing here
  // would catch an exception, since only the commands run inside RunCommandsSafely.
  if (!fs::is_directory(root, fsError)) return Fail("host root folder '" + root + "' not found");
  const fs::path plugins = fs::path(root) / "plugins";
  if (!fs::is_directory(plugins, fsError))
    return Fail("plug-in folder '" + plugins.string() + "' not found");
  // A folder can exist and still not be listable: reading its entries needs the read permission
  // and reaching the files in it the execute permission.
  if (access(plugins.c_str(), R_OK | X_OK) != 0)
    return Fail("plug-in folder '" + plugins.string() + "' cannot be read");

  // The processor count must be in place before a plug-in file loads and takes it.
  if (options->processors > 0) win_testing::SetProcessorCountOverride(options->processors);

  Interface* core = GetCOREInterface();
  // The echo and the root folder are set before the plug-ins load, so they already hold while the
  // plug-ins start up.
  core->Log()->SetEcho(options->echoLog);
  core->SetDir(APP_MAXROOT_DIR, fs::absolute(root).lexically_normal().string());

  // The class directory is given bare pointers, and this vector owns the descriptors. It must
  // outlive the directory's use of them, which is why it lives in main until after the plug-ins
  // are unloaded.
  std::vector<std::unique_ptr<HostRendererClassDesc>> renderers;
  if (options->vrayName)
    renderers.push_back(std::make_unique<HostRendererClassDesc>(HostString(*options->vrayName), kVRayRendererClassID));
  if (options->mentalRay)
    renderers.push_back(std::make_unique<HostRendererClassDesc>(_M("mental ray Renderer"), kMentalRayRendererClassID));
  for (auto& renderer : renderers) core->GetDllDir().ClassDir().AddClass(renderer.get());
  // Each renderer's classes are either registered or noted as absent with a reason, and this
  // happens before the plug-ins load.
  if (options->mentalRay) {
    RegisterShaderWrapperClass(core->GetDllDir().ClassDir());
    RegisterMentalRayClasses(core->GetDllDir().ClassDir());
  } else {
    NoteMentalRayClassesAbsent(core->GetDllDir().ClassDir(),
                               "it belongs to the mental ray renderer, which this host registers when started with "
                               "--mentalray");
  }
  if (options->vrayName)
    RegisterVRayClasses(core->GetDllDir().ClassDir());
  else
    NoteVRayClassesAbsent(core->GetDllDir().ClassDir(),
                          "it belongs to the V-Ray renderer, which this host registers when started with --vray NAME");

  // The startup notification follows the loading, so that a plug-in which registers for it while
  // loading still receives it.
  core->GetDllDir().LoadDllsFromDir(HostString(plugins.string()).c_str(), _M("*.dlo"));
  BroadcastNotification(NOTIFY_SYSTEM_STARTUP);
  // Only errors logged by the commands affect the exit status: with 2 entries before and 5 after,
  // 3 are reported. Errors from loading still appear in the printed log.
  const int errorsBefore = ErrorEntries(*core->Log());
  const bool done = RunCommandsSafely(*options, error);
  // Counted before the scene is reset and the plug-ins are unloaded, so errors logged during the
  // teardown do not change the status.
  const int errorsLogged = ErrorEntries(*core->Log()) - errorsBefore;

  // The scene's objects and the undo records may belong to the plug-ins: they go first.
  core->ResetScene();
  theHold.ResetAll();
  core->GetDllDir().ShutdownAndUnloadAll();
  // Printed after the unloading, so that messages logged during shutdown are included, and also
  // when the commands failed.
  PrintLog(*core->Log());
  // A failed command outranks logged errors: the status is then 2, even if the log took errors as
  // well.
  if (!done) return Fail(error);
  if (errorsLogged == 0) return 0;
  std::fprintf(stderr, "hostapp: the host log took %d error%s during the command\n", errorsLogged,
               errorsLogged == 1 ? "" : "s");
  return kErrorsLogged;
}
