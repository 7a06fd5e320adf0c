#pragma once
// The nutrient relation's dialog (template 132): a pie of fat (yellow), protein (red) and carbohydrate
// (green) whose three borders are dragged with the mouse. Every move rescales the profile through the
// calculator and rewrites the three texts, so the profile follows the pie while the dialog is open. The
// calculator and the record are the caller's; the caller stores the record after IDOK.

#include <memory>

#include "framework/gdi_types.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui_controls/dialog.h"
#include "gui_display/cursor.h"
#include "modules/pool/relation.h"
#include "pool_dialog_ids.h"

class CKDRelationDlg : public CDialog {
 public:
  static constexpr int kTemplate = IDD_RELATION;
  // The controls, as the template names them.
  static constexpr int kFatText = IDC_RELATION_FAT;
  static constexpr int kCarbohydrateText = IDC_RELATION_CARBOHYDRATE;
  static constexpr int kProteinText = IDC_RELATION_PROTEIN;
  static constexpr int kPieFrame = IDC_RELATION_PIE;
  static constexpr int kHelpText = IDC_RELATION_HELP;
  static constexpr UINT kBorderCursor = 133, kDragCursor = 136;
  // Which border is dragged.
  enum Drag { kNone = 0, kStart = 1, kFatProtein = 2, kProteinCarbohydrate = 3 };

  explicit CKDRelationDlg(CWnd* parent);
  ~CKDRelationDlg() override;

  void SetCalculator(CKDRelationCalc* calculator) { calculator_ = calculator; }
  void SetRelation(CKDRelation* relation) { relation_ = relation; }

  // The pie area in client coordinates, and the drag's state, for a caller that drives the mouse.
  const CRect& PieArea() const { return pie_area_; }
  int DragState() const { return drag_; }
  HCURSOR CursorInEffect() const { return cursor_.InEffect(); }

  BOOL OnInitDialog() override;
  void OnPaint() override;
  void OnDestroy() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  BOOL OnSetCursor(HWND window, UINT hit_test, UINT message) override;

  // Draws the pie into the bitmap, shows it, and applies the record to the profile with new texts.
  void Draw();

 private:
  // The point in pie coordinates, and whether it lies in the pie area at all.
  PiePoint PointOf(CPoint point, bool* inside) const;
  // The border (1 start, 2, 3) a point of the ring is near, 0 for none.
  int BorderNear(const PiePoint& point) const;
  double Border(int which) const;

  CKDRelationCalc* calculator_ = nullptr;
  CKDRelation* relation_ = nullptr;
  std::unique_ptr<CDC> memory_;
  std::unique_ptr<CBitmap> bitmap_;
  CBitmap* previous_bitmap_ = nullptr;
  CRect pie_area_;
  HCURSOR border_cursor_ = nullptr;
  HCURSOR drag_cursor_ = nullptr;
  gui::CapturingCursor cursor_;
  int drag_ = kNone;
  bool skip_next_move_ = false;
  bool pushed_ = false;
};
