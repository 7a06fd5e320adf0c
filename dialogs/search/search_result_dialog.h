#pragma once
// The hits of a client or plan search (ShowSearchResult): the dialog lists them in a result grid, the
// key first and the fields chosen by the search flags after it; the user picks one, searches again,
// copies or prints the list. Without hits a box names the criteria that found nothing.

#include <memory>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "gui_controls/dialog.h"
#include "search/result_grid.h"

class CPointerArray;

inline constexpr int kSearchResultTemplate = 130;
inline constexpr LONG kHitChosen = -1;
inline constexpr LONG kSearchCancelled = -2;
inline constexpr LONG kSearchAgain = -99;

class CDlgSearchResult : public CDialog, public ResultGridOwner {
 public:
  CDlgSearchResult(CWnd* parent, int mode, DWORD flags, LONG extended, const CPointerArray* keys,
                   const CPointerArray* rows, CFK* key_buffer);
  ~CDlgSearchResult() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;

  CDialog* OwnerDialog() override { return this; }
  int DoubleClickGuard() const override { return double_click_guard_; }

  CResultGrid* Grid() const { return grid_.get(); }
  // The table as it goes to the clipboard: by rows, or by columns (as with Ctrl held down).
  CString TableText(bool by_columns);
  void Copy();
  void Print();

 private:
  void LayOut(int cx, int cy);
  void StoreChosenKey();

  int mode_;
  int initialising_ = 1;
  DWORD flags_;
  LONG extended_;
  int minimum_width_ = 0;
  const CPointerArray* keys_;
  const CPointerArray* rows_;
  CFK* key_buffer_;
  std::unique_ptr<CResultGrid> grid_;
  int double_click_guard_ = 0;
};

// Fields of a row or words of a key cell; runs of separators count as one.
std::vector<CString> SplitFields(const CString& text, char separator);
// The key of a key cell's text (type, provider, key word, ident separated by blanks).
CFK KeyFromResultCell(const CString& text);
// The message of the no-hits box for the mode's criteria.
CString NoHitsMessage(int mode);
LONG ShowSearchResult(HWND parent, int mode, const CPointerArray* keys, const CPointerArray* rows, CFK* key_buffer);
