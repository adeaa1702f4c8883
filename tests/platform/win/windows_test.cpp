/*
 * Checks the calls that deal with the system and not with a window's contents: window classes,
 * loadable modules, the processor count, virtual memory and message boxes. The memory tests hold
 * the calls' results against what the Linux kernel itself reports through mincore, madvise and
 * /proc/self/smaps. The tests share no fixture, but the hooks in win_testing are global to the
 * process, so a test that sets one resets it before it ends.
 */
#include "win/windows.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win/win_testing.h"

namespace {

// Registration only needs a procedure that is not null; no window of the class is made here.
LRESULT NoOp(HWND, UINT, WPARAM, LPARAM) { return 0; }

TEST(WindowClasses, RegistrationFailsForDuplicatesAndIncompleteClasses) {
  // An invented handle, used only to tell one owner of class names from another.
  auto instance = reinterpret_cast<HINSTANCE>(0x10);
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = NoOp;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "TestView";
  EXPECT_NE(RegisterClass(&windowClass), 0);
  EXPECT_EQ(RegisterClass(&windowClass), 0) << "a name registers once per instance";
  WNDCLASS found{};
  EXPECT_TRUE(GetClassInfo(instance, "TestView", &found));
  EXPECT_EQ(found.lpfnWndProc, &NoOp);
  // The name is new as well, so only the missing procedure can be the reason for the refusal.
  windowClass.lpfnWndProc = nullptr;
  windowClass.lpszClassName = "NoProcedure";
  EXPECT_EQ(RegisterClass(&windowClass), 0);
  EXPECT_TRUE(UnregisterClass("TestView", instance));
  EXPECT_FALSE(GetClassInfo(instance, "TestView", &found));
}

TEST(Modules, LoadBindAndFree) {
  HMODULE module = LoadLibrary(TEST_PLUGIN_LOADS);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, "LibDescription"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "NotThere"), nullptr);
  char path[512];
  EXPECT_GT(GetModuleFileName(module, path, sizeof path), 0u);
  // The module reports the path it was loaded by, unchanged.
  EXPECT_STREQ(path, TEST_PLUGIN_LOADS);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(LoadLibrary("/no/such/file.dlo"), nullptr);
}

TEST(SystemInfo, ProcessorCountOverride) {
  win_testing::SetProcessorCountOverride(3);
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  EXPECT_EQ(info.dwNumberOfProcessors, 3u);
  // Zero takes the override away, and the machine's own count is reported again.
  win_testing::SetProcessorCountOverride(0);
  GetSystemInfo(&info);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
}

// Pages of a fresh anonymous mapping, of which only the first was written before the prefetch.
TEST(VirtualMemory, PrefetchMakesEveryPageOfTheRangePresentAndKeepsTheContents) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t pages = 64;
  void* mapping = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  auto* bytes = static_cast<unsigned char*>(mapping);
  // Touching the first 100 bytes brings in the first page; the rest of the mapping has no memory
  // behind it yet.
  std::memset(bytes, 0x5a, 100);
  // mincore fills one byte for each page, whose low bit says whether the page is in memory.
  const auto resident = [&] {
    std::vector<unsigned char> state(pages);
    EXPECT_EQ(mincore(mapping, pages * page, state.data()), 0);
    size_t n = 0;
    for (unsigned char s : state) n += s & 1;
    return n;
  };
  // If every page were present already, the prefetch would have nothing to prove.
  ASSERT_LT(resident(), pages);
  // A range that starts and ends inside pages covers them whole.
  WIN32_MEMORY_RANGE_ENTRY range{bytes + 10, pages * page - 20};
  // Whether this system can fault pages in at all (Linux 5.14 and later), asked of the first
  // page, which is present already.
#ifdef MADV_POPULATE_WRITE
  const bool systemCan = madvise(mapping, page, MADV_POPULATE_WRITE) == 0;
#else
  // The headers may be older than the running kernel, so without the name the advice is passed by
  // its number.
  const bool systemCan = madvise(mapping, page, 23) == 0;
#endif
  // A kernel that cannot populate pages has to make the call fail, not report a success that did
  // not happen.
  EXPECT_EQ(PrefetchVirtualMemory(GetCurrentProcess(), 1, &range, 0), systemCan ? TRUE : FALSE);
  if (systemCan) EXPECT_EQ(resident(), pages);
  for (size_t i = 0; i < 100; ++i) ASSERT_EQ(bytes[i], 0x5a);
  // Everything past the first 100 bytes must still read as zero. The step is smaller than a page,
  // so each page is sampled.
  for (size_t i = 100; i < pages * page; i += 997) ASSERT_EQ(bytes[i], 0);
  munmap(mapping, pages * page);
}

// Every commit is zeroed and holds its bytes; one in large pages starts on a large-page boundary;
// each is released once.
TEST(VirtualMemory, CommitsAreZeroedAndThoseInLargePagesStartOnLargePageBoundaries) {
  const SIZE_T large = GetLargePageMinimum();
  ASSERT_EQ(large, SIZE_T{2} << 20);
  const SIZE_T page = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
  // The ordinary sizes lie just beside page boundaries, where rounding errors show; large pages
  // are asked for only in whole multiples.
  const struct {
    SIZE_T bytes;
    DWORD largePages;
  } cases[] = {{1, 0}, {page - 1, 0}, {page + 1, 0}, {large + 1, 0}, {large, MEM_LARGE_PAGES}, {3 * large, MEM_LARGE_PAGES}};
  for (const auto& [bytes, largePages] : cases) {
    SCOPED_TRACE(bytes);
    auto* block = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT | largePages, PAGE_READWRITE));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (largePages ? large : page), 0u);
    // A step of 4093 stays below the smallest usual page size, so no page is skipped; the last
    // byte is checked on its own because the steps may miss it.
    for (SIZE_T i = 0; i < bytes; i += 4093) ASSERT_EQ(block[i], 0) << i;
    EXPECT_EQ(block[bytes - 1], 0);
    std::memset(block, 0xA5, bytes);
    EXPECT_EQ(block[bytes - 1], 0xA5);
    EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
    // The second release must be recognised from the address alone, since the memory behind it is
    // gone.
    EXPECT_FALSE(VirtualFree(block, 0, MEM_RELEASE)) << "released twice";
  }
}

// The kernel's flags of the mapping holding an address ("VmFlags" in /proc/self/smaps).
std::string MappingFlags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    uintptr_t start = 0, end = 0;
    // Only a mapping's header line starts with two hexadecimal numbers joined by a dash. Other
    // lines give fewer than two values and leave the state alone, so it lasts until the next
    // header. The end address is exclusive.
    if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2) inside = start <= at && at < end;
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return "";
}

// Large pages are asked of the kernel for a commit in large pages, and of no other.
TEST(VirtualMemory, OnlyCommitsInLargePagesAreAdvisedIntoHugePages) {
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) GTEST_SKIP() << "no huge pages in this kernel";
  const SIZE_T large = GetLargePageMinimum();
  void* inLargePages = VirtualAlloc(nullptr, large, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES, PAGE_READWRITE);
  void* ordinary = VirtualAlloc(nullptr, large, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  ASSERT_NE(inLargePages, nullptr);
  ASSERT_NE(ordinary, nullptr);
  // The flag "hg" marks a mapping advised to use huge pages; the space in front keeps the search
  // to the start of a flag. Both blocks have the same size, so only the request differs.
  EXPECT_NE(MappingFlags(inLargePages).find(" hg"), std::string::npos) << MappingFlags(inLargePages);
  EXPECT_EQ(MappingFlags(ordinary).find(" hg"), std::string::npos) << MappingFlags(ordinary);
  EXPECT_TRUE(VirtualFree(inLargePages, 0, MEM_RELEASE));
  EXPECT_TRUE(VirtualFree(ordinary, 0, MEM_RELEASE));
}

TEST(VirtualMemory, OtherRequestsAndRefusedCommitsGetNothing) {
  char byte = 0;
  // Each of these requests breaks one rule: a chosen address, no size, a commit without a reserve,
  // another protection, a size that would wrap round when rounded up to pages, and a size that is
  // no multiple of a large page.
  EXPECT_EQ(VirtualAlloc(&byte, 64, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, 64, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, 64, MEM_RESERVE | MEM_COMMIT, 0x02), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, ~SIZE_T{0}, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, GetLargePageMinimum() + 4096, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES, PAGE_READWRITE),
            nullptr)
      << "large pages come whole";
  EXPECT_FALSE(VirtualFree(&byte, 0, MEM_RELEASE)) << "not a commit";
  EXPECT_FALSE(VirtualFree(nullptr, 0, MEM_RELEASE));

  void* block = VirtualAlloc(nullptr, 64, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  ASSERT_NE(block, nullptr);
  // A refused release must leave the block as it was, which the successful one at the end
  // confirms.
  EXPECT_FALSE(VirtualFree(block, 64, MEM_RELEASE)) << "a release names no size";
  EXPECT_FALSE(VirtualFree(block, 0, 0x4000)) << "a decommit is not taken";
  EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));

  // Static so that the hook can write to it without capturing anything.
  static SIZE_T asked = 0;
  // The hook is given the size of each commit, and returning true refuses it.
  win_testing::SetCommitRefusal([](SIZE_T bytes) {
    asked = bytes;
    return true;
  });
  EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(asked, 4096u);
  // Left in place, the hook would refuse commits in later tests too.
  win_testing::SetCommitRefusal(nullptr);
  block = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  EXPECT_NE(block, nullptr);
  EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
}

TEST(VirtualMemory, PrefetchTakesOnlyTheCurrentProcessAndSomeRanges) {
  char byte = 0;
  WIN32_MEMORY_RANGE_ENTRY range{&byte, 1};
  // A handle other than the current process's is refused even though the range itself is valid;
  // the next two calls have no ranges to work on.
  EXPECT_FALSE(PrefetchVirtualMemory(reinterpret_cast<HANDLE>(0x10), 1, &range, 0));
  EXPECT_FALSE(PrefetchVirtualMemory(GetCurrentProcess(), 0, &range, 0));
  EXPECT_FALSE(PrefetchVirtualMemory(GetCurrentProcess(), 1, nullptr, 0));
}

}  // namespace

namespace {

TEST(MessageBoxes, AnswerTheScriptedAnswersThenTheDefaultButtonAndRecordEveryBox) {
  win_testing::ClearMessageBoxes();
  const auto owner = reinterpret_cast<HWND>(0x20);
  // A queued answer serves one box only; the boxes after it fall back to their default button.
  win_testing::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBox(owner, "Sure?", "Verrandor", MB_YESNO), IDNO);
  // The default is the first button of each kind, and an icon flag in the type does not change it.
  const struct {
    UINT type;
    int answer;
  } defaults[] = {{0u /* MB_OK */, IDOK},       {MB_OKCANCEL, IDOK},         {MB_YESNO | MB_ICONWARNING, IDYES},
                  {MB_YESNOCANCEL, IDYES}, {MB_ABORTRETRYIGNORE, IDABORT}, {MB_RETRYCANCEL, IDRETRY}};
  for (const auto& c : defaults) EXPECT_EQ(MessageBox(nullptr, "", "", c.type), c.answer) << c.type;

  const auto& shown = win_testing::MessageBoxesShown();
  // The scripted box and the six from the table.
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[0].owner, owner);
  EXPECT_EQ(shown[0].text, "Sure?");
  EXPECT_EQ(shown[0].caption, "Verrandor");
  EXPECT_EQ(shown[0].type, MB_YESNO);
  EXPECT_EQ(shown[0].answer, IDNO);
  // Queued and then cleared, to show that clearing drops waiting answers as well as the record;
  // otherwise the next box would answer IDNO.
  win_testing::QueueMessageBoxAnswer(IDNO);
  win_testing::ClearMessageBoxes();
  EXPECT_TRUE(win_testing::MessageBoxesShown().empty());
  EXPECT_EQ(MessageBox(nullptr, "", "", MB_YESNO), IDYES) << "cleared answers are not used";
  win_testing::ClearMessageBoxes();
}

}  // namespace
