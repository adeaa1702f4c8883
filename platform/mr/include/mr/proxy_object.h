#pragma once
// The host's mental ray proxy object ("mrProxy"): a scene object that stands for the mesh of
// a binary proxy file (mr/binary_proxy.h), rendered by the production shader
// "mip_binaryproxy". Its parameters (block 0, reference 0): "fileName" (id 1, the file as the
// scene keeps it) and "scale" (id 3, default 1). The file holds metres: the object's box is
// the file's box times scale, in scene units (divided by GetMasterScale(UNITS_METERS)). The
// file is read again only when the name or the file it resolves to changes; a named file that
// cannot be read leaves an error in the host log and an empty box. It converts to nothing.
#include <string>

#include "host/class_id.h"
#include "host/dll_dir.h"

inline constexpr Class_ID MENTALRAY_PROXY_CLASS_ID(0x2e013bd5, 0x13c00afb);
constexpr int kMentalRayProxyFileName = 1;
constexpr int kMentalRayProxyScale = 3;

// Adds the mental ray scene classes (the proxy) to the host's class directory; the host does
// so when it registers the mental ray renderer.
void RegisterMentalRayClasses(ClassDirectory& directory);
// Names them to the directory as absent, with what would give them (for a host that runs
// without the renderer).
void NoteMentalRayClassesAbsent(ClassDirectory& directory, const std::string& howToGet);
ClassDesc* GetMentalRayProxyClassDesc();
