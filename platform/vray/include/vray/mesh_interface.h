#pragma once
// Meshes as the renderer reads them: a mesh has frames, each frame a list of voxels, and a
// voxel holds its data in channels (vertices, faces, face info, map channels, normals ...).
// Element storage belongs to its channel.
#include <cstdint>

#include "host/box3.h"
#include "vray/vray_math.h"

namespace VUtils {

// Channel ids.
constexpr int VERT_GEOM_CHANNEL = 0;
constexpr int FACE_TOPO_CHANNEL = 1;
constexpr int OBJECT_INFO_CHANNEL = 3;
constexpr int VERT_NORMAL_CHANNEL = 4;
constexpr int FACE_NORMAL_CHANNEL = 5;
constexpr int FACE_INFO_CHANNEL = 6;
constexpr int VERT_VELOCITY_CHANNEL = 7;
// Hair voxels: the strands' points, the strands (first point, number of points, unused: at
// least two points each) and the points' widths (x); particle voxels: the centres and the
// radii (x).
constexpr int HAIR_VERT_CHANNEL = 100;
constexpr int HAIR_STRAND_CHANNEL = 101;
constexpr int HAIR_WIDTH_CHANNEL = 102;
constexpr int PARTICLE_POSITION_CHANNEL = 110;
constexpr int PARTICLE_RADIUS_CHANNEL = 111;
constexpr int VERT_TEX_CHANNEL0 = 1000;  // + map channel: map vertices
constexpr int FACE_TEX_CHANNEL0 = 2000;  // + map channel: map faces

// Channel type codes, and the flag of a channel that owns its element storage.
constexpr int CHANNEL_VECTORS = 1;
constexpr int CHANNEL_FACES = 2;
constexpr int CHANNEL_OBJECT_INFO = 4;
constexpr int CHANNEL_FACE_INFO = 8;
constexpr int CHANNEL_OWNS_DATA = 0x400;

// Elements, all 32-bit values.
struct FaceTopoData {
  int32_t v[3];
};
struct FaceInfoData {
  uint32_t smoothingGroups;
  uint32_t flags;  // the host face's flag word
  int32_t mtlID;
};
struct ObjectInfoData {
  float color[3];
  int32_t smoothFlags;
  int32_t mirror;
};
static_assert(sizeof(Vector) == 12 && sizeof(FaceTopoData) == 12 && sizeof(FaceInfoData) == 12);
static_assert(sizeof(ObjectInfoData) == 20);

// The element size each channel type takes.
int ChannelElementSize(int type);

class MeshChannel {
 public:
  int elementSize = 0;
  int numElements = 0;
  int channelID = -1;
  int depChannelID = -1;
  int type = 0;
  void* data = nullptr;

  MeshChannel() = default;
  MeshChannel(const MeshChannel&) = delete;
  MeshChannel& operator=(const MeshChannel&) = delete;
  ~MeshChannel() { freeMem(); }

  // Allocates zeroed storage for `count` elements, owned by the channel. False when the
  // storage cannot be had (the channel then stays empty).
  bool init(int elementSize, int count, int id, int depID, int typeCode);
  void freeMem();

  template <class T>
  T* elements() {
    return static_cast<T*>(data);
  }
  template <class T>
  const T* elements() const {
    return static_cast<const T*>(data);
  }
  // Element i, or null when i is outside the channel or its elements are not of T's size.
  template <class T>
  const T* element(int64_t i) const {
    if (data == nullptr || elementSize != static_cast<int>(sizeof(T)) || i < 0 || i >= numElements) return nullptr;
    return static_cast<const T*>(data) + i;
  }
};

// Voxel flags.
constexpr uint32_t MVF_GEOMETRY_VOXEL = 1;
constexpr uint32_t MVF_HAIR_GEOMETRY_VOXEL = 8;      // with MVF_GEOMETRY_VOXEL: strands
constexpr uint32_t MVF_PARTICLE_GEOMETRY_VOXEL = 16;  // with MVF_GEOMETRY_VOXEL: particles

// Vertex velocities (VERT_VELOCITY_CHANNEL) are in this renderer's own unit: a vertex that
// moves d world units a frame has the velocity d x ticks per frame x VELOCITY_UNIT.
constexpr float VELOCITY_UNIT = -0.125f;
// The world units a frame of a velocity.
Vector VelocityPerFrame(const Vector& velocity);

class MeshVoxel {
 public:
  int numChannels = 0;
  MeshChannel* channels = nullptr;
  int index = 0;  // reported with every hit on the voxel

  MeshVoxel() = default;
  MeshVoxel(const MeshVoxel&) = delete;
  MeshVoxel& operator=(const MeshVoxel&) = delete;
  ~MeshVoxel() { freeMem(); }

  // Exactly `count` empty channels; false when they cannot be had.
  bool init(int count);
  void freeMem();
  MeshChannel* getChannel(int id);
  const MeshChannel* getChannel(int id) const;
};

class MeshInterface {
 public:
  virtual ~MeshInterface() = default;
  virtual int getNumFrames() = 0;
  virtual void setCurrentFrame(float frame) = 0;
  virtual int getNumVoxels() = 0;
  virtual uint32_t getVoxelFlags(int i) = 0;
  virtual Box3 getVoxelBBox(int i) = 0;
  // The voxel's data, valid until it is released; null when i names no voxel.
  virtual MeshVoxel* getVoxel(int i, uint64_t* memUsage = nullptr) = 0;
  virtual void releaseVoxel(MeshVoxel* voxel, uint64_t* memUsage = nullptr) = 0;
};

// The world corners of face `face` of a voxel under tm; false (corners untouched) when the
// voxel has no such face or a corner index is outside its vertices.
bool VoxelTriangle(const MeshVoxel& voxel, const Transform& tm, int face, DVector corners[3]);

}  // namespace VUtils
