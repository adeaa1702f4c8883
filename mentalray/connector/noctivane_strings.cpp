/*
 * Loads module strings into static buffers, one for each id listed here, and reloads the buffer at
 * each lookup.
 */
#include "noctivane_strings.h"

#include "connector_strings.h"
#include "profile/host_profile.h"
#include "win/windows.h"

namespace noctivane_connector {

namespace {

constexpr int kBufferChars = static_cast<int>(host_profile::kConnectorStringChars);

struct StringBuffer {
  int id;
  MCHAR text[kBufferChars];
};
StringBuffer buffers[] = {{connector::IDS_LIBDESCRIPTION, {}}, {connector::IDS_CLASS_NAME, {}}, {connector::IDS_PARAMS, {}}};

}  // namespace

const MCHAR* GetString(int id) {
  const HINSTANCE module = connector::ModuleHandle();
  if (module == nullptr) return nullptr;
  // An id without a buffer gives null, and so does an empty string, since LoadString then returns
  // 0.
  for (StringBuffer& buffer : buffers)
    if (buffer.id == id) return LoadString(module, id, buffer.text, kBufferChars) > 0 ? buffer.text : nullptr;
  return nullptr;
}

}  // namespace noctivane_connector
