#pragma once
// A file path as the host's path services take and give it.
#include "host/mstr.h"

namespace MaxSDK::Util {

class Path {
 public:
  Path() = default;
  explicit Path(const MCHAR* path) : text(path != nullptr ? path : _M("")) {}
  explicit Path(const MSTR& path) : text(path) {}

  // The path as text, whatever its length.
  const MSTR& GetString() const { return text; }
  void SetPath(const MSTR& path) { text = path; }
  bool IsEmpty() const { return text.empty(); }

 private:
  MSTR text;
};

}  // namespace MaxSDK::Util
