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

// A chunk holding a string's characters.
inline void PutStringChunk(ISave* isave, USHORT id, const MSTR& text) {
  isave->BeginChunk(id);
  ULONG written;
  isave->Write(text.data(), static_cast<ULONG>(text.size() * sizeof(MCHAR)), &written);
  isave->EndChunk();
}

// The rest of the current chunk as a string.
inline MSTR GetString(ILoad* iload) {
  MSTR text(iload->CurChunkLength() / sizeof(MCHAR), MCHAR());
  ULONG read;
  iload->Read(text.data(), static_cast<ULONG>(text.size() * sizeof(MCHAR)), &read);
  return text;
}

// True when the current chunk holds exactly `bytes`; otherwise fails the reader naming what.
inline bool ExpectLength(ILoad* iload, ULONG bytes, const char* what) {
  if (iload->CurChunkLength() == bytes) return true;
  iload->SetError(std::string(what) + ": chunk of " + std::to_string(iload->CurChunkLength()) +
                  " bytes, " + std::to_string(bytes) + " expected");
  return false;
}

}  // namespace chunk_io
