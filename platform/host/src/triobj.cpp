/*
 * Saves a mesh as nested chunks, reads it back with checks, and gives the triangle object its
 * bounds, render mesh and clone. SaveMesh writes the map count, vertices and faces, then one chunk
 * for each supported channel. LoadMesh fills the mesh chunk by chunk and needs the faces before
 * the channels, because LoadMapChannel compares its face count with the mesh's. Errors collect in
 * the reader while the loops go on closing their chunks; at the end LoadMesh checks the indices
 * and clears the mesh if anything failed.
 */
#include "host/triobj.h"

#include <string>

#include "chunk_io.h"

using chunk_io::Get;
using chunk_io::Put;

namespace {

enum : USHORT {
  kMeshChunk = 0x3000,
  kNumMapsChunk = 0x3001,
  kVertsChunk = 0x3002,
  kFacesChunk = 0x3003,
  kMapChunk = 0x3010,  // one supported channel: its number, map vertices and map faces
  kMapChannelChunk = 0x3011,
  kMapVertsChunk = 0x3012,
  kMapFacesChunk = 0x3013,
};

// Three vertex indices, smGroup and flags: 20 bytes, so a chunk of 100 bytes holds 5 faces.
constexpr ULONG kFaceBytes = 5 * sizeof(DWORD);
constexpr ULONG kMapFaceBytes = 3 * sizeof(DWORD);

// Writes the items as they lie in memory, so the layout of T is the file format. For map faces it
// has to be exactly the three indices that kMapFaceBytes counts. A count of 0 gives an empty
// chunk.
template <class T>
void PutArray(ISave* isave, USHORT id, const T* items, int count) {
  isave->BeginChunk(id);
  ULONG written;
  isave->Write(items, static_cast<ULONG>(count * sizeof(T)), &written);
  isave->EndChunk();
}

// The number of records of `bytes` each in the current chunk; -1 (reader failed) when the
// length is not a whole number of them.
int RecordCount(ILoad* iload, ULONG bytes, const char* what) {
  const ULONG length = iload->CurChunkLength();
  // With 20-byte records, 40 bytes make 2 records, while 50 bytes set the error and return -1.
  if (length % bytes != 0) {
    iload->SetError(std::string("mesh: ") + what + " chunk of " + std::to_string(length) + " bytes");
    return -1;
  }
  return static_cast<int>(length / bytes);
}

// Compares unsigned, so an index with its top bit set counts as too large, not as negative. The
// limit must not be negative; a limit of 0 refuses every index, and a count of 0 passes.
bool IndicesBelow(const DWORD* indices, int count, int limit) {
  for (int i = 0; i < count; ++i)
    if (indices[i] >= static_cast<DWORD>(limit)) return false;
  return true;
}

// One map channel chunk into the mesh (whose faces are already loaded).
void LoadMapChannel(ILoad* iload, Mesh& mesh) {
  // Stays -1 when the channel number is absent, which the range check below refuses.
  int channel = -1;
  std::vector<UVVert> verts;
  std::vector<DWORD> faceIndices;
  while (iload->OpenChunk() == IO_OK) {
    switch (iload->CurChunkID()) {
      case kMapChannelChunk:
        if (chunk_io::ExpectLength(iload, 4, "mesh: map channel number")) channel = Get<int32_t>(iload);
        break;
      case kMapVertsChunk: {
        const int count = RecordCount(iload, sizeof(UVVert), "map vertex");
        // Leaves the switch, not the loop, so the chunk is still closed.
        if (count < 0) break;
        verts.resize(static_cast<size_t>(count));
        ULONG read;
        iload->Read(verts.data(), static_cast<ULONG>(count * sizeof(UVVert)), &read);
        break;
      }
      case kMapFacesChunk: {
        const int count = RecordCount(iload, kMapFaceBytes, "map face");
        if (count < 0) break;
        faceIndices.resize(static_cast<size_t>(count) * 3);
        ULONG read;
        iload->Read(faceIndices.data(), static_cast<ULONG>(count * kMapFaceBytes), &read);
        break;
      }
      default:
        break;
    }
    iload->CloseChunk();
  }
  // Up to here everything went into local arrays; the mesh is not touched until all the checks
  // have passed.
  if (iload->Failed()) return;
  if (channel < 0 || channel >= MAX_MESHMAPS) {
    iload->SetError("mesh: map channel " + std::to_string(channel) + " outside 0..99");
    return;
  }
  const int faceCount = static_cast<int>(faceIndices.size() / 3);
  // Map face f belongs to mesh face f, so the two counts must be equal.
  if (faceCount != mesh.getNumFaces()) {
    iload->SetError("mesh: map channel " + std::to_string(channel) + " has " + std::to_string(faceCount) +
                    " map faces for " + std::to_string(mesh.getNumFaces()) + " faces");
    return;
  }
  // With 4 map vertices, index 3 passes and index 4 is refused.
  if (!IndicesBelow(faceIndices.data(), faceCount * 3, static_cast<int>(verts.size()))) {
    iload->SetError("mesh: map channel " + std::to_string(channel) + " has a map face index past its " +
                    std::to_string(verts.size()) + " map vertices");
    return;
  }
  // Support and size are set before the array pointers are fetched. The map faces are not sized
  // here: the loop relies on the channel having one for each mesh face.
  mesh.setMapSupport(channel);
  mesh.setNumMapVerts(channel, static_cast<int>(verts.size()));
  std::copy(verts.begin(), verts.end(), mesh.mapVerts(channel));
  TVFace* mapFaces = mesh.mapFaces(channel);
  for (int f = 0; f < faceCount; ++f) mapFaces[f].setTVerts(faceIndices[3 * f], faceIndices[3 * f + 1], faceIndices[3 * f + 2]);
}

}  // namespace

void SaveMesh(ISave* isave, const Mesh& mesh) {
  isave->BeginChunk(kMeshChunk);
  // Comes ahead of the channels so that LoadMesh has set the map count by the time it reaches
  // them.
  chunk_io::PutChunk<int32_t>(isave, kNumMapsChunk, mesh.getNumMaps());
  PutArray(isave, kVertsChunk, mesh.verts(), mesh.getNumVerts());
  isave->BeginChunk(kFacesChunk);
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    const Face& face = mesh.faces()[f];
    // LoadMesh reads the five values back in this order; change both together.
    for (DWORD value : {face.v[0], face.v[1], face.v[2], face.smGroup, face.flags}) Put(isave, value);
  }
  isave->EndChunk();
  for (int channel = 0; channel < MAX_MESHMAPS; ++channel) {
    // A channel without support leaves no chunk, so its number has to be stored with those that
    // do.
    if (!mesh.mapSupport(channel)) continue;
    isave->BeginChunk(kMapChunk);
    chunk_io::PutChunk<int32_t>(isave, kMapChannelChunk, channel);
    PutArray(isave, kMapVertsChunk, mesh.mapVerts(channel), mesh.getNumMapVerts(channel));
    PutArray(isave, kMapFacesChunk, mesh.mapFaces(channel), mesh.getNumMapFaces(channel));
    isave->EndChunk();
  }
  isave->EndChunk();
}

IOResult LoadMesh(ILoad* iload, Mesh& mesh) {
  mesh.Clear();
  // Holds when the mesh chunk has no map count.
  mesh.setNumMaps(2, FALSE);
  bool found = false;
  // Chunks ahead of the mesh chunk are skipped. Once it is found, the test of found comes first,
  // so no later chunk is opened.
  while (!found && iload->OpenChunk() == IO_OK) {
    if (iload->CurChunkID() == kMeshChunk) {
      found = true;
      while (iload->OpenChunk() == IO_OK) {
        switch (iload->CurChunkID()) {
          case kNumMapsChunk:
            if (chunk_io::ExpectLength(iload, 4, "mesh: map count")) {
              const int32_t numMaps = Get<int32_t>(iload);
              // This is a count, so 100 is allowed although the highest channel is 99.
              if (numMaps < 0 || numMaps > MAX_MESHMAPS)
                iload->SetError("mesh: map count " + std::to_string(numMaps) + " outside 0..100");
              else
                mesh.setNumMaps(numMaps, FALSE);
            }
            break;
          case kVertsChunk: {
            const int count = RecordCount(iload, sizeof(Point3), "vertex");
            if (count < 0) break;
            mesh.setNumVerts(count);
            ULONG read;
            iload->Read(mesh.verts(), static_cast<ULONG>(count * sizeof(Point3)), &read);
            break;
          }
          case kFacesChunk: {
            const int count = RecordCount(iload, kFaceBytes, "face");
            if (count < 0) break;
            mesh.setNumFaces(count);
            // The count comes from the chunk's length, so the loop reads exactly the bytes that
            // are there.
            for (int f = 0; f < count; ++f) {
              Face& face = mesh.faces()[f];
              for (DWORD* value : {&face.v[0], &face.v[1], &face.v[2], &face.smGroup, &face.flags})
                *value = Get<DWORD>(iload);
            }
            break;
          }
          case kMapChunk:
            LoadMapChannel(iload, mesh);
            break;
          default:
            break;
        }
        iload->CloseChunk();
      }
    }
    iload->CloseChunk();
  }
  if (!iload->Failed()) {
    if (!found) {
      iload->SetError("mesh: no mesh chunk");
    } else {
      // Waits until all chunks are read, because the vertices may come after the faces that name
      // them. The loop stops at the first bad face, so its message is the one set.
      for (int f = 0; f < mesh.getNumFaces() && !iload->Failed(); ++f)
        if (!IndicesBelow(mesh.faces()[f].v, 3, mesh.getNumVerts()))
          iload->SetError("mesh: face " + std::to_string(f) + " names a vertex past the " +
                          std::to_string(mesh.getNumVerts()) + " vertices");
      // Chunks in an unexpected order can leave a channel with map faces of its own making.
      for (int channel = 0; channel < MAX_MESHMAPS && !iload->Failed(); ++channel)
        for (int f = 0; f < mesh.getNumMapFaces(channel); ++f)
          if (!IndicesBelow(mesh.mapFaces(channel)[f].t, 3, mesh.getNumMapVerts(channel))) {
            iload->SetError("mesh: map channel " + std::to_string(channel) + " names a map vertex it does not have");
            break;
          }
    }
  }
  if (iload->Failed()) {
    // The caller gets a whole mesh or an empty one, never the part read before the error.
    mesh.Clear();
    return IO_ERROR;
  }
  return IO_OK;
}

TriObject* CreateNewTriObject() { return new TriObject; }

void TriObject::GetDeformBBox(TimeValue, Box3& box, Matrix3* tm, BOOL) { box = mesh.getBoundingBox(tm); }

// Lends the object's own mesh; needDelete is FALSE so that the caller does not free it.
Mesh* TriObject::GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete) {
  needDelete = FALSE;
  return &mesh;
}

ReferenceTarget* TriObject::Clone(RemapDir& remap) {
  TriObject* clone = CreateNewTriObject();
  clone->mesh = mesh;
  BaseClone(this, clone, remap);
  return clone;
}

IOResult TriObject::Save(ISave* isave) {
  SaveMesh(isave, mesh);
  return IO_OK;
}

IOResult TriObject::Load(ILoad* iload) { return LoadMesh(iload, mesh); }
