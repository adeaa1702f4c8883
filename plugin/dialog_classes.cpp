#include "plugin/dialog_classes.h"

#include <map>
#include <string>

#include "host/mstr.h"

namespace verrandor {

LPCSTR ControlClass(const MCHAR* hostClassName) {
  // Map nodes stay in place, so the texts handed out stay valid.
  static std::map<MSTR, std::string> names;
  const auto [entry, added] = names.try_emplace(hostClassName, Utf8String(hostClassName));
  return entry->second.c_str();
}

}  // namespace verrandor
