#pragma once
// CKLFResultView: the lists of one filter result - the foods as found, summarised into groups by the
// start of their BLS code, by the first words of their names or by both, and the members of one group -
// each built on demand, sorted by key, name or one value, with the lines the result dialog shows.

#include <memory>

#include "common/arrays/growable_arrays.h"
#include "framework/types.h"

class CKLFColumnWindow;
class CKLFResultListEntry;

enum class SortKind : LONG { none = 0, key = 1, name = 2, value = 3 };

// The state a list was last built and sorted for.
struct CKLFViewDescriptor {
  LONG sort_kind = 0;
  LONG value_column = 0;
  LONG descending = 0;
  LONG by_bls = 0;
  LONG by_name = 0;
  LONG zoom = 0;
  CKLFResultListEntry* zoom_entry = nullptr;

  // 4 for the zoom, else 0 plain, 1 by BLS code, 2 by name, 3 by both.
  int ListNumber() const { return zoom ? 4 : int(by_bls != 0) + 2 * int(by_name != 0); }
  friend bool operator==(const CKLFViewDescriptor&, const CKLFViewDescriptor&) = default;
};

class CKLFResultView {
 public:
  static constexpr int kLists = 5;

  CKLFResultView() = default;
  ~CKLFResultView();
  CKLFResultView(const CKLFResultView&) = delete;
  CKLFResultView& operator=(const CKLFResultView&) = delete;

  // The view takes over the result list's entries; the list object stays the caller's.
  void SetLists(CKLFColumnWindow* window, const CPointerArray* columns, CPointerArray* result_list);
  // Builds the list the descriptor addresses when it is missing and sorts it when the descriptor changed;
  // the list's number.
  LONG ApplyDescriptor(const CKLFViewDescriptor& descriptor);
  void BuildList(int list);
  void Sort(const CKLFViewDescriptor& descriptor);
  // A group of the entries first to end - 1 of the source (a group's members in its place); its index.
  int MakeGroup(CPointerArray& source, CPointerArray& target, int first, int end, int level);
  void BuildLines(int list, BOOL force);
  void RefreshLines();
  // The zoom list is built anew for each zoom.
  void DeleteZoomList();

  CPointerArray* GetList(int list) const;
  const CKLFViewDescriptor& GetDescriptor(int list) const { return descriptors_[list]; }

 private:
  CPointerArray& EnsureList(int list);
  void GroupRuns(CPointerArray& source, CPointerArray& target, int level,
                 bool (*same_group)(const CKLFResultListEntry&, const CKLFResultListEntry&));
  void SortList(CPointerArray& list, const CKLFViewDescriptor& descriptor);

  CKLFColumnWindow* window_ = nullptr;
  const CPointerArray* columns_ = nullptr;
  CPointerArray* results_ = nullptr;
  // Lists 1 to 4; list 0 is the caller's result list.
  std::unique_ptr<CPointerArray> built_[kLists];
  CKLFViewDescriptor descriptors_[kLists];
};
