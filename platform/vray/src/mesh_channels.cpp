// Mesh channels and voxels, and the geometry queries every primitive shares.
#include <cstdlib>
#include <new>

#include "vray/mesh_interface.h"

namespace VUtils {

// The ownership bit is masked off, so both a bare type code and the type field of a filled channel
// work. An unknown type gives 0, which ReadChannel takes as a refusal.
int ChannelElementSize(int type) {
  switch (type & ~CHANNEL_OWNS_DATA) {
    case CHANNEL_VECTORS: return sizeof(Vector);
    case CHANNEL_FACES: return sizeof(FaceTopoData);
    case CHANNEL_FACE_INFO: return sizeof(FaceInfoData);
    case CHANNEL_OBJECT_INFO: return sizeof(ObjectInfoData);
    default: return 0;
  }
}

bool MeshChannel::init(int size, int count, int id, int depID, int typeCode) {
  // The old type says whether the old data is owned, so freeing has to come before type is
  // overwritten.
  freeMem();
  channelID = id;
  depChannelID = depID;
  type = typeCode | CHANNEL_OWNS_DATA;
  if (size <= 0 || count < 0) return false;
  if (count > 0) {
    // The elements start as zeros. A count of 0 skips this and succeeds with null data.
    data = std::calloc(static_cast<size_t>(count), static_cast<size_t>(size));
    if (data == nullptr) return false;
  }
  elementSize = size;
  numElements = count;
  return true;
}

void MeshChannel::freeMem() {
  // Borrowed data is only forgotten. Since data becomes null, freeing twice does no harm.
  if (type & CHANNEL_OWNS_DATA) std::free(data);
  data = nullptr;
  numElements = 0;
  elementSize = 0;
}

bool MeshVoxel::init(int count) {
  freeMem();
  if (count < 0) return false;
  channels = new (std::nothrow) MeshChannel[count];
  if (channels == nullptr && count > 0) return false;
  // Set only once the array exists, so a failed init leaves a voxel without channels.
  numChannels = count;
  return true;
}

void MeshVoxel::freeMem() {
  delete[] channels;
  channels = nullptr;
  numChannels = 0;
}

MeshChannel* MeshVoxel::getChannel(int id) {
  // When two channels have the same id, the first one wins.
  for (int i = 0; i < numChannels; ++i)
    if (channels[i].channelID == id) return &channels[i];
  return nullptr;
}

const MeshChannel* MeshVoxel::getChannel(int id) const {
  return const_cast<MeshVoxel*>(this)->getChannel(id);
}

bool VoxelTriangle(const MeshVoxel& voxel, const Transform& tm, int face, DVector corners[3]) {
  const MeshChannel* faces = voxel.getChannel(FACE_TOPO_CHANNEL);
  const MeshChannel* verts = voxel.getChannel(VERT_GEOM_CHANNEL);
  const FaceTopoData* f = faces ? faces->element<FaceTopoData>(face) : nullptr;
  if (f == nullptr || verts == nullptr) return false;
  const Vector* p[3];
  // All three corners are found before one is written, so a failure leaves corners untouched.
  for (int k = 0; k < 3; ++k)
    if ((p[k] = verts->element<Vector>(f->v[k])) == nullptr) return false;
  for (int k = 0; k < 3; ++k) corners[k] = tm.transformPoint(*p[k]);
  return true;
}

}  // namespace VUtils
