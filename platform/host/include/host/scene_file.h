#pragma once
// Host side: the whole scene in a scene file (the chunked format of save_load.h) and back.
//
// What a scene file holds: every node of the scene (name, handle, transform relative to its
// parent, object offset, wire colour, hidden flag, parent), the selection in its order, and
// every object, parameter block and other reference target reachable from the nodes through
// references, each written once with its class (super class and Class_ID; for a parameter
// block the class that owns its description and the block id), its own data (Save) and its
// references (index, target, and the target's class).
//
// Entries are written targets first, so an object's parameter block and the other targets it
// references are loaded before it; nodes come last, children before their parents.
//
// Loading builds a new scene while the current one stays aside: objects are made through the
// class directory (ClassDesc::Create with loading TRUE) and Load their data in file order;
// then every reference is restored (RemapRefOnLoad, then ReplaceReference); then the new scene
// replaces the current one (the undo steps of the old scene are dropped) and the post-load
// callbacks run. A file that is missing, truncated or corrupt (a checksum that does not hold,
// a node name with a control character, a transform that is not finite, nodes nested deeper
// than kMaxNodeDepth), whose data an object refuses (a parameter value that is not finite or
// lies outside its declared range), or whose reference an object refuses (a target of another
// class than the reference holds, see ref.h), is damaged; one that names a class the host does
// not have says which class, and what would give it when the class directory knows (see
// ClassDirectory::AddAbsentClass). Either changes nothing: the error is written to the host log
// (title "Scene File") and returned. Messages name an entry by its index and its class. Files
// saved before checksums existed (format version 1) still load; the log then warns that damage
// to them cannot be found. Files of later versions whose checksums hold load without what this
// host does not know, also with a warning.
#include <cstdint>
#include <string>
#include <vector>

#include "host/save_load.h"

// Writes the current scene; false with the reason when an object cannot be saved (its class
// is not in the class directory, or its Save answered IO_ERROR or left chunks open).
bool SaveScene(ISave& isave, std::string& error);
// Files must be regular files (see host_files.h).
bool SaveSceneFile(const std::string& path, std::string& error);

// Replaces the current scene with the one in the data; false with the reason otherwise.
bool LoadScene(const std::vector<uint8_t>& data, std::string& error);
bool LoadSceneFile(const std::string& path, std::string& error);

// The deepest node hierarchy the host reads, from a scene file or a scene description (node
// transforms are composed through the parents).
constexpr int kMaxNodeDepth = 1000;
