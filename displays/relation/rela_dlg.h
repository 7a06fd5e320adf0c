#pragma once
// CKDRelaDlg2: the relation window. It shows how the energy of a food, recipe, consumption or analysis and
// optimisation result divides among fat, carbohydrates, protein, organic acids, sugar alcohols and
// alcohol: a circle of coloured segments drawn off-screen, a legend label per nutrient and, as the
// nutrient display's energy view (mode 2), the seven amount modes with the item list. Modes 0 and 2 run
// modally on template 104; the panels (3, 4, 6) are a modeless popup on template 102 over their form.
// Only the relation exports make it.

#include <array>
#include <memory>

#include "brunok/nutrients.h"
#include "common/key/foodstuff_key.h"
#include "common/numbers/number_format.h"
#include "common/picture/recipe_picture.h"
#include "frame/partner.h"
#include "framework/cstring.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui_controls/dialog.h"
#include "gui_controls/edit.h"
#include "gui_controls/list_box.h"
#include "gui_controls/number_edit.h"
#include "relation/capture_bitmap.h"
#include "relation/energy_split.h"
#include "relation/relation_layout.h"

inline constexpr int kRelationPanelTemplate = 102;
inline constexpr int kRelationTemplate = 104;

enum RelationControl : int {
  kRelCopyButton = 3,
  kRelConfigButton = 4,
  kRelRecalculateButton = 5,
  kRelPerCustomRadio = 1000,
  kRelGramsLabel = 1001,
  kRelPerDayRadio = 1002,
  kRelPerPersonRadio = 1003,
  kRelPerPersonDayRadio = 1004,
  kRelAllergiesButton = 1008,
  kRelHidePartnerButton = 1009,
  kRelSecondAlcoholLabel = 1011,
  kRelOwnValuesButton = 1014,  // "&Energiekreis": names the view in use
  kRelSwitchButton = 1015,
  kRelIngredientsButton = 1018,
  kRelNutrientsButton = 1019,
  kRelFocusButton = 1020,
  kRelFirstCaption = 1029,
  kRelSecondCaption = 1030,
  kRelCircleCheck = 1032,
  kRelPercentCheck = 1033,
  kRelAmountText = 1035,
  kRelHelpButton = 1078,
  kRelCustomGramsEdit = 1097,
  kRelPrintButton = 1098,
  kRelFatLabel = 1200,
  kRelCarbohydrateLabel = 1201,
  kRelProteinLabel = 1202,
  kRelAlcoholLabel = 1203,
  kRelOrganicAcidsLabel = 1204,
  kRelCircleFrame = 1205,
  kRelSecondFatLabel = 1206,
  kRelPictureFrame = 1208,
  kRelSecondProteinLabel = 1212,
  kRelPer100gPanelRadio = 1214,
  kRelPerPortionPanelRadio = 1215,
  kRelSecondOrganicAcidsLabel = 1216,
  kRelSecondSugarAlcoholsLabel = 1217,
  kRelSugarAlcoholsLabel = 1307,
  kRelSecondCarbohydrateLabel = 1311,
  kRelCloserButton = 1313,
  kRelPerPortionRadio = 1400,
  kRelPer100gRadio = 1401,
  kRelClipTestButton = 1402,
  kRelLargerButton = 1404,
  kRelSmallerButton = 1405,
  kRelSizeText = 1406,
  kRelPerConsumedRadio = 1409,
  kRelItemList = 1410,
  kRelSecondCircleFrame = 1413,
};

// The legend labels in the legend table's order (fat, carbohydrates, protein, organic acids, sugar
// alcohols, alcohol) and their segment colours.
inline constexpr std::array<int, kLegendCount> kFirstLegend = {kRelFatLabel,           kRelCarbohydrateLabel,
                                                               kRelProteinLabel,       kRelOrganicAcidsLabel,
                                                               kRelSugarAlcoholsLabel, kRelAlcoholLabel};
inline constexpr std::array<int, kLegendCount> kSecondLegend = {
    kRelSecondFatLabel,          kRelSecondCarbohydrateLabel,  kRelSecondProteinLabel,
    kRelSecondOrganicAcidsLabel, kRelSecondSugarAlcoholsLabel, kRelSecondAlcoholLabel};
inline constexpr std::array<COLORREF, kLegendCount> kSegmentColours = {
    RGB(255, 255, 0), RGB(0, 255, 0), RGB(255, 0, 0), RGB(255, 0, 255), RGB(0, 255, 255), RGB(0, 0, 255)};

// The recipe panel's strip of nutrient values along the bottom: eleven columns, names over values.
struct StripLayout {
  static constexpr int kColumns = 11;
  static constexpr int kHeight = 96;
  static constexpr int kValueHeight = 30;
  int left = 5;
  int right = 0;
  int baseline = 0;
  int column_width = 0;
};

class CKDRelaDlg2 : public CDialog, private PartnerLink::Host {
 public:
  // The modal window (modes 0 and 2, template 104); the caller runs DoModal. An item index other than -1
  // takes the amount of that item of the current item list (an index outside it: the last item).
  CKDRelaDlg2(CWnd* parent, int mode, const CFK* key, LONG serving, CWnd* partner, LONG partner_kind, CWnd* hide,
              double amount, LONG item_index, const char* title);
  // The panel (modes 3, 4 and 6, template 102), created at once.
  CKDRelaDlg2(CWnd* parent, int mode, const CFK* key, LONG serving, CWnd* partner, LONG partner_kind, CWnd* hide);
  ~CKDRelaDlg2() override;

  // ---- Data ----
  void LoadData(BOOL reselect);
  void UpdateTexts();
  void SetServing(const CFK& key, LONG serving);
  void SetFood(const CFK* key);
  void ReReadData();
  bool IsGroup() const;

  // ---- The panel's life ----
  void ActivateParent();
  void ResetLayout();
  void SetSizeMargin(int margin) { size_margin_ = margin; }
  // The reposition after the parent moved or changed its size.
  void Reposition();

  // ---- Layout and drawing ----
  void AdjustForScreen();
  void PlaceWindow();
  void PlaceButtons();
  void MeasureLegend();
  void RepositionAll();
  RECT CalcCircleRect(RECT* second = nullptr);
  void DrawCircle(int which, BOOL with_texts);
  void ApplySizeMargin();

  // ---- Amount modes and the item list ----
  void SetAmountMode(int mode);
  void SetAmountCustom(BOOL focus_edit);
  void SyncSizeMode();
  bool SelectItem(int row);
  int FindItemIndex(const CFK& key) const;
  void UpdateAmountText();
  void UpdateSizeText();
  void PlaceItemList();
  void FillItemList();
  void OnItemSelected();
  void OnItemRemove();

  // The partner window; null clears it and its kind.
  void SetPartner(CWnd* partner) { partner_link_.SetPartner(partner); }
  const PartnerLink& partner_link() const { return partner_link_; }

  int mode() const { return mode_; }
  int amount_mode() const { return amount_mode_; }
  int item_index() const { return item_index_; }
  int size_margin() const { return size_margin_; }
  double amount() const { return amount_; }
  double custom_grams() const { return custom_grams_; }
  BOOL amount_based() const { return amount_based_; }
  BOOL per_100g() const { return per_100g_; }
  const CKDEnergyShares& shares(int which = 0) const { return *shares_[which]; }
  CKDEnergyShares& mutable_shares(int which = 0) { return *shares_[which]; }
  const CKDEnergySplit& split(int which = 0) const { return *split_[which]; }
  const RECT& circle_rect(int which = 0) const { return circle_rect_[which]; }
  int reference_line() const { return reference_line_; }
  int drag_border() const { return drag_border_; }
  const CFK& key() const { return key_; }
  // The window as painted, for the copy and the tests.
  void PaintInto(CDC& dc);

  // ---- The recipe panel ----
  // The caller put a new key in first (SetRecipeKey).
  void SetRecipeKey(const CFK& key) { key_ = key; }
  void ShowRecipe();
  void ShowPerPortion(BOOL from_button);
  void ShowPer100g(BOOL from_button);
  void CopyPicture();
  void PastePicture();
  void DeletePicture();
  void PictureFromDisk();
  void RealizePalette();
  const CRecipePicture& picture() const { return picture_; }
  const CPointerArray* recipe_list() const { return recipe_list_; }
  double portion_size() const { return portion_size_; }
  StripLayout ComputeStripLayout() const;

  // ---- Pictures ----
  // The capture area as a 24-bit BMP file (null: "TMPBILD.BMP" of the temporary data); 1 when written.
  int MakeBitmapFile(const char* path);
  // The capture area on the clipboard as a bitmap; 1 when it is there.
  int CopyEnergyPicture();
  const RECT& capture_rect() const { return capture_rect_; }
  // "Clip Test": the picture file written to its default place between two boxes.
  void OnClipTest();

  // ---- Printing ----
  // 1 printed; -6 the dialog cancelled or its page range invalid; -7 no device or a failed job.
  int MyPrint(CWnd* owner);
  int FPStartPrintJob();
  int FPStopPrintJob();
  void FPExitPrint();
  // The circle, its six legend entries (and in mode 2 the amount line), with the title when given.
  void PrintRelation(CDC* dc, const char* title);
  void PrintLegendEntry(CDC& dc, int x, int y, COLORREF colour, const CString& text) const;
  RECT PrintedCircleRect(CDC& dc) const;
  const RECT& picture_rect() const { return picture_rect_; }
  const RECT& picture_area() const { return picture_area_; }
  const RECT& check_box_rect() const { return check_box_rect_; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnShowWindow(BOOL show, UINT status) override;
  void OnMove(int x, int y) override;
  void OnClose() override;
  void OnDestroy() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void Init(CWnd* parent, CWnd* partner, CWnd* hide, int mode, LONG partner_kind, const char* title, LONG item_index,
            double amount, const CFK* key, LONG serving);
  void InitModeControls();
  void SetModeCaptions();
  void ReleaseCircleBitmaps();
  PixelSnapshot TakeSnapshot(CDC& window_dc);
  void BuildRecipeList(double grams);
  void LoadRecipeData();
  CString RecipeCode() const;
  void DrawStripGrid(CDC& dc, const StripLayout& strip) const;
  void DrawStripTexts(CDC& dc, const StripLayout& strip) const;
  void DrawStripTexts();
  void PaintStrip(CDC& dc);
  void PaintPicture(CDC& dc);
  void ComputeCaptureRect(CDC& dc);
  void CreateCircleSurface(int which);
  void DrawSegments(CDC& dc, const RECT& rect, int which);
  void DrawSegment(CDC& dc, const RECT& rect, double from, double to, COLORREF colour) const;
  void DrawMarkers(CDC& dc, const std::array<int, kLegendCount>& labels);
  void OnModeRadio(int control, int mode);
  void OnMouse(UINT message, WPARAM wparam, LPARAM lparam);
  bool PolarOf(POINT point, double& fraction, double& angle) const;
  void OnCheckBox(int control);
  void SwitchToNutrientView(LONG view);
  void OnAllergies();
  void OpenNutrientDisplay(LONG view, HWND parent, HWND partner, HWND hide, LONG partner_kind);
  void OpenAllergyDialog(HWND parent, HWND partner, HWND hide, LONG partner_kind);
  void FocusListOrEdit();
  bool IsPeriodKey() const;
  RECT ControlRect(int id) const;  // window coordinates
  // The client area's top-left corner in window coordinates.
  POINT ClientOffset() const;
  void PlaceControl(int id, int x, int y, int width, int height);
  void ShowItem(int id, bool shown);
  void EnableItem(int id, bool enabled);
  void SetItemText(int id, const CString& text);
  CString ItemText(int id) const;
  void CheckItem(int id, bool checked);
  bool HasItem(int id) const { return ::GetDlgItem(m_hWnd, id) != 0; }

  // PartnerLink::Host
  CDialog& PartnerDialog() override { return *this; }
  void OpenPartnerWindow(LONG kind, LONG view, HWND parent, HWND partner, HWND hide, LONG partner_kind) override;
  void FocusHelper() override { FocusListOrEdit(); }
  void TakeSizeMode() override { SyncSizeMode(); }
  void WriteStartSetting() override;
  void SwitchMode(LPARAM view) override;

  CWnd* parent_ = nullptr;
  CWnd* hide_ = nullptr;
  PartnerLink partner_link_;
  int mode_ = kRelationNutrient;
  BOOL panel_ = 0;
  BOOL initialised_ = 0;
  BOOL circle_on_ = 1;
  BOOL percent_on_ = 1;
  BOOL amount_based_ = 0;
  BOOL per_100g_ = 1;
  BOOL period_key_ = 0;
  CFK key_;
  LONG serving_ = 0;
  int amount_mode_ = 1;
  LONG item_index_ = -1;
  double amount_ = 0;
  double custom_grams_ = 0;
  double serving_size_ = 0;
  CString title_;
  CString base_title_;
  CString last_list_text_;
  FoodstuffNutrients* food_list_ = nullptr;
  // The recipe panel.
  CRecipePicture picture_;
  CPointerArray* recipe_list_ = nullptr;
  double portion_size_ = 100.0;
  CString recipe_name_;
  std::array<std::unique_ptr<CKDEnergySplit>, 2> split_;
  std::array<std::unique_ptr<CKDEnergyShares>, 2> shares_;

  // Layout.
  ScreenAdjustment screen_;
  int size_margin_ = -1;
  int item_list_height_ = 0;
  int label_width_ = 0;
  int label_height_ = 0;
  int caption_used_ = 0;
  int reference_line_ = 0;
  int first_label_bottom_ = 0;
  int lowest_label_bottom_ = 0;
  int rightmost_label_right_ = 0;
  int frame_width_ = 0;  // the circle frame's width before it is made square
  RECT parent_rect_{};
  RECT window_rect_{};
  RECT client_rect_{};
  std::array<RECT, 2> circle_rect_{};
  RECT picture_rect_{};
  RECT capture_rect_{};
  RECT picture_area_{};    // where the picture was painted
  RECT check_box_rect_{};  // the recipe panel's check boxes and radio buttons
  int caption_width_ = 0;  // the widest of their captions

  // The print job.
  std::unique_ptr<CDC> printer_dc_;
  std::unique_ptr<CFont> job_font_;
  CFont* previous_font_ = nullptr;
  CString document_name_;

  // Per circle an off-screen surface.
  struct Surface {
    std::unique_ptr<CDC> dc;
    std::unique_ptr<CBitmap> bitmap;
    CBitmap* previous = nullptr;
    SIZE size{};
  };
  std::array<Surface, 2> surfaces_;

  CListBox item_list_;
  CEdit custom_grams_edit_;
  CNumberFormat custom_grams_format_;
  std::unique_ptr<CNumberEdit> custom_grams_filter_;

  // Mode 0's drag: the border held (0 none, 1..6) and whether the press has not moved yet.
  int drag_border_ = 0;
  BOOL just_pressed_ = 0;
};
