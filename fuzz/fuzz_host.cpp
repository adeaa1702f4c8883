/*
 * Prepares one host per process for the fuzz targets, passes inputs to it as files and clears what
 * each input leaves behind. Start has to come first, since it creates the folder that WriteInput
 * writes to.
 */
#include "fuzz_host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/hold.h"
#include "host/host_files.h"
#include "host/interface.h"
#include "host/notify.h"

namespace fuzz_host {

namespace {

std::filesystem::path& Scratch() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

void Start() {
  static bool started = false;
  if (started) return;
  started = true;
  // Memory-backed when the machine has it: every input is written as a file.
  std::error_code ignored;
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm" : std::filesystem::temp_directory_path();
  // mkdtemp replaces the six X characters in place, so folder then holds the real name.
  std::string folder = (base / "verrandor-fuzz-XXXXXX").string();
  if (!mkdtemp(folder.data())) std::abort();
  Scratch() = folder;
  Interface* core = GetCOREInterface();
  core->Log()->SetEcho(false);
  core->SetDir(APP_MAXROOT_DIR, folder);
  // Plug-ins are loaded before the broadcast so that they are there to receive it.
  core->GetDllDir().LoadDllsFromDir(VERRANDOR_PLUGIN_FOLDER, "*.dlo");
  BroadcastNotification(NOTIFY_SYSTEM_STARTUP);
  // Scratch() was first called above, so its static path is destroyed only after this handler has
  // run.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(Scratch(), ignored);
  });
}

std::string WriteInput(const char* name, const uint8_t* data, size_t size) {
  const std::string path = (Scratch() / name).string();
  std::string reason;
  if (!WriteRegularFile(path, data, size, reason)) std::abort();
  return path;
}

void Reset() {
  GetCOREInterface()->ResetScene();
  // The log is cleared last, so messages from the two resets go too.
  theHold.ResetAll();
  GetCOREInterface()->Log()->Clear();
}

}  // namespace fuzz_host
