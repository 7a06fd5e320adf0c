#pragma once
// The column configuration of the result display: dialog 127 chooses and orders the shown columns
// (with the presets), dialog 128 sets one column's widths and alignment. The choices themselves are kept
// in small models that the dialogs drive, so that the rules are tested without a window.

#include "gui_controls/dialog.h"
#include "result/dao_column.h"

// The shown and the available columns of one display, and the moves between them.
class ColumnChoice {
 public:
  ColumnChoice(LONG list_id, DAOColumnEntries shown);

  void MoveUp(int index);
  void MoveDown(int index);
  // To the available list; answers the index to select in the shown list (-1 when it is empty).
  int Remove(int index);
  // After the shown entry (at the end for -1); answers its new index in the shown list.
  int Insert(int available_index, int after);
  // The preset's entries and its row heights; false for an unknown name.
  bool ApplyPreset(const char* name);

  const DAOColumnEntries& shown() const { return shown_; }
  const DAOColumnEntries& available() const { return available_; }
  LONG list_id() const { return list_id_; }

 private:
  LONG list_id_;
  DAOColumnEntries shown_;
  DAOColumnEntries available_;
};

// The values dialog 128 shows for an entry, and the entry they make.
struct ColumnProperties {
  enum Alignment { kLeft = 0, kCentred = 1, kRight = 2, kNumberUnit = 3 };

  static ColumnProperties From(const DAOColumnEntry& entry);
  DAOColumnEntry Apply(const DAOColumnEntry& entry) const;
  // Whether "Zahl-Einheit-Zentriert" can be chosen for the number column's kind.
  static bool NumberUnitAllowed(DWORD kind);

  int screen_width = 40;
  int printer_width = 40;
  int ratio = 1;
  bool relative = false;
  int alignment = kLeft;
  int split = 50;
};

class CDAOColumnPropDlg;

class CDAOColumnDlg : public CDialog {
 public:
  CDAOColumnDlg(LONG list_id, CWnd* parent, BOOL preview);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

  const DAOColumnEntries& shown() const { return choice_.shown(); }
  // Stores the shown entries so that the open result window can reload them.
  void Preview();
  // Dialog 128's preview of an edited entry.
  void PreviewEntry(int index, const DAOColumnEntry& entry);

 private:
  void Refresh(int shown_selection, int available_selection);
  int Selected(int list) const;
  void EditProperties();

  LONG list_id_;
  ColumnChoice choice_;
  DAOColumnEntries at_opening_;
  BOOL preview_;
  bool previewed_ = false;
};

class CDAOColumnPropDlg : public CDialog {
 public:
  CDAOColumnPropDlg(const DAOColumnEntry& entry, CWnd* parent, BOOL preview, CDAOColumnDlg* owner, int index);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  const DAOColumnEntry& entry() const { return entry_; }

 private:
  // False after a range message, with the focus on the edit.
  bool ReadControls();
  void ShowValues();
  void UpdateEnabling();
  void StepWidth(int step);
  void StepRatio(int step);

  DAOColumnEntry entry_;
  DAOColumnEntry at_opening_;
  ColumnProperties values_;
  BOOL preview_;
  CDAOColumnDlg* owner_;
  int index_;
  bool previewed_ = false;
  double pixels_per_mm_ = 0;
  bool widths_edited_ = true;
  bool stepping_ = false;
};
