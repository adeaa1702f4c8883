/*
 * Moves painted instances in and out of an object through its own saved form. A JSON list is
 * checked, turned into records and wrapped in one chunk that the object's Load reads; counting
 * goes the other way, walking the chunks that its Save writes. InstanceRecord is the byte layout
 * both directions share. The whole list is read before Load is called, so a faulty entry leaves
 * the object untouched.
 */
#include "painted_instances_json.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "host/matrix3.h"
#include "host/ref.h"
#include "host/save_load.h"
#include "host/strings.h"
#include "param_values.h"

namespace {

constexpr uint16_t kInstancesChunk = 0x000A;
constexpr int kSourceEntries = 200;

// One record as the chunk holds it.
struct InstanceRecord {
  Matrix3 tm;
  uint8_t selected = 0;
  // The padding is spelled out so that these bytes are zero: records are copied into the stream
  // whole, and implicit padding would carry indeterminate bytes.
  uint8_t padding1[3] = {};
  int32_t sourceIndex = 0;
  float reserved[3] = {};
  int32_t random = 0;
  uint8_t hidden = 0;
  uint8_t padding2[3] = {};
};
// The fields after tm take 28 bytes, which leaves 52 for the matrix. A change in either would
// shift every later record, so it fails the build.
static_assert(sizeof(InstanceRecord) == 80);

// The unsigned test comes first because a value such as 2^63 would turn negative when read as
// int64_t. The callers pass bounds within 32 bits, so the final cast loses nothing.
int32_t WholeNumber(const Json& value, int64_t low, int64_t high, const std::string& where) {
  if (!value.is_number_integer() || (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(high)) ||
      value.get<int64_t>() < low || value.get<int64_t>() > high)
    throw SceneError(where, "expects a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                                ", got " + Describe(value));
  return static_cast<int32_t>(value.get<int64_t>());
}

InstanceRecord ReadInstance(const Json& description, const std::string& where) {
  if (!description.is_object()) throw SceneError(where, "expects an object, got " + Describe(description));
  // Unknown keys are refused, so a misspelt "positon" is reported instead of leaving the instance
  // at the origin.
  for (const auto& [key, value] : description.items())
    if (key != "source" && key != "position" && key != "rotation" && key != "scale" && key != "random" &&
        key != "selected" && key != "hidden")
      throw SceneError(where, "unknown key \"" + key + "\"");
  if (!description.contains("source")) throw SceneError(where, "needs a \"source\" (an entry of the source table)");
  // Keys that are left out keep these defaults: random value 0, not selected, visible.
  InstanceRecord record;
  record.sourceIndex = WholeNumber(description["source"], 0, kSourceEntries - 1, where + ".source");
  record.tm = PlacementValue(description, where);
  if (description.contains("random"))
    record.random = WholeNumber(description["random"], std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max(), where + ".random");
  if (description.contains("selected")) record.selected = FlagValue(description["selected"], where + ".selected");
  if (description.contains("hidden")) record.hidden = FlagValue(description["hidden"], where + ".hidden");
  return record;
}

void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

// A stream of one instance chunk, as a scene file holds it.
std::vector<uint8_t> InstanceStream(const std::vector<InstanceRecord>& records) {
  // Eight bytes of signature, which CountPaintedInstances skips as kHeader.
  std::vector<uint8_t> stream = {'V', 'R', 'S', 'C', 'E', 'N', 'E', '1'};
  const auto count = static_cast<int32_t>(records.size());
  // The length covers the payload only, not the six bytes of id and length before it: two records
  // give 4 + 2 * 80 = 164.
  const auto length = static_cast<uint32_t>(sizeof count + records.size() * sizeof(InstanceRecord));
  Append(stream, &kInstancesChunk, sizeof kInstancesChunk);
  Append(stream, &length, sizeof length);
  Append(stream, &count, sizeof count);
  Append(stream, records.data(), records.size() * sizeof(InstanceRecord));
  return stream;
}

}  // namespace

void GivePaintedInstances(ReferenceTarget* object, const Json& list, const std::string& where) {
  MSTR className;
  object->GetClassName(className);
  if (className != _M("VerrandorPainter")) throw SceneError(where, "only a VerrandorPainter has painted instances");
  if (!list.is_array()) throw SceneError(where, "expects a list of instances, got " + Describe(list));
  // A chunk's length is 32 bits.
  if (list.size() > (std::numeric_limits<uint32_t>::max() - sizeof(int32_t)) / sizeof(InstanceRecord))
    throw SceneError(where, "too many instances");
  std::vector<InstanceRecord> records;
  records.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) records.push_back(ReadInstance(list[i], where + "[" + std::to_string(i) + "]"));
  ILoad in(InstanceStream(records));
  // Both are checked, since the object may report success although the stream noted a failed read;
  // only the stream has a message to add.
  if (object->Load(&in) != IO_OK || in.Failed())
    throw SceneError(where, "the object refused its painted instances" + (in.Failed() ? ": " + in.ErrorMessage() : ""));
}

bool CountPaintedInstances(ReferenceTarget* object, int& visible, int& hidden) {
  // Cleared first, so each return of false leaves both counts at 0.
  visible = hidden = 0;
  ISave out;
  // A chunk still open after Save means the data is incomplete, so it is not walked.
  if (object == nullptr || object->Save(&out) != IO_OK || out.OpenChunkCount() != 0) return false;
  const std::vector<uint8_t>& data = out.Data();
  constexpr size_t kHeader = 8, kChunkHeader = sizeof(uint16_t) + sizeof(uint32_t);
  // Steps from chunk to chunk: one at offset 8 with length 164 has its payload at 14 and its
  // successor at 178. The condition guarantees a whole chunk header, so the two copies below stay
  // in range.
  for (size_t at = kHeader; at + kChunkHeader <= data.size();) {
    uint16_t id = 0;
    uint32_t length = 0;
    std::memcpy(&id, &data[at], sizeof id);
    std::memcpy(&length, &data[at + sizeof id], sizeof length);
    const size_t payload = at + kChunkHeader;
    // Compared by subtraction, which cannot wrap because the payload offset is at most the data's
    // size; adding the length to the offset is avoided.
    if (length > data.size() - payload) return false;
    if (id == kInstancesChunk && length >= sizeof(int32_t)) {
      int32_t count = 0;
      std::memcpy(&count, &data[payload], sizeof count);
      // Dividing avoids a product that could overflow: a length of 164 has room for (164 - 4) / 80
      // = 2 records, so a count of 3 is refused.
      if (count < 0 || static_cast<size_t>(count) > (length - sizeof count) / sizeof(InstanceRecord)) return false;
      for (int32_t i = 0; i < count; ++i) {
        InstanceRecord record;
        std::memcpy(&record, &data[payload + sizeof count + static_cast<size_t>(i) * sizeof record], sizeof record);
        (record.hidden ? hidden : visible) += 1;
      }
      // The first instance chunk settles the answer; later chunks are not read.
      return true;
    }
    at = payload + length;
  }
  return false;
}
