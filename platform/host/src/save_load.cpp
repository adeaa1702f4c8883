/*
 * Writes and reads a stream of nested chunks that follows a fixed magic. ISave builds it in memory
 * and fills in a chunk's length when the chunk is closed. ILoad walks the same bytes with one
 * position and a stack of open chunks, whose innermost end limits what can be read. Its first
 * error sticks and makes later opens, reads and closes fail, so callers may check once after
 * several calls.
 */
#include "host/save_load.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/host_files.h"

namespace {

constexpr char kMagic[8] = {'V', 'R', 'S', 'C', 'E', 'N', 'E', '1'};
// A 2-byte id and a 4-byte length; the length does not count these 6 bytes.
constexpr size_t kHeaderBytes = 6;

// Lowest byte first on any machine: 0x2101 in two bytes is stored as 01 21.
void PutLittleEndian(uint8_t* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLittleEndian(const uint8_t* in, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(in[i]) << (8 * i);
  return value;
}

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04x", value);
  return text;
}

}  // namespace

// ISave

ISave::ISave() : data(std::begin(kMagic), std::end(kMagic)) {}

void ISave::BeginChunk(USHORT id) {
  // An offset and not a pointer, because data may be reallocated as it grows.
  openChunks.push_back(data.size());
  data.resize(data.size() + kHeaderBytes);
  PutLittleEndian(&data[openChunks.back()], id, 2);
}

void ISave::EndChunk() {
  if (openChunks.empty()) return;
  const size_t header = openChunks.back();
  openChunks.pop_back();
  // A parent's length includes its children's headers: a child with 4 bytes of payload, alone in
  // its parent, gives lengths 4 and 10.
  PutLittleEndian(&data[header + 2], static_cast<uint32_t>(data.size() - header - kHeaderBytes), 4);
}

IOResult ISave::Write(const void* buffer, ULONG bytes, ULONG* written) {
  if (written) *written = 0;
  if (openChunks.empty() || (bytes > 0 && !buffer)) return IO_ERROR;
  const auto* begin = static_cast<const uint8_t*>(buffer);
  data.insert(data.end(), begin, begin + bytes);
  if (written) *written = bytes;
  return IO_OK;
}

bool ISave::WriteFile(const std::string& path, std::string& error) const {
  // An open chunk has no length yet, so a file written now could not be read back.
  if (!openChunks.empty()) {
    error = "scene data not complete: " + std::to_string(openChunks.size()) + " chunk(s) still open";
    return false;
  }
  std::string reason;
  if (WriteRegularFile(path, data.data(), data.size(), reason)) return true;
  error = "cannot write scene file '" + path + "': " + reason;
  return false;
}

// ILoad

// A moved vector keeps its buffer, so the view stays valid when the reader is moved.
ILoad::ILoad(std::vector<uint8_t> stream) : owned(std::move(stream)), data(owned) { CheckMagic(); }

// The bytes are not copied, so they must outlive this reader.
ILoad::ILoad(std::span<const uint8_t> stream) : data(stream) { CheckMagic(); }

void ILoad::CheckMagic() {
  if (data.size() < sizeof kMagic || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) {
    SetError("not a scene file of this host (header missing)");
    return;
  }
  position = sizeof kMagic;
}

ILoad ILoad::FromFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (ReadRegularFile(path, kMaxSceneFileBytes, bytes, reason)) return ILoad(std::move(bytes));
  ILoad failed{std::vector<uint8_t>{}};
  // The empty stream has already failed with the missing header, and SetError keeps the first
  // message; clearing the flag lets the real reason replace it.
  failed.failed = false;
  failed.SetError("cannot read scene file '" + path + "': " + reason);
  return failed;
}

void ILoad::SetError(const std::string& message) {
  if (!failed) error = message;
  failed = true;
}

size_t ILoad::CurrentEnd() const { return openChunks.empty() ? data.size() : openChunks.back().end; }

IOResult ILoad::OpenChunk() {
  if (failed) return IO_ERROR;
  const size_t end = CurrentEnd();
  // Exactly at the end of the enclosing chunk, or of the stream, is the normal end of a loop over
  // chunks and not an error.
  if (position == end) return IO_END;
  const size_t remaining = end - position;
  if (remaining < kHeaderBytes) {
    SetError("scene data truncated: chunk header at offset " + std::to_string(position) + " has only " +
             std::to_string(remaining) + " of 6 bytes");
    return IO_ERROR;
  }
  const auto id = static_cast<USHORT>(GetLittleEndian(&data[position], 2));
  const size_t length = GetLittleEndian(&data[position + 2], 4);
  // Holds a child within its parent, so the end minus the position never goes below zero. With 20
  // bytes remaining, a length of 14 is the most accepted.
  if (length > remaining - kHeaderBytes) {
    SetError("scene data truncated or corrupt: chunk " + Hex(id) + " at offset " + std::to_string(position) +
             " claims " + std::to_string(length) + " bytes, " + std::to_string(remaining - kHeaderBytes) +
             " remain");
    return IO_ERROR;
  }
  position += kHeaderBytes;
  openChunks.push_back({id, position, position + length});
  return IO_OK;
}

IOResult ILoad::CloseChunk() {
  if (failed) return IO_ERROR;
  if (openChunks.empty()) {
    SetError("CloseChunk without an open chunk");
    return IO_ERROR;
  }
  // Jumps to the end whatever was read, which is how unread or unknown content is skipped.
  position = openChunks.back().end;
  openChunks.pop_back();
  return IO_OK;
}

std::span<const uint8_t> ILoad::CurChunkBytes() const {
  if (openChunks.empty()) return {};
  // The span takes in the chunk's own header, as the checksum of a scene file needs.
  const size_t start = openChunks.back().payloadStart - kHeaderBytes;
  return data.subspan(start, openChunks.back().end - start);
}

USHORT ILoad::CurChunkID() const { return openChunks.empty() ? 0 : openChunks.back().id; }

ULONG ILoad::CurChunkLength() const {
  return openChunks.empty() ? 0 : static_cast<ULONG>(openChunks.back().end - openChunks.back().payloadStart);
}

IOResult ILoad::Read(void* buffer, ULONG bytes, ULONG* read) {
  if (read) *read = 0;
  if (bytes > 0 && !buffer) return IO_ERROR;
  if (!failed && openChunks.empty()) SetError("Read outside any chunk");
  if (!failed && bytes > CurrentEnd() - position)
    SetError("scene data truncated or corrupt: chunk " + Hex(CurChunkID()) + " has " +
             std::to_string(CurrentEnd() - position) + " bytes left, " + std::to_string(bytes) + " were read");
  if (failed) {
    // A failed read moves nothing and gives zeros, so a caller that checks later does not work
    // with uninitialised values.
    if (bytes > 0) std::memset(buffer, 0, bytes);
    return IO_ERROR;
  }
  if (bytes > 0) std::memcpy(buffer, &data[position], bytes);
  position += bytes;
  if (read) *read = bytes;
  return IO_OK;
}

void ILoad::RegisterPostLoadCallback(PostLoadCallback* callback) {
  if (callback) postLoad.push_back(callback);
}

void ILoad::RunPostLoadCallbacks() {
  while (!postLoad.empty()) {
    // The first of the lowest priority; callbacks may register more, and may delete themselves.
    auto next = std::min_element(postLoad.begin(), postLoad.end(),
                                 [](PostLoadCallback* a, PostLoadCallback* b) { return a->Priority() < b->Priority(); });
    PostLoadCallback* callback = *next;
    // Taken out before the call, since a callback registered by proc could invalidate next.
    postLoad.erase(next);
    callback->proc(this);
  }
}

// For a load that is given up: callbacks not yet run are deleted here, whereas
// RunPostLoadCallbacks leaves deletion to the callbacks themselves.
void ILoad::DiscardPostLoadCallbacks() {
  std::vector<PostLoadCallback*> abandoned = std::move(postLoad);
  postLoad.clear();
  for (PostLoadCallback* callback : abandoned) delete callback;
}
