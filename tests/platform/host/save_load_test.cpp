/*
 * Checks that ISave and ILoad agree on a stream of nested chunks, in memory and through a file,
 * and that the reader copes with damaged input. SampleStream builds the common input, and Walk
 * reads any stream by opening, reading and closing chunks recursively. The damage tests cut or
 * alter the sample, walk it and compare the reader's failed state with its message. Chunks are
 * closed in the reverse order of opening, and a container's own data is read before its
 * sub-chunks. The last test registers callbacks on a reader and checks the order in which they
 * run.
 */
#include "host/save_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/fresh_host.h"

namespace {

// Empty text is allowed: it gives a chunk of length 0, and the write still has to answer IO_OK.
// The checks do not stop the function, so the chunk is closed even if one fails.
void WriteChunk(ISave& isave, USHORT id, const std::string& text) {
  ULONG written = 0;
  isave.BeginChunk(id);
  EXPECT_EQ(isave.Write(text.data(), static_cast<ULONG>(text.size()), &written), IO_OK);
  EXPECT_EQ(written, text.size());
  isave.EndChunk();
}

// Two objects, each a chunk with nested data chunks; the second also has raw data of its own
// before its sub-chunk. `boundaries` receives the stream lengths at which a top-level chunk ends.
std::vector<uint8_t> SampleStream(std::vector<size_t>* boundaries = nullptr) {
  ISave isave;
  // The length before any chunk is written; a stream cut here is whole but holds no objects.
  if (boundaries) boundaries->push_back(isave.Data().size());
  isave.BeginChunk(0x2001);
  WriteChunk(isave, 0x0001, "alpha");
  WriteChunk(isave, 0x0002, "");
  isave.EndChunk();
  if (boundaries) boundaries->push_back(isave.Data().size());
  isave.BeginChunk(0x2002);
  // Must be written before the sub-chunk opens, because the readers below take these four bytes
  // first and only then look for a chunk.
  int32_t count = 3;
  ULONG written;
  isave.Write(&count, sizeof count, &written);
  isave.BeginChunk(0x000A);
  WriteChunk(isave, 0x0010, "deep");
  isave.EndChunk();
  isave.EndChunk();
  // Equal to the length of the finished stream, so the truncation test, which stops one byte short
  // of it, never cuts here.
  if (boundaries) boundaries->push_back(isave.Data().size());
  EXPECT_EQ(isave.OpenChunkCount(), 0);
  return isave.Data();
}

std::string ReadAll(ILoad& iload) {
  // Sized from the chunk, so the read asks for exactly its content, and an empty chunk gives an
  // empty string.
  std::string text(iload.CurChunkLength(), '\0');
  ULONG read = 0;
  iload.Read(text.data(), static_cast<ULONG>(text.size()), &read);
  return text;
}

// Reads any stream the way the sample's loader would: containers are opened, data chunks
// read whole. Answers the number of chunks opened; never reads outside the stream (ASan
// watches).
int Walk(ILoad& iload) {
  int chunks = 0;
  // Ends at IO_END, when the enclosing chunk or the stream has no more chunks, and also at
  // IO_ERROR. As a failed reader stays failed, damage ends the loops at every level of the
  // recursion.
  while (iload.OpenChunk() == IO_OK) {
    ++chunks;
    const USHORT id = iload.CurChunkID();
    // This container starts with its count. If that were left unread, the next OpenChunk would
    // take the count's bytes for the start of a chunk.
    if (id == 0x2002) {
      int32_t count;
      ULONG read;
      iload.Read(&count, sizeof count, &read);
    }
    // The sample gives 6: two objects, two chunks in the first, and one inside another in the
    // second. An id changed by damage counts as data and is read whole, without going deeper.
    if (id == 0x2001 || id == 0x2002 || id == 0x000A)
      chunks += Walk(iload);
    else
      ReadAll(iload);
    iload.CloseChunk();
  }
  return chunks;
}

TEST(SceneStream, NestedChunksReadBackAsWritten) {
  ILoad iload(SampleStream());
  ASSERT_EQ(iload.OpenChunk(), IO_OK);
  EXPECT_EQ(iload.CurChunkID(), 0x2001);
  ASSERT_EQ(iload.OpenChunk(), IO_OK);
  EXPECT_EQ(iload.CurChunkID(), 0x0001);
  EXPECT_EQ(ReadAll(iload), "alpha");
  iload.CloseChunk();
  ASSERT_EQ(iload.OpenChunk(), IO_OK);
  EXPECT_EQ(iload.CurChunkLength(), 0u);
  iload.CloseChunk();
  // IO_END here means the end of the enclosing chunk, not of the stream: after closing it, the
  // second object opens normally.
  EXPECT_EQ(iload.OpenChunk(), IO_END);
  EXPECT_EQ(iload.CurChunkID(), 0x2001) << "back in the enclosing chunk";
  iload.CloseChunk();

  ASSERT_EQ(iload.OpenChunk(), IO_OK);
  int32_t count = 0;
  ULONG read = 0;
  EXPECT_EQ(iload.Read(&count, sizeof count, &read), IO_OK);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(iload.OpenChunk(), IO_OK);
  ASSERT_EQ(iload.OpenChunk(), IO_OK);
  EXPECT_EQ(ReadAll(iload), "deep");
  // Three closes for the three open levels: 0x0010, 0x000A and 0x2002.
  iload.CloseChunk();
  iload.CloseChunk();
  iload.CloseChunk();
  EXPECT_EQ(iload.OpenChunk(), IO_END);
  EXPECT_FALSE(iload.Failed());
}

TEST(SceneStream, CloseChunkSkipsWhatWasNotRead) {
  ILoad iload(SampleStream());
  ASSERT_EQ(iload.OpenChunk(), IO_OK);
  // Two unread sub-chunks are skipped with it, so a loader can pass over objects it does not know.
  iload.CloseChunk();  // the whole first object, unread
  ASSERT_EQ(iload.OpenChunk(), IO_OK);
  EXPECT_EQ(iload.CurChunkID(), 0x2002);
  EXPECT_FALSE(iload.Failed());
}

TEST(SceneStream, AReadPastTheChunkFailsTheReaderAndZeroFills) {
  ILoad iload(SampleStream());
  iload.OpenChunk();
  // Now inside chunk 0x0001, which holds the five bytes of "alpha". Asking for eight is three too
  // many.
  iload.OpenChunk();
  char buffer[8];
  // Buffer and count start with values the reader must replace. The read is all or nothing: the
  // five bytes present are not delivered, the count is 0 and all eight bytes are zeroed.
  std::memset(buffer, 'x', sizeof buffer);
  ULONG read = 99;
  EXPECT_EQ(iload.Read(buffer, sizeof buffer, &read), IO_ERROR);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(8, '\0'));
  EXPECT_TRUE(iload.Failed());
  EXPECT_NE(iload.ErrorMessage().find("0x0001"), std::string::npos) << iload.ErrorMessage();
  EXPECT_EQ(iload.OpenChunk(), IO_ERROR) << "the reader stays failed";
  EXPECT_EQ(iload.CloseChunk(), IO_ERROR);
}

TEST(SceneStream, WritesOutsideAChunkAndUnfinishedStreamsAreRefused) {
  ISave isave;
  ULONG written = 7;
  EXPECT_EQ(isave.Write("x", 1, &written), IO_ERROR);
  EXPECT_EQ(written, 0u);
  // Left open on purpose. The folder does not exist either, but the message has to name the open
  // chunk.
  isave.BeginChunk(1);
  std::string error;
  EXPECT_FALSE(isave.WriteFile("/nonexistent-folder/x.scene", error));
  EXPECT_NE(error.find("still open"), std::string::npos) << error;
}

TEST(SceneStream, FilesRoundTripAndMissingOrForeignFilesFailClearly) {
  const std::string path = ::testing::TempDir() + "scene-stream-test.scene";
  ISave isave;
  WriteChunk(isave, 0x0042, "file");
  std::string error;
  ASSERT_TRUE(isave.WriteFile(path, error)) << error;
  ILoad fromFile = ILoad::FromFile(path);
  ASSERT_EQ(fromFile.OpenChunk(), IO_OK);
  EXPECT_EQ(ReadAll(fromFile), "file");
  // Removed so that the same path can serve as the missing file below.
  std::remove(path.c_str());

  ILoad missing = ILoad::FromFile(path);
  // FromFile hands back a failed reader with a message, so a caller has to ask Failed() before
  // relying on it.
  EXPECT_TRUE(missing.Failed());
  EXPECT_NE(missing.ErrorMessage().find("cannot open"), std::string::npos) << missing.ErrorMessage();
  EXPECT_EQ(missing.OpenChunk(), IO_ERROR);

  ILoad foreign(std::vector<uint8_t>{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(foreign.Failed());
  EXPECT_NE(foreign.ErrorMessage().find("header"), std::string::npos);
}

TEST(SceneStream, EveryTruncationInsideAChunkFailsWithAMessage) {
  std::vector<size_t> boundaries;
  const std::vector<uint8_t> stream = SampleStream(&boundaries);
  ILoad whole(stream);
  EXPECT_EQ(Walk(whole), 6);
  EXPECT_FALSE(whole.Failed());
  // A cut at the end of a nested chunk also has to fail, because the top-level chunk around it is
  // still incomplete.
  for (size_t length = 0; length < stream.size(); ++length) {
    // Each cut is a fresh allocation of exactly `length` bytes, so ASan sees any overrun.
    ILoad cut(std::vector<uint8_t>(stream.begin(), stream.begin() + length));
    Walk(cut);
    // A cut between two top-level chunks is a shorter, whole stream.
    const bool between = std::find(boundaries.begin(), boundaries.end(), length) != boundaries.end();
    EXPECT_EQ(cut.Failed(), !between) << "cut at " << length;
    EXPECT_EQ(cut.ErrorMessage().empty(), between) << "cut at " << length;
  }
}

TEST(SceneStream, RandomByteFlipsNeverCrashTheReader) {
  const std::vector<uint8_t> stream = SampleStream();
  // A fixed seed, so a failing trial can be repeated.
  std::mt19937 random(20240617);
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<uint8_t> damaged = stream;
    const int flips = 1 + trial % 4;
    // Each trial changes one to four bytes. The mask is between 1 and 255, never 0, so each flip
    // really alters its byte.
    for (int f = 0; f < flips; ++f) damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    ILoad iload(std::move(damaged));
    Walk(iload);
    // Damage need not be noticed: a changed letter inside a text still gives a valid stream. What
    // must hold is that a failure comes with a message and a success without one.
    EXPECT_EQ(iload.Failed(), !iload.ErrorMessage().empty());
  }
}

class PostLoadTest : public FreshHost {};

TEST_F(PostLoadTest, CallbacksRunByPriorityThenInRegistrationOrder) {
  std::vector<std::string> order;
  struct Named : PostLoadCallback {
    Named(std::string name, int priority, std::vector<std::string>& order)
        : name(std::move(name)), priority(priority), order(order) {}
    void proc(ILoad* iload) override {
      order.push_back(name);
      // Registered while the callbacks are running. With priority 0 it has to run next, ahead of
      // "e", which was already waiting with priority 2.
      if (name == "b") iload->RegisterPostLoadCallback(new Named("late", 0, order));
      // Comes last because the lines above still use the members. It also means that these objects
      // must be created with new.
      delete this;  // as the plug-ins' callbacks do
    }
    int Priority() override { return priority; }
    std::string name;
    int priority;
    std::vector<std::string>& order;
  };
  ILoad iload(SampleStream());
  iload.RegisterPostLoadCallback(new Named("a", 5, order));
  iload.RegisterPostLoadCallback(new Named("b", 2, order));
  iload.RegisterPostLoadCallback(new Named("c", 5, order));
  iload.RegisterPostLoadCallback(new Named("d", 9, order));
  iload.RegisterPostLoadCallback(new Named("e", 2, order));
  iload.RunPostLoadCallbacks();
  // Lower numbers run first: "b" and "e" share 2, "a" and "c" share 5, and "d" has 9. "late" joins
  // after "b" has run.
  EXPECT_EQ(order, (std::vector<std::string>{"b", "late", "e", "a", "c", "d"}));

  struct Default : PostLoadCallback {
    void proc(ILoad*) override {}
  } byDefault;
  // Only asked for its priority and never registered, so it can be a local variable.
  EXPECT_EQ(byDefault.Priority(), 5);
}

}  // namespace
