#pragma once
// The foods of the group the category walk last read from the search table, kept as the table gave them
// (those that pass the version test, in its order). Typing a food's ident asks for the same group again
// and again with a longer prefix each time; the copy answers such a request while the search table has
// not been written since it was read, so that a keystroke reads no rows.

#include <cstdint>
#include <string>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class GroupFoodsCopy {
 public:
  struct Food {
    CFK key;
    CString ident;
    CString name;
  };

  // The one copy of the library.
  static GroupFoodsCopy& Instance();

  // The foods of the group (the range's layout and key parts, joined) read for an ident prefix that the
  // prefix begins with, the search table unwritten since; null otherwise. The caller takes those whose
  // ident begins with the prefix.
  const std::vector<Food>* Holding(const std::string& group, const CString& prefix);

  // The layout of the search table the copy was read from.
  LONG layout() const { return layout_; }

  // A new copy for the rows about to be read: its write mark is taken before the first of them.
  void Begin(const std::string& group, const CString& prefix, LONG layout);
  void Add(Food food) { foods_.push_back(std::move(food)); }
  const std::vector<Food>& Foods() const { return foods_; }
  // Whether the rows read were all there were; if not, the copy is dropped.
  void Finish(bool complete);

 private:
  // The search table's write count; false when it cannot be read.
  static bool SearchTableMark(std::string& path, std::uint64_t& mark);

  bool held_ = false;
  std::string group_;
  CString prefix_;
  std::string path_;
  std::uint64_t mark_ = 0;
  LONG layout_ = 0;
  std::vector<Food> foods_;
};

// Whether the ident begins with the prefix, byte for byte.
bool IdentBeginsWith(const CString& ident, const CString& prefix);
