// The registry's hive: keys by view and path, loaded from a text file; open keys are handles
// of their own.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "win/win_testing.h"
#include "win/windows.h"

namespace {
// Parses a text file into a map from view and path to values, then serves open, query and close
// calls from it. LoadRegistryHive builds the new map aside and moves it in after the last line has
// parsed, so a faulty file leaves the old hive in place. An open key holds a view and a path, not
// a pointer into the hive. Each query looks the key up again, so a handle outlives a reload or a
// clear and answers by what the hive then holds.
struct Value {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};
struct Key {
  std::map<std::string, Value> values;  // by lower-case name
};
// By view (32 or 64), then lower-case path.
std::map<std::pair<int, std::string>, Key> hive;

struct OpenKey {
  int view;
  std::string path;  // lower case, as written in the hive
};
// Being in this set is what makes a handle valid; RegOpenKeyExA allocates the entry and
// RegCloseKey deletes it.
std::set<OpenKey*> openKeys;
std::vector<win_testing::RegistryOpen> opens;

// The parameter is unsigned char because std::tolower is undefined for the negative values a plain
// char can hold.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// Stripping the carriage return lets files with CRLF line ends parse too, as the file is read in
// binary mode.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "sz:text", "dword:hex" or "hex(type):hh,hh,..."; false for anything else.
bool ParseValue(const std::string& text, Value& value) {
  if (text.rfind("sz:", 0) == 0) {
    value.type = REG_SZ;
    value.bytes.assign(text.begin() + 3, text.end());
    // The terminating zero is part of the value, so sz:ab is stored and reported as 3 bytes.
    value.bytes.push_back(0);
    return true;
  }
  if (text.rfind("dword:", 0) == 0) {
    const std::string digits = text.substr(6);
    // Eight hex digits at most fit a DWORD, and with the digit check std::stoul has nothing left
    // to throw on.
    if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    const DWORD number = static_cast<DWORD>(std::stoul(digits, nullptr, 16));
    value.type = REG_DWORD;
    value.bytes.resize(4);
    std::memcpy(value.bytes.data(), &number, 4);
    return true;
  }
  if (text.rfind("hex(", 0) == 0) {
    const size_t close = text.find("):");
    // A closing mark at index 4 means that the type is empty.
    if (close == std::string::npos || close == 4) return false;
    const std::string type = text.substr(4, close - 4);
    // Nine decimal digits stay below the DWORD limit, so the conversion loses nothing.
    if (type.find_first_not_of("0123456789") != std::string::npos || type.size() > 9) return false;
    value.type = static_cast<DWORD>(std::stoul(type));
    value.bytes.clear();
    std::string bytes = text.substr(close + 2);
    for (size_t at = 0; at < bytes.size();) {
      // After the last comma the end of the text takes over: in "0a, ff" the first comma is at 2,
      // the second pass ends at 6, and the next start of 7 ends the loop.
      const size_t comma = std::min(bytes.find(',', at), bytes.size());
      const std::string byte = Trim(bytes.substr(at, comma - at));
      if (byte.empty() || byte.size() > 2 || byte.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
      value.bytes.push_back(static_cast<BYTE>(std::stoul(byte, nullptr, 16)));
      at = comma + 1;
    }
    return true;
  }
  return false;
}

// Gives 64 only when the 64-bit flag is set without the 32-bit one; both or neither give 32.
int ViewOf(REGSAM access) { return (access & KEY_WOW64_64KEY) && !(access & KEY_WOW64_32KEY) ? 64 : 32; }
}  // namespace

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  int view = ViewOf(access);
  std::string path;
  if (key != HKEY_LOCAL_MACHINE) {
    auto* parent = reinterpret_cast<OpenKey*>(key);
    if (openKeys.count(parent) == 0) return ERROR_INVALID_HANDLE;
    // Below an open key the parent's view holds, and the access flags of this call do not change
    // it.
    view = parent->view;
    path = parent->path;
  }
  const std::string below = subKey ? subKey : "";
  if (!below.empty()) path = path.empty() ? below : path + "\\" + below;
  const std::string lower = Lower(path);
  // A key exists only if the file has a line for it; a parent is not implied by its children.
  const bool found = hive.count({view, lower}) != 0;
  // Misses are recorded too. The part below an open parent keeps the caller's spelling, while the
  // parent's part is in lower case.
  opens.push_back({view, path, found});
  if (!found) return ERROR_FILE_NOT_FOUND;
  auto* opened = new OpenKey{view, lower};
  openKeys.insert(opened);
  *result = reinterpret_cast<HKEY>(opened);
  return ERROR_SUCCESS;
}

// A call without a data buffer asks for the size alone. A buffer that is too small gets no data,
// but the needed size and ERROR_MORE_DATA; the type is filled in either way.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  auto* opened = reinterpret_cast<OpenKey*>(key);
  if (openKeys.count(opened) == 0) return ERROR_INVALID_HANDLE;
  auto keyIt = hive.find({opened->view, opened->path});
  if (keyIt == hive.end()) return ERROR_FILE_NOT_FOUND;
  auto valueIt = keyIt->second.values.find(Lower(valueName ? valueName : ""));
  if (valueIt == keyIt->second.values.end()) return ERROR_FILE_NOT_FOUND;
  const Value& value = valueIt->second;
  if (type != nullptr) *type = value.type;
  const DWORD needed = static_cast<DWORD>(value.bytes.size());
  if (data == nullptr) {
    if (size != nullptr) *size = needed;
    return ERROR_SUCCESS;
  }
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  std::copy(value.bytes.begin(), value.bytes.end(), data);
  *size = needed;
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  auto* opened = reinterpret_cast<OpenKey*>(key);
  // The erase is also the validity check, so a second close answers with an error and does not
  // delete twice.
  if (openKeys.erase(opened) == 0) return ERROR_INVALID_HANDLE;
  delete opened;
  return ERROR_SUCCESS;
}

bool win_testing::LoadRegistryHive(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "registry file '" + file + "' cannot be read";
    return false;
  }
  std::map<std::pair<int, std::string>, Key> loaded;
  Key* current = nullptr;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string text = Trim(line);
    const std::string where = "registry file '" + file + "' line " + std::to_string(number) + ": ";
    if (text.empty() || text[0] == '#') continue;
    if (text.front() == '[') {
      const bool view64 = text.rfind("[HKLM64\\", 0) == 0, view32 = text.rfind("[HKLM32\\", 0) == 0;
      if (text.back() != ']' || !(view64 || view32) || text.size() <= 9) {
        error = where + "a key is [HKLM32\\PATH] or [HKLM64\\PATH]";
        return false;
      }
      // Drops the 8-character prefix and the closing bracket: [HKLM32\ab] has 11 characters and
      // leaves 2. A key that appears again goes on filling the same entry, and the pointer stays
      // good because a map does not move its elements.
      current = &loaded[{view64 ? 64 : 32, Lower(text.substr(8, text.size() - 9))}];
      continue;
    }
    const size_t equals = text.find('=');
    Value value;
    if (current == nullptr || equals == std::string::npos || equals == 0 ||
        !ParseValue(Trim(text.substr(equals + 1)), value)) {
      error = where + "a value is NAME=sz:TEXT, NAME=dword:HEX or NAME=hex(TYPE):HH,HH,... below a key";
      return false;
    }
    current->values[Lower(Trim(text.substr(0, equals)))] = std::move(value);
  }
  hive = std::move(loaded);
  return true;
}

// Open handles are not closed by this; their queries answer ERROR_FILE_NOT_FOUND until a hive with
// their key is loaded.
void win_testing::ClearRegistry() {
  hive.clear();
  opens.clear();
}

const std::vector<win_testing::RegistryOpen>& win_testing::RegistryKeysOpened() { return opens; }
