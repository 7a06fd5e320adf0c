#pragma once
// CDlgLMBez and CDlgDelLMBez: the alternative names of a food. The first lists every name with the base
// name, lets the user choose one, add one or change the text of one; the second deletes one alternative
// name unless a consumption, standard protocol or recipe still uses it. Both store at once: Cancel keeps
// what was stored and only leaves the caller's name number as it was.

#include "common/key/foodstuff_key.h"
#include "gui_controls/dialog.h"

inline constexpr int kNamesTemplate = 143;
inline constexpr int kDeleteNameTemplate = 144;
inline constexpr int kNamesHeader = 4474;
inline constexpr int kNamesLabel = 4465;
inline constexpr int kNamesList = 4482;
inline constexpr int kNamesEditLabel = 4467;
inline constexpr int kNamesEdit = 4483;
inline constexpr int kNamesAdd = 4473;
inline constexpr int kNamesChange = 4472;
inline constexpr int kNamesDelete = 4484;
inline constexpr int kDeleteNameList = 4485;
inline constexpr int kNamesHelp = 4291;

// Where the caller wants the dialog: see PlaceDialog.
struct DialogPlacement {
  LONG right_aligned = 0;
  LONG x = 0;
  LONG y = 0;
};

struct FoodHeaderDetails;

// What the name and portion dialogs of a food take from their caller: the food (the empty key of type b
// without one), its serving (0 without one) and name number (-1 without one), and where to stand.
class FoodDialog : public CDialog {
 protected:
  FoodDialog(int template_id, CWnd* parent, DialogPlacement placement, const CFK* key, const LONG* serving,
             const LONG* name_number);
  // Places the dialog and fills its header; details may be null.
  void PlaceWithHeader(int header_id, bool keep_top, FoodHeaderDetails* details);

  CWnd* parent_;
  DialogPlacement placement_;
  CFK key_;
  LONG serving_;
  LONG current_number_;
};

class CDlgLMBez : public FoodDialog {
 public:
  CDlgLMBez(CWnd* parent, DialogPlacement placement, const CFK* key, const LONG* serving, LONG* name_number,
            LONG* changed);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

 private:
  void OnSelectionChange();
  void OnAdd();
  void OnChange();
  // The line's text as a plain name: the base name without its origin mark.
  CString PlainText(int line) const;
  LONG NumberOf(int line) const;
  int LineOfNumber(LONG number) const;
  int LineCount() const;
  void MarkChanged();

  LONG* name_number_;
  LONG* changed_;
  int current_line_ = -1;
};

class CDlgDelLMBez : public FoodDialog {
 public:
  CDlgDelLMBez(CWnd* parent, DialogPlacement placement, const CFK* key, const LONG* serving, LONG* name_number,
               const CFK* context);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

 private:
  LONG* name_number_;
  const CFK* context_;
};

// "in Verzehr '...'" and the other places a name in use is named by, from the user's key.
CString NameUsePlace(const CFK& user);
