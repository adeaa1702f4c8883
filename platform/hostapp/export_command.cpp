/*
 * Writes scatter records as CSV text through a FileReplacement, which is committed only once the
 * header and all the lines have been written. ExportCsvLine starts with the node name, and each
 * number after it brings its own leading comma, so the order of the appends must match the columns
 * of kExportCsvHeader.
 */
#include "export_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/host_files.h"
#include "host/inode.h"
#include "host/mstr.h"

const char* kExportCsvHeader =
    "node,handle,seed,animSample,r,g,b,m00,m01,m02,m10,m11,m12,m20,m21,m22,m30,m31,m32";

namespace {

// A CSV field: as it is, or in quotes with inner quotes doubled.
std::string CsvField(const std::string& text) {
  // A name such as 5" pipe comes out as "5"" pipe".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

void AppendFloat(std::string& line, float value) {
  char text[32];
  // Nine significant digits are enough to read any finite float back to the same value.
  std::snprintf(text, sizeof text, ",%.9g", static_cast<double>(value));
  line += text;
}

}  // namespace

std::string ExportCsvLine(const ScatterProxy& record) {
  // A record without a node gets an empty name and handle 0, so the later columns keep their
  // places.
  std::string line = CsvField(record.node ? Utf8String(record.node->GetName()) : "");
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, ",%u,%d,%d", record.node ? record.node->GetHandle() : 0u, record.seed,
                record.animSample);
  line += numbers;
  for (float channel : record.instanceColor) AppendFloat(line, channel);
  for (int row = 0; row < 4; ++row)
    for (int axis = 0; axis < 3; ++axis) AppendFloat(line, record.tm.GetRow(row)[axis]);
  return line;
}

bool ExportRecordsCsv(const std::string& file, const ScatterProxy* records, int count, std::string& error) {
  std::string reason;
  FileReplacement replacement;
  if (!replacement.Open(file, reason)) {
    error = "cannot write '" + file + "': " + reason;
    return false;
  }
  std::FILE* out = replacement.Stream();
  bool written = std::fprintf(out, "%s\n", kExportCsvHeader) >= 0;
  // Null records or a count of 0 give a file with the header alone, which still counts as success.
  for (int i = 0; written && records != nullptr && i < count; ++i)
    written = std::fprintf(out, "%s\n", ExportCsvLine(records[i]).c_str()) >= 0;
  // errno is read straight after the failed write, before another call can change it.
  if (!written) reason = std::strerror(errno);
  if (written && replacement.Commit(reason)) return true;
  error = "cannot write '" + file + "': " + reason;
  return false;
}
