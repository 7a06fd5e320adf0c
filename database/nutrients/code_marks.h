#pragma once
// A yes or no per food-table code, asked for every hit of a keystroke search. A code of up to seven
// characters (every code of the food table) is packed with its length and its mark into one number, in
// one small block of open addressing, so that a look-up touches one slot in the cache instead of a list
// node; a longer code goes to a map.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CodeMarks {
 public:
  // The mark kept for the code; false when none is kept yet.
  bool Find(std::string_view code, bool& mark) const {
    std::uint64_t packed = 0;
    if (!Pack(code, packed)) {
      const auto it = long_codes_.find(std::string(code));
      if (it == long_codes_.end()) return false;
      mark = it->second;
      return true;
    }
    if (slots_.empty()) return false;
    for (std::size_t i = Home(packed);; i = (i + 1) & (slots_.size() - 1)) {
      if ((slots_[i] & ~kMark) == packed) {
        mark = (slots_[i] & kMark) != 0;
        return true;
      }
      if (slots_[i] == 0) return false;
    }
  }

  void Keep(std::string_view code, bool mark) {
    std::uint64_t packed = 0;
    if (!Pack(code, packed)) {
      long_codes_[std::string(code)] = mark;
      return;
    }
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
    std::uint64_t& slot = SlotOf(packed);
    if (slot == 0) ++count_;
    slot = packed | (mark ? kMark : 0);
  }

  void Clear() {
    slots_.clear();
    long_codes_.clear();
    count_ = 0;
  }

 private:
  static constexpr std::uint64_t kMark = std::uint64_t{1} << 63;

  // The length above the characters: 0 is a free slot, and no two codes pack alike.
  static bool Pack(std::string_view code, std::uint64_t& packed) {
    if (code.empty() || code.size() > 7) return false;
    packed = code.size();
    for (const char c : code) packed = packed << 8 | static_cast<unsigned char>(c);
    return true;
  }

  // The product's top bits, which every character of the code moves.
  std::size_t Home(std::uint64_t packed) const {
    return static_cast<std::size_t>((packed * 0x9E3779B97F4A7C15ULL) >> shift_);
  }

  std::uint64_t& SlotOf(std::uint64_t packed) {
    std::size_t i = Home(packed);
    while (slots_[i] != 0 && (slots_[i] & ~kMark) != packed) i = (i + 1) & (slots_.size() - 1);
    return slots_[i];
  }

  void Grow() {
    const std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
    shift_ = 64;
    for (std::size_t size = slots_.size(); size > 1; size >>= 1) --shift_;
    for (const std::uint64_t slot : old)
      if (slot != 0) SlotOf(slot & ~kMark) = slot;
  }

  std::vector<std::uint64_t> slots_;  // a power of two of them, at most three quarters taken
  std::size_t count_ = 0;
  int shift_ = 64;
  std::unordered_map<std::string, bool> long_codes_;
};
