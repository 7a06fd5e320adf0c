#pragma once
// CKDNutDlg: the nutrient display window. It shows the nutrients of the items of the current item list
// (item 0 and the comparison items after it) in one of seven amount modes, one line per nutrient in list
// 1044 with a value column per item, the most recently added first, and keeps the same table as text for
// copying. The exports run it modally; the settings of its switches are read when it is made and written
// back when it goes.

#include <array>
#include <memory>
#include <vector>

#include "common/numbers/number_format.h"
#include "frame/partner.h"
#include "framework/cstring.h"
#include "gui_controls/button.h"
#include "gui_controls/dialog.h"
#include "gui_controls/edit.h"
#include "gui_controls/list_box.h"
#include "gui_controls/number_edit.h"
#include "gui_controls/tool_tip.h"
#include "nutrients/ingredient_list_box.h"
#include "nutrients/nut_dlg_controls.h"

class CFK;
class CKDNutItem;
class CPointerArray;

// The choice of a configurable copy as the table builders read it; the columns are (id, user value) in
// the table's order.
struct CKDCopyColumn {
  LONG m_id = 0;
  LONG m_user = 0;
};
struct CKDCopyConfig {
  LONG m_horizontal = 0;
  LONG m_title = 0;
  LONG m_food_name_row = 0;
  LONG m_key_row = 0;
  LONG m_heading_row = 0;
  LONG m_portion_row = 0;
  LONG m_blank_before_nested = 0;
  LONG m_remove_zeros = 0;
  std::vector<CKDCopyColumn> m_columns;
};
// The option names the copy dialog offers, filled when the library is loaded.
const std::vector<CString>& NutrientCopyOptionNames();
const std::vector<CString>& IngredientCopyOptionNames();

// The amount modes: what the values refer to.
enum AmountMode : int {
  kPer100g = 1,
  kPerPortion = 2,  // the portion of a food, the total of a client
  kPerConsumed = 3,
  kPerDay = 4,
  kPerPerson = 5,
  kPerPersonAndDay = 6,
  kPerCustomGrams = 7,
};

// The ingredient list's six level records (level, 1, 1 and five colours each), for the list and the print.
std::array<LONG, 48> IngredientLevelRecords();

// The views: own values, the alternative view, the ingredients.
enum DisplayView : int { kOwnValuesView = 1, kAlternativeView = 2, kIngredientView = 5 };

class CKDNutDlg : public CDialog, private PartnerLink::Host {
 public:
  // The key is the caller's and is not copied. A view of 5 becomes 1 when no item has ingredients or a
  // source; start_index -1 shows the last item.
  CKDNutDlg(CWnd* parent, const CFK* key, LONG serving, CWnd* partner, LONG partner_kind, CWnd* hide, LONG view,
            LONG start_index, const char* title);
  // Writes the zero-values switch, the units choice and the resolve state back to the settings.
  ~CKDNutDlg() override;

  // ---- Amount modes ----
  // A mode switch: the headings for the mode, list 1044 emptied and filled again, its selection kept.
  void ShowMode(int mode, BOOL no_redraw);
  // The set-ups the initialisation chooses: per 100 g for foods, per portion (the total) for clients.
  void SetupPer100g();
  void SetupPerPortion();
  // The grams the values refer to in the current mode: of item 0, or of the item at the index.
  double GetReferenceAmount() const;
  double GetItemReferenceAmount(int index) const;
  // The divisor of an item in a mode: days, persons, both, or the custom grams / 100.
  static double Divisor(const CKDNutItem& item, int mode);
  CString GetModeName(int mode, const char* quantity) const;
  // "Menge / " and the amount the column shows; without the prefix the quantity alone.
  CString FormatAmountHeading(double value, BOOL to_static, int mode, BOOL prefix);
  // The rows of every item read again after the nutrient choice changed.
  void ReloadAllItems();
  // 0 after the message that there is nothing to show (the window then ends), else the rows of item 0.
  int CheckRelevantNutrients();
  bool AnyItemHasConsumedAmount() const;
  bool AnyItemHasIngredients() const;
  bool AnyItemHasSource() const;

  // ---- The nutrient list and its headings ----
  void FillNutrientList(int rows, int mode);
  void BuildFoodHeadings(BOOL caption, int kind);
  void BuildClientHeadings(BOOL caption, int mode);
  void RebuildHeadings();
  void UpdateCaption();
  CString BuildTitle(BOOL tabbed) const;
  // A client item's line: its key, days, persons and name as the mode counts them; empty outside the list.
  CString GetClientTitle(int index, int mode) const;
  void FillClientItemList(int mode);
  // Selects a line of list 1044 (unless -1); with redraw, lets the window paint again.
  void RestoreNutrientSelection(int line, BOOL redraw);

  // ---- Initialisation, commands and the comparison list ----
  // Lays the window out (the first time also making edit 1097 and sizing the window) and sets it up.
  int Initialise(BOOL first);
  // "&Umrechnen": the typed grams (0.1 or more) switch to mode 7.
  void Recalculate();
  // The remembered size mode: mode, item index and custom grams, the item's line and the mode's radio.
  void RestoreSizeMode();
  void ShowNutrientControls(BOOL show);
  void ShowNutrientListControls(BOOL show);
  void OnSelectItem();
  void OnRemoveItem();
  void OnAddSource();
  void OnAddIngredient();
  void OnConfiguration();
  void OnNutrientInfo();
  void OnRepaint();
  void OnZeroValues();
  void OnFocusHelper();
  void OnCustomGramsChanged();
  void OnHelp();
  bool IsShownItemOwnFood() const;
  bool IsSourceInList() const;
  void ShowItemIngredientButton();
  void UpdateConsumedLabel();

  // ---- Views, layout and partner windows ----
  void OnOwnValues();
  void OnSwitchView();
  void OnIngredients();
  void SetView(int view);
  void ShowSourceText();
  void ShowCompareControls(int show_command);
  void PlaceUnitButtons(BOOL hide);
  void PlaceLists(const RECT& window_rect, int amount_area_height, int mode);
  LONG OpenAllergyPartner(HWND parent, HWND partner, HWND hide, LONG partner_kind);
  LONG OpenEnergyPartner(HWND parent, HWND partner, HWND hide, LONG partner_kind);
  void OnAllergies();
  void OnEnergyCircle();
  LRESULT OnPartnerMessage(WPARAM code, LPARAM value);

  // ---- Table texts ----
  // The nutrients (or the ingredients of the window's item) as a text table; answers the rows written.
  int BuildNutrientTable(const CKDCopyConfig& config, CString& text, const char* separator, BOOL print_form);
  int BuildIngredientTable(const CKDCopyConfig& config, CString& text, const char* separator, BOOL print_form);
  CString GetUnitText(int item_index, int row_index) const;

  // ---- Copy and print ----
  // View 2 to 4: a box; the ingredient view copies the ingredients, any other the nutrients. A cancelled
  // dialog copies the text as last built.
  void OnCopy();
  void CopyNutrients();
  void CopyIngredients();
  void ReadCopyConfig(CKDCopyConfig& config, int kind) const;
  void SetPrintConfig(CKDCopyConfig& config) const;
  // The print text of a comparison of several items.
  CString BuildComparisonPrintText() const;
  void OnPrint();
  const CString& ingredient_copy_text() const { return ingredient_copy_text_; }
  // The window's item's ingredient list of the resolve state's kind; null when it has none.
  CPointerArray* GetShownIngredientList() const;
  // The ingredient view's list 1408 and its print text for the grams the values refer to.
  void FillIngredientList(double reference_amount);
  // 1100 to 1102: matching units, kg or g; 1411: the recipes kept, resolved or merged.
  void OnUnits(LONG choice);
  void OnResolve();
  const CString& ingredient_print_text() const { return ingredient_print_text_; }
  LONG units_choice() const { return units_choice_; }
  LONG resolve_state() const { return resolve_state_; }
  CKDIngredientListBox& ingredient_list() { return ingredient_list_; }

  // The partner window (an allergy dialog or a relation window); null clears it and its kind.
  void SetPartner(CWnd* partner);
  // What the amount edit gives; the mode-7 switch uses it.
  void SetCustomGrams(double grams) { custom_grams_ = grams; }
  const PartnerLink& partner_link() const { return partner_link_; }
  int food_label_height() const { return food_label_height_; }
  BOOL initialised() const { return initialised_; }
  CToolTipCtrl& tool_tip() { return tool_tip_; }
  const CString& ingredient_tip_text() const { return ingredient_tip_text_; }

  int amount_mode() const { return amount_mode_; }
  int view_kind() const { return view_kind_; }
  int item_index() const { return item_index_; }
  double custom_grams() const { return custom_grams_; }
  BOOL zero_values() const { return zero_values_; }
  const CString& heading_text() const { return heading_text_; }
  const CString& copy_text() const { return copy_text_; }
  const CString& first_header() const { return first_header_; }
  const CString& second_header() const { return second_header_; }
  const CString& caption_text() const { return caption_text_; }
  bool IsClientKey() const;

  BOOL OnInitDialog() override;
  // The OK button recalculates for typed grams; it never closes the window.
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* message) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  int OnCreate() override;
  void OnDestroy() override;
  void OnShowWindow(BOOL show, UINT status) override;
  void OnMove(int x, int y) override;
  void OnClose() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  using ClientTitle = CString (CKDNutDlg::*)(int index, int mode) const;

  // The mode radios: switch when the mode changes, and remember the mode for the next window.
  void OnModeButton(int control);
  int PrepareMode(int mode, BOOL no_redraw);
  void ShowCustomGramsMode(BOOL no_redraw);
  void AppendColumnHeading(const CString& text);
  void UpdateConsumedButton(int control, BOOL show);
  // The copy dialog and the table of the nutrients or the ingredients; the rows built, 0 for none.
  int ConfigureCopy(bool ingredients);
  double ShownReferenceAmount() const;
  CKDNutItem* ShownItem() const;
  // PartnerLink::Host
  CDialog& PartnerDialog() override { return *this; }
  void OpenPartnerWindow(LONG kind, LONG view, HWND parent, HWND partner, HWND hide, LONG partner_kind) override;
  void FocusHelper() override { OnFocusHelper(); }
  void TakeSizeMode() override { RestoreSizeMode(); }
  void WriteStartSetting() override;
  void SwitchMode(LPARAM view) override;
  LPARAM PartnerView() const override { return view_kind_; }
  void PlaceControl(int id, int x, int y, int width = -1, int height = -1);
  void EnableItem(int id, bool enabled);
  void FocusListOrEdit();
  void WindowRect(RECT& rect) const;
  CString ShownItemLineText() const;
  CString FillItemList(CListBox& list, ClientTitle title, int mode);
  void SetItemText(int id, const CString& text);
  void ShowItem(int id, bool shown);
  void CheckItem(int id, bool checked);

  // Member controls and state, in the order of the original object.
  CEdit custom_grams_edit_;
  CListBox comparison_list_;
  CKDIngredientListBox ingredient_list_;
  CButton ok_button_;
  CButton print_button_;
  CButton help_button_;
  CListBox nutrient_list_;
  CButton copy_button_;
  CButton cancel_button_;
  CToolTipCtrl tool_tip_;  // made by the initialisation; the mouse messages are relayed to it
  CWnd* parent_;
  PartnerLink partner_link_;
  const CFK* key_;
  CNumberFormat custom_grams_format_;
  std::unique_ptr<CNumberEdit> custom_grams_filter_;
  int amount_mode_ = 0;
  BOOL zero_values_;
  BOOL initialised_ = 0;
  BOOL any_ingredients_;
  BOOL any_source_;
  double custom_grams_ = 0;
  int food_label_height_ = 0;
  int name_column_width_ = 125;
  int ingredient_tab_pixels_[2] = {0, 0};
  LONG units_choice_;
  LONG resolve_state_;
  int view_kind_;
  int item_index_;
  LONG serving_;
  CString heading_text_;
  CString copy_text_;
  CString ingredient_copy_text_;
  CString ingredient_print_text_;
  CString two_texts_;
  CString partner_title_;
  CString caption_text_;
  CString first_header_;
  CString second_header_;
  CString ingredient_tip_text_;
  int amount_area_height_ = 122;  // for the lists' layout
};
