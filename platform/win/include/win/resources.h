#pragma once
// A module's resources: its dialog templates and its string table, declared as data in the
// module's own code (where a Windows build would compile a resource script).
//
// A module declares them once with a static ResourceRegistration; the stand-in finds them
// by the module file that holds the declaration: CreateDialogParam and LoadString look in
// the resources of the file of the instance handle they are given, a null handle meaning the
// program file itself. Rectangles of templates are in pixels.
#include <initializer_list>
#include <vector>

#include "win/win_types.h"

struct DialogControl {
  LPCSTR className;
  int id;
  LPCSTR text;
  int x, y, width, height;
  DWORD style;  // WS_CHILD is added
};

struct DialogTemplate {
  int id;
  LPCSTR title;
  int width, height;
  DWORD style;
  std::vector<DialogControl> controls;
};

struct StringResource {
  UINT id;
  LPCSTR text;
};

// A bitmap the module draws: the colour of each pixel, (0, 0) the top left.
struct BitmapResource {
  int id;
  int width, height;
  COLORREF (*pixel)(int x, int y);
};

// Bytes the module carries: a resource of a type ("DLL", "TEXT") named by a text or a number
// (name null: `id`).
struct BinaryResource {
  LPCSTR type;
  LPCSTR name;
  int id;
  const void* data;
  DWORD size;
};

struct ModuleResources {
  std::vector<DialogTemplate> dialogs;
  std::vector<StringResource> strings;
  std::vector<BitmapResource> bitmaps = {};
  std::vector<BinaryResource> binaries = {};
};

// Makes the resources known while the registration lives (a module's static object lives as
// long as the module is loaded).
class ResourceRegistration {
 public:
  explicit ResourceRegistration(const ModuleResources& resources);
  ~ResourceRegistration();
  ResourceRegistration(const ResourceRegistration&) = delete;
  ResourceRegistration& operator=(const ResourceRegistration&) = delete;

 private:
  const ModuleResources* resources;
};

// Copies string `id` of the module into the buffer (cut to fit, always terminated) and
// answers its length; 0 when there is no such string.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
#define LoadStringA LoadString

// The template of a dialog of the module, or null.
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR templateName);

// The bitmap resource of the module, or null.
const BitmapResource* FindBitmapResource(HINSTANCE instance, LPCSTR name);

// Binary resources. Names and types compare without letter case, or by number
// (MAKEINTRESOURCE). When two tables of one module declare the same resource, the one
// registered last is found. A resource belongs to its module for as long as the module is
// loaded: LoadResource and LockResource answer the bytes in place, FreeResource releases
// nothing.
struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = HANDLE;
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
DWORD SizeofResource(HMODULE module, HRSRC resource);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
BOOL FreeResource(HGLOBAL loaded);
#define FindResource FindResourceA
