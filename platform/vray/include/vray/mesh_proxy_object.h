#pragma once
// The renderer's mesh proxy object: a scene object that stands for the mesh of a mesh file.
// Its parameters (block 0, reference 0): "fileName" (id 0, the mesh file as the scene keeps
// it) and "scale" (id 2, default 1). Its box is that of the file's first frame, scaled; the
// file is read again only when the name or the file it resolves to changes. A named file that
// cannot be read (missing, not a regular file, not a mesh file, damaged) leaves an error in the
// host log and an empty box. It converts to nothing, so the host and the
// renderer's own instances see no mesh: the proxy renders where render objects place its file.
#include <string>

#include "host/class_id.h"
#include "host/dll_dir.h"

inline constexpr Class_ID VRAY_MESH_PROXY_CLASS_ID(0x6cf53873, 0x1ff85498);
constexpr int kMeshProxyFileName = 0;
constexpr int kMeshProxyScale = 2;

// Adds the renderer's scene classes (the mesh proxy) to the host's class directory.
void RegisterVRayClasses(ClassDirectory& directory);
// Names them to the directory as absent, with what would give them (for a host that runs
// without the renderer).
void NoteVRayClassesAbsent(ClassDirectory& directory, const std::string& howToGet);
ClassDesc* GetMeshProxyClassDesc();
