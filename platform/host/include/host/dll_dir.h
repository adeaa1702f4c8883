#pragma once
// The host's directories of loaded plug-in files and of the classes they provide.
#include <memory>
#include <string>
#include <vector>

#include "host/class_desc.h"
#include "host/mstr.h"
#include "win/windows.h"

// A class of the class directory and the plug-in file that provides it.
class ClassEntry {
 public:
  ClassEntry(ClassDesc* desc, int dllNumber) : desc(desc), dllNumber(dllNumber) {}
  ClassDesc* CD() const { return desc; }
  // The index of the plug-in file in the DLL directory; -1 for the host's own classes.
  int DllNumber() const { return dllNumber; }

 private:
  ClassDesc* desc;
  int dllNumber;
};

// A class the host knows of but does not have now, and what would give it.
struct AbsentClass {
  ClassDesc* desc;
  std::string howToGet;  // "it belongs to ..., which ..."
};

class ClassDirectory {
 public:
  // The descriptor of a class of a loaded plug-in or of the host itself, or null.
  ClassDesc* FindClass(SClass_ID superClassID, Class_ID classID) const;
  // The entry of such a class, or null; valid until the directory changes.
  ClassEntry* FindClassEntry(SClass_ID superClassID, Class_ID classID);
  int Count() const { return static_cast<int>(classes.size()); }
  ClassDesc* operator[](int i) const { return classes[i].CD(); }

  // Host side: classes the host provides itself (such as renderers), and plug-in classes
  // with the index of their file in the DLL directory.
  void AddClass(ClassDesc* desc, int dllNumber = -1) { classes.emplace_back(desc, dllNumber); }
  void RemoveClass(ClassDesc* desc);

  // Host side: classes the host program can have but was not asked for (a renderer's scene
  // classes while that renderer is not registered), each with what would give it, so that a
  // file that needs one can say so. FindClass does not find them.
  void AddAbsentClass(ClassDesc* desc, std::string howToGet) { absent.push_back({desc, std::move(howToGet)}); }
  // Such a class, or null; a class of the directory is not absent.
  const AbsentClass* FindAbsentClass(SClass_ID superClassID, Class_ID classID) const;

 private:
  std::vector<ClassEntry> classes;
  std::vector<AbsentClass> absent;
};

class DllDesc {
 public:
  DllDesc(HINSTANCE handle, MSTR fileName, MSTR path, MSTR description, ULONG version)
      : handle(handle), fileName(std::move(fileName)), path(std::move(path)),
        description(std::move(description)), version(version) {}
  // The file name without its folder, as loaded ("Verrandor.dlo").
  const MCHAR* GetFileName() const { return fileName.c_str(); }
  const MCHAR* GetFullPath() const { return path.c_str(); }
  const MCHAR* Description() const { return description.c_str(); }
  ULONG Version() const { return version; }
  HINSTANCE GetHandle() const { return handle; }

 private:
  HINSTANCE handle;
  MSTR fileName, path, description;
  ULONG version;
  friend class DllDir;
  std::vector<ClassDesc*> classes;
};

class DllDir {
 public:
  DllDir() = default;
  DllDir(const DllDir&) = delete;
  DllDir& operator=(const DllDir&) = delete;
  ~DllDir();

  // Loads every plug-in file in the folder whose name matches fileName (a file name or a
  // wildcard pattern with * and ?), in name order. For each: LibDescription,
  // LibNumberClasses, LibClassDesc for every index, LibVersion, then LibInitialize; the file
  // stays loaded when LibInitialize answers TRUE (or is not exported), and is unloaded
  // otherwise. Null descriptors are skipped. Answers TRUE when at least one file loaded.
  BOOL LoadDllsFromDir(const MCHAR* folder, const MCHAR* fileName);

  int Count() const { return static_cast<int>(dllTable.size()); }
  const DllDesc& operator[](int i) const { return *dllTable[i]; }
  ClassDirectory& ClassDir() { return classDir; }

  // Host shutdown: LibShutdown of every plug-in, then unload them all (newest first).
  void ShutdownAndUnloadAll();

  // The directory's table of loaded files, oldest first. Plug-ins for hosts up to 2011 read
  // it directly; only the directory itself changes it.
  std::vector<std::unique_ptr<DllDesc>> dllTable;

 private:
  bool LoadOne(const std::string& folder, const std::string& fileName);
  ClassDirectory classDir;
};
