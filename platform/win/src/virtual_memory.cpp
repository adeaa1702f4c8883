// Virtual memory of the calling process, over the system's own page calls.
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>

#include "win/win_testing.h"
#include "win/windows.h"

namespace {
// The pseudo handle Windows gives the current process: (HANDLE)-1.
const auto kCurrentProcess = reinterpret_cast<HANDLE>(~uintptr_t{0});

// Linux 5.14 and later fault a range in as if each page were written, without writing it.
// Older kernels answer EINVAL, and the pages come at their first write.
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

uintptr_t PageSize() {
  static const auto size = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// The large pages of x86-64.
constexpr size_t kLargePage = size_t{2} << 20;

size_t RoundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) & ~(unit - 1); }

// One VirtualAlloc's memory: a mapping of its own.
struct Commit {
  void* base = nullptr;
  size_t length = 0;
};

struct Commits {
  std::mutex mutex;
  std::unordered_map<void*, Commit> byBase;
};
Commits& TheCommits() {
  static Commits commits;
  return commits;
}

std::atomic<bool (*)(SIZE_T)> commitRefusal{nullptr};

// Zeroed memory for `size` bytes. In large pages (`size` a multiple of one), it is mapped on a
// large-page boundary (a mapping one large page longer, trimmed at both ends) and advised into
// them.
Commit MapCommit(size_t size, bool largePages) {
  if (!largePages) {
    const size_t length = RoundUp(size, PageSize());
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return base == MAP_FAILED ? Commit{} : Commit{base, length};
  }
  const size_t length = size;
  const size_t mappedLength = length + kLargePage;
  void* mapped = mmap(nullptr, mappedLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return {};
  auto* start = static_cast<char*>(mapped);
  auto* base = reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(start), kLargePage));
  if (base > start) munmap(start, static_cast<size_t>(base - start));
  char* const end = start + mappedLength;
  if (base + length < end) munmap(base + length, static_cast<size_t>(end - (base + length)));
  // Only a hint: where the kernel keeps no large pages the commit is backed page by page.
  madvise(base, length, MADV_HUGEPAGE);
  return {base, length};
}

void Unmap(const Commit& commit) { munmap(commit.base, commit.length); }
}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }

BOOL PrefetchVirtualMemory(HANDLE process, ULONG_PTR numberOfEntries, WIN32_MEMORY_RANGE_ENTRY* virtualAddresses,
                           ULONG) {
  if (process != kCurrentProcess || numberOfEntries == 0 || virtualAddresses == nullptr) return FALSE;
  BOOL all = TRUE;
  for (ULONG_PTR i = 0; i < numberOfEntries; ++i) {
    const WIN32_MEMORY_RANGE_ENTRY& range = virtualAddresses[i];
    if (range.NumberOfBytes == 0) continue;
    // Whole pages from the one holding the first byte to the one holding the last.
    const uintptr_t page = PageSize();
    const auto first = reinterpret_cast<uintptr_t>(range.VirtualAddress) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(range.VirtualAddress) + range.NumberOfBytes;
    if (madvise(reinterpret_cast<void*>(first), end - first, kPopulateWrite) != 0) all = FALSE;
  }
  return all;
}

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect) {
  const bool largePages = (allocationType & MEM_LARGE_PAGES) != 0;
  if (address != nullptr || size == 0 || size > SIZE_MAX / 2 ||
      (allocationType & ~MEM_LARGE_PAGES) != (MEM_RESERVE | MEM_COMMIT) || protect != PAGE_READWRITE ||
      (largePages && size % kLargePage != 0))
    return nullptr;
  if (bool (*refuse)(SIZE_T) = commitRefusal.load(); refuse != nullptr && refuse(size)) return nullptr;
  const Commit commit = MapCommit(size, largePages);
  if (commit.base == nullptr) return nullptr;
  Commits& commits = TheCommits();
  try {
    std::lock_guard lock(commits.mutex);
    commits.byBase.emplace(commit.base, commit);
  } catch (const std::bad_alloc&) {
    Unmap(commit);
    return nullptr;
  }
  return commit.base;
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType) {
  if (address == nullptr || size != 0 || freeType != MEM_RELEASE) return FALSE;
  Commit commit;
  {
    Commits& commits = TheCommits();
    std::lock_guard lock(commits.mutex);
    const auto found = commits.byBase.find(address);
    if (found == commits.byBase.end()) return FALSE;
    commit = found->second;
    commits.byBase.erase(found);
  }
  Unmap(commit);
  return TRUE;
}

SIZE_T GetLargePageMinimum() { return kLargePage; }

void win_testing::SetCommitRefusal(bool (*refuse)(SIZE_T bytes)) { commitRefusal.store(refuse); }
