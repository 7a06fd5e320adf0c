#pragma once
// CKDAllergyDlg: the allergy and aversion dialog (template 105). It sets or shows the allergens of a
// client, an own food, the foodstuff filter's criterion or the items of the nutrient display in the
// allergen grid, offers the diet-form groups, compares with the client, explains allergens, previews its
// grid for printing and hands the user over to the nutrient display and the relation window as partner.
// Only the allergy exports make it: on the heap, run modally, deleted.

#include "allergy/allergy_grid.h"
#include "allergy/dialog_stack.h"
#include "common/allergy/al_flags.h"
#include "common/key/foodstuff_key.h"
#include "frame/partner.h"
#include "framework/cstring.h"
#include "gui/gdi.h"
#include "gui_controls/button.h"
#include "gui_controls/combo_box.h"
#include "gui_controls/dialog.h"
#include "gui_controls/list_box.h"
#include "print/printable.h"

inline constexpr int kAllergyTemplate = 105;
inline constexpr int kAllergyGridId = 1231;

// The modes the callers open the dialog in: a client's allergies (pool module), an own food, the filter's
// criterion, the display's items; any other value shows without the item list.
enum AllergyMode : int { kClientMode = 1, kOwnFoodMode = 3, kFilterMode = 6, kDisplayMode = -1 };

class CKDAllergyDlg : public CDialog, public CKDPrintable, private PartnerLink::Host {
 public:
  // In mode 6 with a choice pointer, title_or_choice is the int of the contains / free-of choice; else a
  // text or null. The set and the key are the caller's and may be null.
  CKDAllergyDlg(CWnd* parent, const void* title_or_choice, CAlFlags* flags, const CFK* key, LONG serving, CWnd* partner,
                int mode, LONG partner_kind, CWnd* third, double consumed, int item_index);
  ~CKDAllergyDlg() override;

  void SetPartner(CWnd* partner) { partner_link_.SetPartner(partner); }
  const PartnerLink& partner_link() const { return partner_link_; }
  CKDAllergyGrid& grid() { return grid_; }
  int mode() const { return mode_; }
  int help_code() const { return help_code_; }
  int choice() const { return choice_; }
  const CString& title() const { return title_; }
  CAlFlags* shown_set() const { return flags_; }
  BOOL client_loaded() const { return client_loaded_; }

  double print_scale() const { return print_scale_; }
  const PrintFlow& print_flow() const { return print_flow_; }

  // CKDPrintable: the grid as the print view pages it, at a scale of at least 1; the orientation stays.
  void BeginPrinting(CDC* dc, CPrintInfo* info) override;
  void EndPrinting() override;
  void SetPageInfo(CPrintInfo* info) override { TakePageInfo(*info); }
  void SetHeaderFooter() override;
  void FinishPage() override {}
  void PrintPage(CDC* dc) override;
  void ShowPrintable(int show_command) override { ShowWindow(show_command); }
  void PositionWindow() override { PositionAt(0); }
  void SetPrinterOrientation(BOOL) override {}
  CString PrintName() const override { return print_name_; }

  // The print is named after what the dialog shows and the client's name, or the client's key without one.
  void NamePrintFor(const CFK& client, CString name);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  int OnCreate() override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnShowWindow(BOOL show, UINT status) override;
  void OnMove(int x, int y) override;
  void OnClose() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  bool IsEditingMode() const { return mode_ == kClientMode || mode_ == kOwnFoodMode || mode_ == kFilterMode; }
  void PositionAt(int top);
  void LayOut();
  void SetCaptions();
  // 0 when the relevance check ended the dialog.
  bool CheckRelevance();
  void ShowItemList();
  void OnSelectEntry();
  void OnRemoveEntry();
  void SelectEntry(int selection);
  int ChosenGroups(int* groups) const;
  void OnGroupOn();
  void OnGroupOff();
  void OnAllOff();
  void OnGroupsOfSet();
  void EndComparison();
  void OnCompare();
  void OnStop();
  void OnLoadClient();
  void OnChoice(int choice);
  void OnMoreOrLess();
  void OnInformation();
  void OnPrint();
  HBRUSH LegendBrush(HWND control);

  // PartnerLink::Host
  CDialog& PartnerDialog() override { return *this; }
  void OpenPartnerWindow(LONG kind, LONG view, HWND parent, HWND partner, HWND hide, LONG partner_kind) override;
  void FocusHelper() override;
  void TakeSizeMode() override;
  void WriteStartSetting() override;
  void SwitchMode(LPARAM view) override;

  void ShowItem(int id, bool shown);
  void EnableItem(int id, bool enabled);
  void SetItemText(int id, const CString& text);
  void PlaceControl(int id, int x, int y, int width = -1, int height = -1);

  CWnd* third_;
  CWnd* parent_;
  PartnerLink partner_link_;
  CKDAllergyGrid grid_;
  int group_index_ = 0;
  int mode_;
  LONG partner_kind_;
  int legend_top_ = -1;
  int item_index_;
  int list_height_ = 0;
  int list_height_limit_ = -1;
  int help_code_ = -1;
  double consumed_;
  CAlFlags* flags_;
  CAlFlags own_set_;
  const CFK* key_;
  CFK key_copy_;
  LONG serving_;
  BOOL client_loaded_ = 0;
  BOOL follow_ = 0;
  int choice_ = 0;
  int* choice_pointer_ = nullptr;
  CString title_;
  CString print_name_;
  CString last_entry_;
  BOOL zero_values_;
  BOOL all_rows_ = 0;
  CListBox item_list_;
  CListBox group_list_;
  CComboBox group_combo_;
  CButton print_button_;
  CBrush legend_brushes_[3];
  PrintFlow print_flow_;
  double print_scale_ = 1.0;
};

// The innermost open allergy dialog, null when none runs.
inline CKDAllergyDlg* OpenAllergyDialog() { return DialogStack<CKDAllergyDlg>::Innermost(); }
