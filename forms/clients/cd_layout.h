#pragma once
// The client data form's layout: it ignores the template's positions, places every control by arithmetic on
// a few fixed measures, centred in the area the shell gives to forms, and draws the 3-D frames that stand in
// for the form's group boxes. It knows the form only through ClientDataLayoutHost, so it is tested over a
// plain window; the form implements the host and calls the layout from its initialisation and WM_PAINT.

#include "framework/gdi_types.h"
#include "gui_controls/control_layer.h"

class CDC;

// What the layout asks of the client data form. Control ids are those of template 213; 6001 and 6002 are
// the two measured-value lists. Positions and sizes are in the form's client coordinates.
class ClientDataLayoutHost {
 public:
  virtual ~ClientDataLayoutHost() = default;

  // Computes the form's placement from the shell's rectangle (0x80000000 keeps a value, as
  // CDataFormDlg::ComputePlacement takes it), moves the form window there with the caption height added to
  // its height, and shows it.
  virtual void PlaceFormWindow(LONG left, LONG top, LONG width, LONG height) = 0;
  // The form's client width and height (W and H).
  virtual CSize ClientSize() = 0;
  // The height of the whole form window, caption included.
  virtual int WindowHeight() = 0;

  // Non-zero while the form shows a catering-group plan (key type F).
  virtual int IsCateringLayout() = 0;
  virtual int IsMeasuredValueMode() = 0;
  // Non-zero while list 6002, the selection list of the measured-value mode, is shown.
  virtual int IsSelectionListShown() = 0;
  // Non-zero while the session uses a calendar-week range (1305 and 1306 in use).
  virtual int IsWeekRange() = 0;
  // The form's initialising flag: no repaint is asked for while it is set.
  virtual int IsInitialising() = 0;
  // The setting "allow LP operator" (10170).
  virtual int IsLPOperatorAllowed() = 0;
  // The width of button 1300 minus 4, taken at initialisation.
  virtual int BmiWidth() = 0;

  // The form's controls: their sizes, visible state and moves. PaintForm moves controls from WM_PAINT, so
  // its moves ask for no repaint.
  virtual gui::ControlLayer& Controls() const = 0;
  // The control's size in the dialog template, before any placement.
  virtual CSize TemplateSize(int id) = 0;
  // The 3-D frame around a control (CDataFormDlg::DrawControlFrame); erase draws it in the form's grey.
  virtual void DrawControlFrame(CDC* dc, int id, int erase) = 0;
  // Invalidates the rectangle, or with null the whole form, and paints it.
  virtual void Repaint(const CRect* area) = 0;

  // The measured-value lists 6001 and 6002: their column widths and the height their rows need (rows times
  // the row height plus the heading).
  virtual int ListColumnCount(int list_id) = 0;
  virtual int ListColumnWidth(int list_id, int column) = 0;
  virtual void SetListColumnWidth(int list_id, int column, int width) = 0;
  virtual int ListNeededHeight(int list_id) = 0;
  virtual void SetListNeededHeight(int list_id, int height) = 0;
};

class ClientDataLayout {
 public:
  static constexpr int kKeepSize = gui::ControlLayer::kKeepSize;
  // PlaceFreeText's "keep" position: the text goes to its default place below the insurance group.
  static constexpr int kDefaultPosition = static_cast<int>(0x80000000u);
  // The value column of list 6001 and its width, half the label column.
  static constexpr int kValueColumn = 2;
  static constexpr int kValueColumnWidth = 55;

  explicit ClientDataLayout(ClientDataLayoutHost& host);

  // Places the form in the given rectangle and every control in it; repaints the form unless it initialises.
  void LayoutForm(LONG left, LONG top, LONG width, LONG height);
  // The rows of the name group alone, after a switch between the client and the catering-group layout.
  void LayoutNameBlock();
  // Places the client free text 1150; a row height or margin of 0 means 18 and 2.
  void PlaceFreeText(int x = kDefaultPosition, int y = kDefaultPosition, int margin = 0, int width = 240,
                     int row_height = 0);
  // Places both measured-value lists and buttons 1406 and 1407, and draws the area's frames.
  void PlaceMeasuredValueArea(CDC* dc);
  void DrawPersonalFrames(CDC* dc);
  void DrawDetailFrames(CDC* dc);
  void DrawCateringFrame(CDC* dc, int erase);
  // All frames, the buttons and the evaluation column; the form calls it on every WM_PAINT.
  void PaintForm(CDC* dc);

  // The shift S, the centring offset L and the columns' left edges X0 and X1 of the last LayoutForm.
  int Shift() const { return shift_; }
  int CentringOffset() const { return centring_; }
  int LeftColumn() const { return left_column_; }
  int RightColumn() const { return right_column_; }

  // Fixed measures.
  const int spacing_ = 8;
  const int margin_ = 2;
  const int row_height_ = 18;
  const int edit_width_ = 240;
  const int label_column_ = 110;
  const int label_width_ = 90;
  const int icon_column_ = 32;
  const int k_ = 4;
  int top_offset_ = 0;

  // Kept for the measured-value lists: the right column's edit column, the bottom of the other-information
  // rows, the area's origin, the evaluation box and the lists' last placements.
  int right_edit_column_ = -1;
  int other_info_bottom_ = -1;
  int area_origin_ = -1;
  CRect evaluation_box_{0, 0, 0, 0};
  CRect assigned_list_place_{0, 0, 0, 0};
  CRect unassigned_list_place_{0, 0, 0, 0};

 private:
  void ComputeColumns(int width);
  int CateringLayout() { return host_.IsCateringLayout(); }
  void Place(int id, int x, int y, int width, int height, bool show);
  void PlaceEvaluationColumn();

  ClientDataLayoutHost& host_;
  int shift_ = 0;
  int centring_ = 0;
  int left_column_ = 0;
  int right_column_ = 0;
};
