#pragma once
// Scene files: a stream of nested chunks that objects write with ISave and read with ILoad.
//
// The format is this host's own. A stream starts with the 8 bytes "VRSCENE1"; then come
// chunks, each a 6-byte header (id: uint16, payload length: uint32, both little-endian)
// followed by its payload, which is raw data, further chunks, or both. Every length is
// checked against the chunk around it when a chunk is opened, so a reader never leaves the
// stream's bytes. The first fault (a truncated or malformed chunk, a read past a chunk's
// end) puts the reader into a failed state with a message: from then on every call answers
// IO_ERROR, and a short read zero-fills what was asked for.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "win/windows.h"

using USHORT = uint16_t;

enum IOResult { IO_OK = 0, IO_END = 1, IO_ERROR = 2 };

class ILoad;

// Code that runs once the whole scene has loaded, lowest Priority first and, at one
// priority, in registration order. The host does not own the callback while the load goes
// on: it runs it, and a callback made with new deletes itself when done. When a load is
// abandoned the host deletes the callbacks still registered without running them, so
// callbacks are made with new.
class PostLoadCallback {
 public:
  virtual ~PostLoadCallback() = default;
  virtual void proc(ILoad* iload) = 0;
  virtual int Priority() { return 5; }
};

class ISave {
 public:
  ISave();

  void BeginChunk(USHORT id);
  void EndChunk();
  // Writes into the innermost open chunk; outside any chunk it writes nothing and answers
  // IO_ERROR.
  IOResult Write(const void* buffer, ULONG bytes, ULONG* written);

  // Host side.
  // The stream so far; complete once every chunk has ended.
  const std::vector<uint8_t>& Data() const { return data; }
  int OpenChunkCount() const { return static_cast<int>(openChunks.size()); }
  // Writes the stream to a file; false with a message when a chunk is still open or the
  // file cannot be written.
  bool WriteFile(const std::string& path, std::string& error) const;

 private:
  std::vector<uint8_t> data;
  std::vector<size_t> openChunks;  // header offsets
};

class ILoad {
 public:
  explicit ILoad(std::vector<uint8_t> stream);
  // Host side: reads bytes the caller keeps alive for as long as the reader lives.
  explicit ILoad(std::span<const uint8_t> stream);
  ILoad(const ILoad&) = delete;  // a copy would view the original's bytes
  ILoad& operator=(const ILoad&) = delete;
  ILoad(ILoad&&) = default;
  ILoad& operator=(ILoad&&) = default;
  // Host side: a stream read from a file (a missing, special, oversized or unreadable file
  // fails the reader).
  static ILoad FromFile(const std::string& path);

  // Opens the next chunk inside the current one (at top level: the next chunk of the
  // stream). IO_END when the current chunk has no more chunks.
  IOResult OpenChunk();
  // Closes the innermost open chunk, skipping what was not read of it.
  IOResult CloseChunk();
  // The id of the innermost open chunk, 0 when none is open.
  USHORT CurChunkID() const;
  // The payload length of the innermost open chunk.
  ULONG CurChunkLength() const;
  // Reads from the innermost open chunk; a read past its end reads nothing.
  IOResult Read(void* buffer, ULONG bytes, ULONG* read);

  void RegisterPostLoadCallback(PostLoadCallback* callback);

  // Host side.
  bool Failed() const { return failed; }
  const std::string& ErrorMessage() const { return error; }
  // Fails the reader with a message (the first message is kept).
  void SetError(const std::string& message);
  // Runs the registered callbacks (see PostLoadCallback), also those registered meanwhile.
  void RunPostLoadCallbacks();
  // Deletes the registered callbacks without running them (an abandoned load).
  void DiscardPostLoadCallbacks();
  // How many chunks are open.
  int OpenChunkCount() const { return static_cast<int>(openChunks.size()); }
  // The bytes of the innermost open chunk, its header included; empty when none is open.
  std::span<const uint8_t> CurChunkBytes() const;

 private:
  struct OpenChunkState {
    USHORT id;
    size_t payloadStart, end;
  };
  size_t CurrentEnd() const;
  void CheckMagic();

  std::vector<uint8_t> owned;
  std::span<const uint8_t> data;  // owned, or the caller's
  size_t position = 0;
  std::vector<OpenChunkState> openChunks;
  bool failed = false;
  std::string error;
  std::vector<PostLoadCallback*> postLoad;
};
