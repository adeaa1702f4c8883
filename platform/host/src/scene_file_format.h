#pragma once
// The layout of a scene file, shared by its writer and its reader.
//
//   kHeader      uint32 format version, uint32 entry count
//   kEntry       one per node or target, in file order (index 0, 1, ...):
//     kNodeRecord   NodeRecord                       (nodes)
//     kNodeName     the name's characters            (nodes)
//     kClass        ClassRecord                      (objects and other targets)
//     kParamBlock   ParamBlockRecord                 (parameter blocks)
//     kData         the object's own chunks (Save)   (everything but nodes)
//     kReferences   RefRecord per non-empty reference
//   kSelection   uint32 handle per selected node, in selection order
//   kEnd         empty: the file is complete
//
// From version 2 on, every top-level chunk is followed by a kChecksum chunk: the CRC-32 (zlib)
// of that chunk's bytes, its header included. A file whose checksums hold may carry chunks of
// later versions, which are skipped; version 1 files carry no checksums and may carry no chunk
// this host does not know.
#include <zlib.h>

#include <cstdint>
#include <span>

#include "host/class_id.h"
#include "host/matrix3.h"
#include "host/save_load.h"

namespace scene_file {

constexpr uint32_t kFormatVersion = 2;
constexpr uint32_t kFirstCheckedVersion = 2;  // the first version with checksums

enum : USHORT {
  kHeader = 0x2000,
  kEntry = 0x2100,
  kNodeRecord = 0x2101,
  kNodeName = 0x2102,
  kClass = 0x2103,
  kParamBlock = 0x2104,
  kData = 0x2105,
  kReferences = 0x2106,
  kSelection = 0x2200,
  kChecksum = 0x2FFE,
  kEnd = 0x2FFF,
};

constexpr uint32_t kNodeHidden = 0x1;

// Written field by field (little-endian, as the machine stores them).
struct NodeRecord {
  int32_t parent;  // entry index of the parent node (greater than the node's own), -1 for the root
  uint32_t handle;
  Matrix3 localTM;
  Matrix3 objectOffset;
  uint32_t wireColor;
  uint32_t flags;
};
constexpr ULONG kNodeRecordBytes = 4 + 4 + 52 + 52 + 4 + 4;

struct ClassRecord {
  uint32_t superClassID, classA, classB;
};
constexpr ULONG kClassRecordBytes = 12;

struct ParamBlockRecord {
  ClassRecord owner;  // the class whose descriptor holds the block description
  int32_t blockID;
};
constexpr ULONG kParamBlockRecordBytes = 16;

struct RefRecord {
  int32_t refIndex;
  int32_t target;  // entry index
  ClassRecord targetClass;
};
constexpr ULONG kRefRecordBytes = 20;

// The checksum of a top-level chunk's bytes: zlib's CRC-32, the one of PNG and gzip.
inline uint32_t ChunkChecksum(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

inline ClassRecord MakeClassRecord(SClass_ID superClassID, Class_ID classID) {
  return {superClassID, classID.PartA(), classID.PartB()};
}

}  // namespace scene_file
