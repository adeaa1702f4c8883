// The paint object's chunk 0x000A as bytes: the count and the records as they are in memory;
// loading skips foreign chunks and refuses a chunk whose count does not match its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "host/scene_file.h"
#include "painter_test_support.h"
#include "plugin/class_ids.h"
#include "plugin/plugin_log.h"

namespace verrandor {
namespace {

using painter_test::PainterTest;

using Bytes = std::vector<uint8_t>;

void Append(Bytes& out, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

// One chunk: id and length (little-endian), then the payload.
Bytes Chunk(uint16_t id, const Bytes& payload) {
  Bytes chunk;
  Append(chunk, &id, 2);
  const auto length = static_cast<uint32_t>(payload.size());
  Append(chunk, &length, 4);
  Append(chunk, payload.data(), payload.size());
  return chunk;
}

// The payload of an instance chunk: a count, then the records given.
Bytes InstancePayload(int32_t count, const std::vector<PaintedInstance>& records) {
  Bytes payload;
  Append(payload, &count, 4);
  Append(payload, records.data(), records.size() * sizeof(PaintedInstance));
  return payload;
}

// CRC-32 as zlib computes it (reflected polynomial 0xEDB88320).
uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Scene files check every top-level chunk with the 4-byte checksum chunk after it: a change
// made on purpose gets a matching checksum, so that it reaches the object's Load.
void ResealTopLevelChunkAround(Bytes& file, size_t changed) {
  size_t at = 8;  // after the stream header
  while (at + 6 <= file.size()) {
    uint32_t length = 0;
    std::memcpy(&length, &file[at + 2], 4);
    const size_t end = at + 6 + length;
    if (changed >= at && changed < end) {
      const uint32_t crc = Crc32(&file[at], end - at);
      std::memcpy(&file[end + 6], &crc, 4);  // the payload of the checksum chunk that follows
      return;
    }
    at = end;
  }
}

// A stream as the host hands it to Load: the header, then the chunks.
ILoad Stream(const std::vector<Bytes>& chunks) {
  Bytes stream = {'V', 'R', 'S', 'C', 'E', 'N', 'E', '1'};
  for (const Bytes& chunk : chunks) Append(stream, chunk.data(), chunk.size());
  return ILoad(stream);
}

class PaintedInstancesChunkTest : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    painter = MakePainter();
    first = Instance(3, TransMatrix(Point3(1, 2, 3)), 11);
    first.tm.SetFlags(0x5);
    first.selected = 1;
    second = Instance(250, ScaleMatrix(Point3(2, 2, 2)), -7);  // an index outside the slots is kept
    second.hidden = 1;
    second.reserved[1] = 1.0f;
  }
  Bytes Saved() {
    ISave isave;
    EXPECT_EQ(painter->Save(&isave), IO_OK);
    EXPECT_EQ(isave.OpenChunkCount(), 0);
    return Bytes(isave.Data().begin() + 8, isave.Data().end());  // without the stream header
  }
  bool LoggedDamage() const {
    for (const LogRecord& entry : GetCOREInterface()->Log()->Entries())
      if (entry.type == SYSLOG_ERROR && entry.dialogue && entry.text.find("0x0102") != std::string::npos) return true;
    return false;
  }

  VerrandorPainter* painter = nullptr;
  PaintedInstance first, second;
};

TEST_F(PaintedInstancesChunkTest, TwoRecordsMakeA164BytePayloadOfTheArrayAsItIsInMemory) {
  SetInstances(*painter, {first, second});
  const Bytes saved = Saved();
  ASSERT_EQ(saved.size(), 6u + 164u);
  EXPECT_EQ(saved, Chunk(0x000A, InstancePayload(2, {first, second})));
  // The padding and reserved bytes of a fresh record are zero, never left over memory.
  EXPECT_EQ(saved[6 + 4 + 53], 0);
  EXPECT_EQ(saved[6 + 4 + 60], 0);
  EXPECT_EQ(saved[6 + 4 + 77], 0);

  SetInstances(*painter, {});
  EXPECT_EQ(Saved(), Chunk(0x000A, InstancePayload(0, {}))) << "no instances: a count of 0";
}

TEST_F(PaintedInstancesChunkTest, LoadingSkipsForeignChunksAndTakesTheRecordsAsTheyWere) {
  ILoad in = Stream({Chunk(0x0001, {1, 2, 3}), Chunk(0x000A, InstancePayload(2, {first, second}))});
  ASSERT_EQ(painter->Load(&in), IO_OK);
  ASSERT_EQ(painter->instanceCount, 2);
  EXPECT_EQ(std::memcmp(painter->instances.get(), &first, 80), 0);
  EXPECT_EQ(std::memcmp(&painter->instances[1], &second, 80), 0);
  EXPECT_EQ(painter->instances[1].sourceIndex, 250) << "kept for the next save";
  EXPECT_EQ(painter->CountRenderableInstances(), 0) << "but it names no slot";

  ILoad again = Stream({Chunk(0x000A, InstancePayload(2, {first, second})), Chunk(0x000A, InstancePayload(1, {second}))});
  ASSERT_EQ(painter->Load(&again), IO_OK);
  ASSERT_EQ(painter->instanceCount, 1) << "a second chunk replaces the first";
  EXPECT_EQ(painter->instances[0].random, -7);

  ILoad empty = Stream({Chunk(0x000A, InstancePayload(0, {}))});
  ASSERT_EQ(painter->Load(&empty), IO_OK);
  EXPECT_EQ(painter->instanceCount, 0);
  EXPECT_EQ(painter->instances, nullptr);
  ILoad nothing = Stream({});
  EXPECT_EQ(painter->Load(&nothing), IO_OK);
}

TEST_F(PaintedInstancesChunkTest, ACountThatDoesNotMatchTheChunkIsRefusedAndNothingIsKept) {
  Bytes shortCount = {2, 0};
  const struct {
    const char* name;
    Bytes payload;
  } cases[] = {
      {"no room for the count", shortCount},
      {"truncated: 2 announced, 1 there", InstancePayload(2, {first})},
      {"negative count", InstancePayload(-1, {})},
      {"oversized count", InstancePayload(0x7fffffff, {first})},
      {"a count below the records", InstancePayload(1, {first, second})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetInstances(*painter, {first});
    GetCOREInterface()->Log()->Clear();
    ILoad in = Stream({Chunk(0x000A, c.payload)});
    EXPECT_EQ(painter->Load(&in), IO_ERROR);
    EXPECT_EQ(painter->instanceCount, 0);
    EXPECT_EQ(painter->instances, nullptr);
    EXPECT_TRUE(LoggedDamage());
  }
  ILoad broken = Stream({Bytes{0x0A, 0x00, 0xff, 0xff}});  // a chunk header cut short
  EXPECT_EQ(painter->Load(&broken), IO_ERROR) << "a failed read is no success";
}

// A record whose transform holds a number that is not finite is damage: no reader could place
// it. Load refuses it as it refuses a count that does not match, and Save refuses to write
// what Load would refuse.
TEST_F(PaintedInstancesChunkTest, ATransformThatIsNotFiniteIsDamage) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    int row, axis;
    float value;
  } cases[] = {
      {"an infinite axis", 0, 0, inf},
      {"a negative infinite axis", 2, 1, -inf},
      {"a NaN translation", 3, 2, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaintedInstance damaged = second;
    Point3 row = damaged.tm.GetRow(c.row);
    row[c.axis] = c.value;
    damaged.tm.SetRow(c.row, row);

    SetInstances(*painter, {first});
    GetCOREInterface()->Log()->Clear();
    ILoad in = Stream({Chunk(0x000A, InstancePayload(2, {first, damaged}))});
    EXPECT_EQ(painter->Load(&in), IO_ERROR);
    EXPECT_EQ(painter->instanceCount, 0);
    EXPECT_TRUE(LoggedDamage());

    SetInstances(*painter, {first, damaged});
    ISave isave;
    EXPECT_EQ(painter->Save(&isave), IO_ERROR);
    std::string error;
    EXPECT_FALSE(SaveScene(isave, error)) << "no scene file that would not load";
    EXPECT_NE(error.find("VerrandorPainter"), std::string::npos) << error;
  }
}

TEST_F(PaintedInstancesChunkTest, ASceneFileKeepsThePaintedInstances) {
  SetInstances(*painter, {first, second});
  ISave isave;
  std::string error;
  ASSERT_TRUE(SaveScene(isave, error)) << error;
  ASSERT_TRUE(LoadScene(isave.Data(), error)) << error;
  VerrandorPainter* loaded = nullptr;
  for (VerrandorBaseObject* o = objectListHead; o != nullptr; o = o->nextObject)
    if (o->ClassID() == VERRANDOR_PAINTER_CLASS_ID) loaded = static_cast<VerrandorPainter*>(o);
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded, painter);
  ASSERT_EQ(loaded->instanceCount, 2);
  EXPECT_EQ(std::memcmp(loaded->instances.get(), &first, 80), 0);
  EXPECT_EQ(std::memcmp(&loaded->instances[1], &second, 80), 0);
}

TEST_F(PaintedInstancesChunkTest, ASceneWithADamagedChunkDoesNotLoad) {
  SetInstances(*painter, {first, second});
  ISave isave;
  std::string error;
  ASSERT_TRUE(SaveScene(isave, error)) << error;
  Bytes data = isave.Data();
  // The instance count sits right after the chunk header 0A 00 A4 00 00 00.
  const uint8_t header[] = {0x0A, 0x00, 0xA4, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
  auto found = std::search(data.begin(), data.end(), std::begin(header), std::end(header));
  ASSERT_NE(found, data.end());
  found[6] = 3;
  ResealTopLevelChunkAround(data, static_cast<size_t>(found - data.begin()));
  EXPECT_FALSE(LoadScene(data, error));
  EXPECT_NE(error.find("VerrandorPainter"), std::string::npos) << error;
  EXPECT_TRUE(LoggedDamage());
  EXPECT_EQ(painter->instanceCount, 2) << "the scene in place is kept";
}

}  // namespace
}  // namespace verrandor
