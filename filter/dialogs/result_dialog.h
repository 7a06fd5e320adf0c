#pragma once
// CKDSavenoResult (107): the hits of a filter search, modeless beside the filter dialog. It shows one list
// of the filter dialog's result view - plain, grouped by BLS code or name, or the members of one group -
// sorts it by any column, scrolls the value columns, selects one line or several, and takes them: the
// keys go back to the caller and the filter dialog ends with OK. CKDResultListBox carries its keys.

#include <utility>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"
#include "gui_controls/dialog.h"
#include "gui_controls/list_box.h"
#include "gui_controls/tool_tip.h"
#include "view/result_view.h"

class CKDSavenoFilter;
class CKLFResultListEntry;

class CKDResultListBox : public CListBox {
 public:
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Where the mouse is: on a line whose name is cut, the line's key becomes the tip's key; the owner
  // is told by WM_USER 10200 whether the mouse is on a line.
  void HitTest(CPoint point);
  BOOL m_zoomed = 0;

 private:
  void Post(int command) const;
};

// The key of the line under the mouse whose name the list shows cut, empty otherwise.
CString& ResultToolTipKey();

// The choices of the copy dialog, kept from one copy to the next.
struct ResultCopySettings {
  struct Column {
    LONG id = 0;
    LONG user = 0;
  };
  BOOL with_heading = 1;
  BOOL all_rows_in_single_selection = 0;
  BOOL nutrients_horizontal = 1;
  std::vector<Column> columns;
};

class CKDSavenoResult : public CDialog {
 public:
  // A key text and name: how a line is remembered across refills.
  using Remembered = std::pair<CString, CString>;

  // Creates the window at once; the slot is the filter dialog's pointer to this dialog.
  CKDSavenoResult(CFK* context_key, const CKLFViewDescriptor& descriptor, CKLFResultView* view,
                  const std::vector<CString>* description, CKDSavenoFilter* filter, CKDSavenoResult** owner_slot,
                  CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnHScroll(UINT code, UINT position, HWND scroll_bar) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // A mouse message of a list box, for the tool tip.
  void RelayToToolTip(HWND list, UINT message, WPARAM wparam, LPARAM lparam);
  CString ToolTipText() const { return m_tip_text; }
  void OnDestroy() override;
  void PostNcDestroy() override;

  // A new search's result while the dialog is open.
  void Reinit(const CKLFViewDescriptor& descriptor, CKLFResultView* view, const std::vector<CString>* description);
  const CKLFViewDescriptor& Descriptor() const { return m_descriptor; }
  CPointerArray* CurrentList() const { return m_current; }

  void FillList(BOOL restore);
  void UpdateStatus(BOOL with_select_all);
  void OnButtonCopy();
  void OnButtonDigits();
  void OnButtonPrint();
  // The copied text the clipboard receives, for the choices made (empty when nothing is copied).
  CString CopyText(const ResultCopySettings& settings, const std::vector<int>& lines);

  ResultCopySettings m_copy_settings;

 private:
  BOOL Multi() const;
  BOOL ScopeChosen() const;
  CKDResultListBox& VisibleList() { return Multi() ? m_multi : m_single; }
  std::vector<int> SelectedLines();
  CKLFResultListEntry* EntryAt(int line) const;
  bool IsZoomableEntry(const CKLFResultListEntry* entry) const;
  // The enabling rules of the take and nutrients buttons for the selection as it is now.
  bool TakeAllowed();
  bool NutrientsAllowed();

  void PlaceControls();
  void SetTexts();
  void UpdateSortText();
  void UpdateColumnBar();
  void SetTakeText();
  CString ShortCaption(int column) const;
  CString LongCaption(int column) const;
  LONG ValueColumnCount() const;
  CString HeadingText(int index) const;

  void Sort(int heading);
  void Regroup();
  void SelectAll(BOOL refill);
  void DeselectAll(BOOL refill);
  void SyncSelectAll();
  void ZoomIn();
  void ZoomOut();
  void ZoomReset();
  void Take();
  void ShowNutrients(BOOL adding);
  void ShowConditions();
  void BuildRecipeSelection();
  std::vector<CFK> KeysOf(const std::vector<int>& lines, std::vector<CString>* texts);

  CFK* m_context_key;
  CKLFViewDescriptor m_descriptor;
  CKLFResultView* m_view;
  const std::vector<CString>* m_description;
  CKDSavenoFilter* m_filter;
  CKDSavenoResult** m_owner_slot;
  CPointerArray* m_current = nullptr;
  BOOL m_group_states[2] = {};
  BOOL m_saved_group_states[2] = {};
  BOOL m_select_all = 0;
  int m_name_width = 170;
  BOOL m_zoomable = 0;
  std::vector<Remembered> m_remembered;
  std::vector<Remembered> m_zoom_out_selection;
  int m_top_before_zoom = 0;
  int m_member_line = 0;
  CKDResultListBox m_single;
  CKDResultListBox m_multi;
  CToolTipCtrl m_tip;
  CString m_tip_text;
};
