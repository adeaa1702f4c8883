#pragma once
// --export: the records of a render set written as CSV, one line per record in record order,
// for users to inspect and tests to compare sets whole.
#include <string>

#include "proxy/scatter_proxy.h"

// The header line of the file (without the line end).
extern const char* kExportCsvHeader;

// One record as a CSV line (without the line end): the source node's name (quoted when it
// holds a comma, a quote or a line break) and handle, seed, animation sample, the colour's
// r, g, b and the 12 matrix values row by row, floats with 9 significant digits.
std::string ExportCsvLine(const ScatterProxy& record);

// Writes the header and every record to the file; false with the reason when it cannot.
bool ExportRecordsCsv(const std::string& file, const ScatterProxy* records, int count, std::string& error);
