#pragma once
// Writing files named by Windows paths: the one helper through which a program writes whole
// files where it names them the Windows way ("C:\Program Files\...", or a folder followed by
// "\plugins\Verrandor.dlo").
//
// Decisions of this stand-in:
// - A backslash separates folders, as a slash does. A path that begins with a drive ("C:")
//   lies under the folder win_testing::MapDrive gave that drive; a drive without one names no
//   folder here, so nothing is written there. Any other path is a path of this machine,
//   absolute or from the working folder.
// - Folders are never created.
#include <string>

#include "win/win_types.h"

// The path of this machine that a Windows path names; empty for a drive that is not mapped.
std::string NativeFilePath(LPCSTR windowsPath);

// Writes the bytes as the whole file at the Windows path, whole or not at all: they go into a
// new file beside it (its name followed by ".new", opened with the run-time's fopen "wb"),
// which takes the file's place only once every byte is written and it closed without error.
// Otherwise the new file is removed and a file that was there keeps its bytes. An existing
// file is replaced. TRUE when the file holds the bytes.
BOOL WriteWholeFile(LPCSTR windowsPath, const void* data, SIZE_T size);
