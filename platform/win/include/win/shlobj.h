#pragma once
// The shell's folder browser. Headless, nobody browses: the browser answers with the next
// answer scripted by win_testing::QueueFolderBrowserAnswer (a folder, or cancelled), and
// cancelled without one.
#include "win/win_types.h"

constexpr int MAX_PATH = 260;
constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

struct ITEMIDLIST;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using BFFCALLBACK = int (*)(HWND, UINT, LPARAM, LPARAM);

struct BROWSEINFOA {
  HWND hwndOwner = nullptr;
  LPCITEMIDLIST pidlRoot = nullptr;
  LPSTR pszDisplayName = nullptr;  // MAX_PATH bytes: the chosen folder's own name
  LPCSTR lpszTitle = nullptr;
  UINT ulFlags = 0;
  BFFCALLBACK lpfn = nullptr;
  LPARAM lParam = 0;
  int iImage = 0;
};

// The chosen folder (free it with CoTaskMemFree), or null when the user cancelled.
PIDLIST_ABSOLUTE SHBrowseForFolderA(BROWSEINFOA* info);
// The folder's path into a buffer of MAX_PATH bytes; FALSE for a path that does not fit.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE item, LPSTR path);
void CoTaskMemFree(LPVOID memory);
#define SHBrowseForFolder SHBrowseForFolderA
#define SHGetPathFromIDList SHGetPathFromIDListA
