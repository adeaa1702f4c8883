#pragma once
// The mental ray geometry of a record's source object, translated for the current frame: a
// host mental ray proxy becomes a call of the production shader "mip_binaryproxy" on its file,
// any other object an anonymous polygon object with its map channels, specified normals and
// per-face materials.
#include <string>

#include "host/class_id.h"
#include "host/interval.h"
#include "host/strings.h"
#include "mr/shader.h"
#include "proxy/scatter_proxy.h"

class Object;

namespace noctivane {

// The host's mental ray proxy object.
inline constexpr Class_ID MENTALRAY_PROXY_CLASS_ID(0x2e013bd5, 0x13c00afb);
// Its parameters in block 0.
constexpr int kMentalRayProxyFileName = 1;  // string
constexpr int kMentalRayProxyScale = 3;     // float

// The tag of the geometry translated from the record's source node at the state's frame; 0
// when nothing could be made (no node, no object, an object that does not become a triangle
// mesh, a proxy naming no file or a path longer than the renderer's path buffer holds in the
// builds that convert it from wide characters).
miTag TranslateSourceObject(const ScatterProxy& record, miState* state);

// A call of "mip_binaryproxy" on the file (declared first when the renderer does not know the
// shader), registered under the path as its name; the tag of that shader. path is a
// renderer-owned copy, released here.
miTag WriteProxyShaderCall(char* path, float meterScale);

// The object as an anonymous polygon object: 0 when it does not become a triangle mesh. The
// polygons take their materials from the material list of the state's instance; without a
// list (or with an empty one) every polygon gets no material (0).
miTag WriteMeshObject(Object* object, TimeValue t, miState* state);

// A file path in the renderer's 8-bit characters. An 8-bit host string passes as it is; a wide
// one is converted into the system's code page in a buffer of host_profile::kShaderPathBytes,
// and a path that does not fit gives false rather than a cut path, which would name another
// file.
bool RendererPath(const char* path, std::string& converted);
bool RendererPath(const wchar_t* path, std::string& converted);

// The proxy's file name (block 0, parameter 1, at time 0); null when it has none.
const MCHAR* GetProxyFileName(Object* proxy);
// The proxy's scale (block 0, parameter 3, at time 0); 1 when it has no block.
float GetProxyScale(Object* proxy);

}  // namespace noctivane
