/*
 * Decides which files a host version receives and copies them out of Setup's own resources. The
 * table is built on first use, and its row numbers also index defaultFolders and are the values of
 * selectedVersion. FindDefaultFolders looks up each row's host folder in the registry. Later
 * InstallFiles clears resultLog, sets copyOk and passes the selected row's entries one by one to
 * InstallResource, which adds a log line for each.
 */
#include "install_table.h"

#include <cstring>

namespace {
// Relative target paths.
constexpr const char* kPlugin = "\\plugins\\Verrandor.dlo";
constexpr const char* kMentalConnector = "\\VerrandorMental.dlo";
constexpr const char* kShaders9 = "\\mentalray\\shaders_autoload\\shaders\\VerrandorMental.dll";
constexpr const char* kInclude9 = "\\mentalray\\shaders_autoload\\include\\VerrandorMental.mi";
constexpr const char* kShaders11 = "\\mentalimages\\shaders_autoload\\mentalray\\shaders\\VerrandorMental.dll";
constexpr const char* kInclude11 = "\\mentalimages\\shaders_autoload\\mentalray\\include\\VerrandorMental.mi";
constexpr const char* kShaders13 = "\\NVIDIA\\shaders_autoload\\mentalray\\shaders\\VerrandorMental.dll";
constexpr const char* kInclude13 = "\\NVIDIA\\shaders_autoload\\mentalray\\include\\VerrandorMental.mi";

// One key of a row: "P", "S9"/"I9", "S11"/"I11", "S13"/"I13", "M", or a V-Ray connector's
// version ("SP2" .. "SP6", "20001" .. "23001").
InstallEntry Entry(const std::string& key, const std::string& suffix) {
  if (key == "P") return {kPlugin, "IDR_VX" + suffix};
  if (key == "M") return {kMentalConnector, "IDR_MRC" + suffix};
  if (key == "S9") return {kShaders9, "IDR_MRS" + suffix};
  if (key == "S11") return {kShaders11, "IDR_MRS" + suffix};
  if (key == "S13") return {kShaders13, "IDR_MRS" + suffix};
  if (key == "I9") return {kInclude9, "IDR_MRM"};
  if (key == "I11") return {kInclude11, "IDR_MRM"};
  if (key == "I13") return {kInclude13, "IDR_MRM"};
  return {"\\VerrandorVRay" + key + ".dlo", "IDR_" + key + suffix};
}

InstallRow Row(const char* version, int year, bool view64, std::initializer_list<const char*> keys) {
  // The version pointer is stored as it is, so it must outlive the table, as a string literal
  // does.
  InstallRow row{version, view64, {}};
  const std::string suffix = "_" + std::to_string(year) + (view64 ? "_64" : "_32");
  for (const char* key : keys) row.entries.push_back(Entry(key, suffix));
  return row;
}

// The order of the pushes fixes the row numbers: 2008 to 2012 take rows 0 to 9, 32-bit before
// 64-bit, 2013 takes 10 and 11, and 2014 takes 12. kHostVersionTexts must keep the same order.
std::vector<InstallRow> MakeTable() {
  std::vector<InstallRow> table;
  for (bool view64 : {false, true})
    table.push_back(Row("10.0", 2008, view64, {"P", "SP2", "SP3", "SP4", "SP5", "SP6", "20001", "21001", "22002", "23001"}));
  for (bool view64 : {false, true})
    table.push_back(Row("11.0", 2009, view64,
                        {"P", "S9", "I9", "M", "SP2", "SP3", "SP4", "SP5", "SP6", "20001", "21001", "22002", "23001"}));
  for (bool view64 : {false, true})
    table.push_back(
        Row("12.0", 2010, view64, {"P", "S9", "I9", "M", "SP3", "SP4", "SP5", "SP6", "20001", "21001", "22002", "23001"}));
  for (bool view64 : {false, true})
    table.push_back(Row("13.0", 2011, view64, {"P", "S11", "I11", "M", "SP5", "SP6", "20001", "21001", "22002", "23001"}));
  for (bool view64 : {false, true})
    table.push_back(Row("14.0", 2012, view64, {"P", "S11", "I11", "M", "SP6", "20001", "21001", "22002", "23001"}));
  table.push_back(Row("15.0", 2013, false, {"P", "S13", "I13", "M", "23001", "SP6"}));
  table.push_back(Row("15.0", 2013, true, {"P", "S13", "I13", "M", "SP6", "23001"}));
  // The 2014 host gets what the 2013 64-bit host gets, under its own folder.
  InstallRow host2014 = table.back();
  // The copied entries still name the _2013_64 resources.
  host2014.registryVersion = "16.0";
  table.push_back(host2014);
  return table;
}

// Appends to resultLog as far as it takes: the log never runs past its buffer.
void AppendLog(const char* text) {
  // One byte stays reserved for the terminator: with 4090 bytes used, room is 4096 - 1 - 4090 = 5,
  // and a longer text is cut to five bytes.
  const size_t used = std::strlen(resultLog);
  const size_t room = sizeof resultLog - 1 - used;
  const size_t length = std::min(std::strlen(text), room);
  std::memcpy(resultLog + used, text, length);
  resultLog[used + length] = '\0';
}

void LogEntry(const char* path, bool done) {
  AppendLog("\r\n");
  AppendLog(path);
  AppendLog(done ? " - done" : " - fail");
  if (!done) copyOk = false;
}

// The host's key, then the design edition's, in the view; null when neither opens.
HKEY OpenHostKey(const char* version, bool view64) {
  // Versions 15.0 and 16.0 are read at the version key itself, while 14.0 is sought one level
  // deeper, at 14.0\MAX-1:409. The caller closes the key that is returned.
  const bool shortKey = std::strcmp(version, "15.0") == 0 || std::strcmp(version, "16.0") == 0;
  for (const char* product : {"3dsMax", "3dsMaxDesign"}) {
    const std::string path =
        std::string("SOFTWARE\\Autodesk\\") + product + "\\" + version + (shortKey ? "" : "\\MAX-1:409");
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | (view64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY),
                      &key) == ERROR_SUCCESS)
      return key;
  }
  return nullptr;
}
}  // namespace

const InstallRow& InstallTableRow(int index) {
  // at() throws outside the table, and -1 becomes a huge size_t, so InstallFiles checks
  // selectedVersion before asking.
  static const std::vector<InstallRow> table = MakeTable();
  return table.at(static_cast<size_t>(index));
}

bool ReadHostInstallDir(const char* registryVersion, bool view64, char* folder) {
  HKEY key = OpenHostKey(registryVersion, view64);
  if (key == nullptr) return false;
  char value[kFolderSize];
  DWORD type = REG_NONE, size = sizeof value;
  const LSTATUS status = RegQueryValueExA(key, "Installdir", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
  RegCloseKey(key);
  // Only a string is a folder, and only one that fits the buffer with its terminator.
  if (status != ERROR_SUCCESS || type != REG_SZ) return false;
  // The registry may hold a string without its terminator, so one is sought within the bytes
  // returned and added if there is room: 1023 bytes fit, 1024 are refused. A value of zero bytes
  // becomes an empty string and is refused below.
  const void* end = std::memchr(value, '\0', size);
  if (end == nullptr) {
    if (size >= sizeof value) return false;
    value[size] = '\0';
  }
  if (value[0] == '\0') return false;
  std::memcpy(folder, value, std::strlen(value) + 1);
  return true;
}

void FindDefaultFolders() {
  for (int row = 0; row < kHostVersionCount; ++row) {
    const InstallRow& entry = InstallTableRow(row);
    if (!ReadHostInstallDir(entry.registryVersion, entry.view64, defaultFolders[row]))
      std::strcpy(defaultFolders[row], "C:\\");
  }
}

void InstallFiles() {
  resultLog[0] = '\0';
  AppendLog("Copying files to\r\n");
  AppendLog(installFolder);
  AppendLog("\r\n");
  copyOk = true;
  if (selectedVersion >= 0 && selectedVersion < kHostVersionCount)
    for (const InstallEntry& entry : InstallTableRow(selectedVersion).entries)
      InstallResource(entry.path.c_str(), entry.resource.c_str());
  AppendLog("\r\n\r\n");
  AppendLog(copyOk ? "Setup is successful."
                   : "Setup can not copy some files.\r\nPlease check path.\r\nBe sure that 3ds max is not running.");
}

void InstallResource(const char* path, const char* resource) {
  // A resource that is not carried ends the entry: nothing is opened, an existing file stays.
  HRSRC found = FindResourceA(programInstance, resource, "DLL");
  if (found == nullptr) return LogEntry(path, false);
  const DWORD size = SizeofResource(programInstance, found);
  HGLOBAL loaded = LoadResource(programInstance, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  bool done = false;
  char target[kFolderSize];
  // snprintf returns the length the whole path needs, so 1024 or more means it was cut, and
  // nothing is written. The path brings the separating backslash, which is why installFolder ends
  // without one.
  const int length = std::snprintf(target, sizeof target, "%s%s", installFolder, path);
  if (bytes != nullptr && length >= 0 && length < static_cast<int>(sizeof target))
    done = WriteWholeFile(target, bytes, size) != FALSE;
  LogEntry(path, done);
  if (loaded != nullptr) FreeResource(loaded);
}
