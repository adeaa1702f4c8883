#pragma once
// The host program's mesh-file command (--write-mesh-proxy NODE FILE): a node's object as a
// triangle mesh, written as a mesh file of one frame that mesh proxy objects can name; a FILE
// ending in ".mib" (any case) gets a binary proxy file in metres for the mental ray proxy.
#include <string>

bool WriteMeshProxy(const std::string& nodeName, const std::string& file, std::string& error);
