#pragma once
// A resizable array of bits, as the host passes selections and display masks.
// Indices outside the array read 0 and write nothing.
#include <algorithm>
#include <vector>

class BitArray {
 public:
  BitArray() = default;
  explicit BitArray(int size) : bits(static_cast<size_t>(std::max(size, 0))) {}

  int GetSize() const { return static_cast<int>(bits.size()); }
  // Resizes; with save the leading bits are kept, otherwise all bits are cleared.
  void SetSize(int size, int save = 0) {
    if (!save) bits.assign(bits.size(), false);
    bits.resize(static_cast<size_t>(std::max(size, 0)), false);
  }

  int operator[](int i) const { return InRange(i) && bits[static_cast<size_t>(i)] ? 1 : 0; }
  void Set(int i) { Set(i, 1); }
  void Set(int i, int value) {
    if (InRange(i)) bits[static_cast<size_t>(i)] = value != 0;
  }
  void Clear(int i) { Set(i, 0); }
  void SetAll() { std::fill(bits.begin(), bits.end(), true); }
  void ClearAll() { std::fill(bits.begin(), bits.end(), false); }
  int NumberSet() const { return static_cast<int>(std::count(bits.begin(), bits.end(), true)); }

  bool operator==(const BitArray&) const = default;

 private:
  bool InRange(int i) const { return i >= 0 && i < GetSize(); }
  std::vector<bool> bits;
};
