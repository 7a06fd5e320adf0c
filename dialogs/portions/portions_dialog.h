#pragma once
// CDlgPortions: the portion of a food in two pages. On the first the user chooses a designation (a
// kitchen unit shared by all foods) or makes one; on the second a size in grams. "Fertigstellen" stores the
// combination as a serving of the food and hands its number back. Designations added or changed on the
// first page are stored at once and stay after Cancel.

#include "brunok/portions.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "common/numbers/number_format.h"
#include "gui_controls/dialog.h"
#include "portions/naming_dialogs.h"

inline constexpr int kPortionsTemplate = 141;
inline constexpr int kPortionsHeader = 4474;
inline constexpr int kDesignationsLabel = 4465;
inline constexpr int kDesignationList = 4466;
inline constexpr int kDesignationEditLabel = 4467;
inline constexpr int kSingularLabel = 4468;
inline constexpr int kSingularEdit = 4469;
inline constexpr int kPluralLabel = 4470;
inline constexpr int kPluralEdit = 4471;
inline constexpr int kNewDesignation = 4477;
inline constexpr int kAddDesignation = 4473;
inline constexpr int kChangeDesignation = 4472;
inline constexpr int kSizesLabel = 4476;
inline constexpr int kSizeList = 4475;
inline constexpr int kSizeEditLabel = 4478;
inline constexpr int kSizeEdit = 4480;
inline constexpr int kSizeUnit = 4481;
inline constexpr int kNewSize = 4479;
inline constexpr int kPortionsBack = 3;
inline constexpr int kPortionsNext = 4;
inline constexpr int kPortionsHelp = 4291;

// An edit field under an input format: every change of its text is checked and corrected at once.
struct PortionSizeEntry {
  CWnd* edit = nullptr;
  LONG reserved = 0;
  CNumberFormat format;
  LONG rewritten = 0;  // 1 right after the check wrote a corrected text back
};

// Checks the field's text with its format and writes the corrected text back, the caret where the format
// says.
void OnInputFormatUpdate(PortionSizeEntry& entry);

class CDlgPortions : public FoodDialog {
 public:
  CDlgPortions(CWnd* parent, DialogPlacement placement, const CFK* key, LONG* serving, const LONG* name_number,
               PortionListEntry* out);
  ~CDlgPortions() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

  // 1 when a designation was added.
  int AddDesignation();
  void ChangeDesignation();
  void ShowSizePage();
  void ShowDesignationPage();

 private:
  PortionListEntry* EntryOf(int line) const;
  int SelectedDesignation() const;
  void TakeOverDesignation(int line);
  void ShowSizeLine(int line);
  void StartNewDesignation();
  void FillEmptyPlural();
  void SetTexts(const CString& singular, const CString& plural);
  double ReadSize(const CString& text) const;
  void Help();

  LONG* serving_out_;
  PortionListEntry* out_;
  double original_size_ = 10.0;
  CPointerArray designations_;
  // The texts a new designation starts with when none exists yet: German, as the user reads them.
  CString singular_ = "Portion", plural_ = "Portionen";
  LONG unit_id_ = 0;
  bool new_mode_ = false;
  CString size_text_;
  PortionSizeEntry size_entry_, singular_entry_, plural_entry_;
};
