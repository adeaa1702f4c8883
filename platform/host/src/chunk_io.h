#pragma once
// Small helpers of the host's own classes for writing and reading plain values in chunks.
#include <cstring>
#include <string>
#include <type_traits>

#include "host/mstr.h"
#include "host/save_load.h"

namespace chunk_io {

template <class T>
void Put(ISave* isave, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  ULONG written;
  isave->Write(&value, sizeof value, &written);
}

// A value read from the current chunk (zero when the chunk has too few bytes; the reader
// has then failed).
template <class T>
T Get(ILoad* iload) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value{};
  ULONG read;
  iload->Read(&value, sizeof value, &read);
  return value;
}

// A chunk holding one value.
template <class T>
void PutChunk(ISave* isave, USHORT id, const T& value) {
  isave->BeginChunk(id);
  Put(isave, value);
  isave->EndChunk();
}

// A chunk holding a string in UTF-8, whatever the build's host strings, so that a scene saved
// by one build loads in every other.
inline void PutStringChunk(ISave* isave, USHORT id, const MSTR& text) {
  const std::string bytes = Utf8String(text);
  isave->BeginChunk(id);
  ULONG written;
  isave->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  isave->EndChunk();
}

// The rest of the current chunk as a string.
inline MSTR GetString(ILoad* iload) {
  std::string bytes(iload->CurChunkLength(), '\0');
  ULONG read;
  iload->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  return HostString(bytes);
}

// True when the current chunk holds exactly `bytes`; otherwise fails the reader naming what.
inline bool ExpectLength(ILoad* iload, ULONG bytes, const char* what) {
  if (iload->CurChunkLength() == bytes) return true;
  iload->SetError(std::string(what) + ": chunk of " + std::to_string(iload->CurChunkLength()) +
                  " bytes, " + std::to_string(bytes) + " expected");
  return false;
}

}  // namespace chunk_io
