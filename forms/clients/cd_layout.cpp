/*
 * Lays out the client data form in two columns plus an evaluation column to their right, and draws
 * the frames around the controls. LayoutForm works out the columns from the client width and moves
 * most controls. PaintForm draws the frames and also places the measured value lists and the
 * evaluation column, so those move with painting and need the columns LayoutForm has stored.
 * Catering layout and measured value mode decide which blocks are shown and whether a frame is
 * drawn or erased. Many vertical offsets stand as plain numbers in both the placing and the
 * painting code and have to be changed together.
 */
#include "clients/cd_layout.h"

#include <algorithm>

#include "clients/cd_lists.h"
#include "clients/cd_radios.h"
#include "controls/data_form_dlg.h"
#include "forms_dialog_ids.h"
#include "gui/dc.h"
#include "gui/system_metrics.h"

namespace {

// The form's design width; a wider form centres its columns.
constexpr int kDesignWidth = 818;
// A left frame ends 408 past left_column_, while the right column starts 430 - spacing_ past it,
// so the gap between the two is 22 - spacing_.
constexpr int kFrameWidth = 408;
// The right column's offset of 430 plus this width gives the design width of 818; changing one of
// the three affects the others.
constexpr int kRightFrameWidth = 388;

}  // namespace

ClientDataLayout::ClientDataLayout(ClientDataLayoutHost& host) : host_(host) {}

// The shift moves both columns left, further when the LP operator is allowed, since the evaluation
// column is then in use. For a width of 1218 the centring is 200: with the LP operator
// right_column_ is -125 + 200 + 430 = 505, without it 568. A form narrower than the design width
// gets a centring of 0 instead of a negative one.
void ClientDataLayout::ComputeColumns(int width) {
  shift_ = host_.IsLPOperatorAllowed() ? -125 : -62;
  centring_ = std::max(0, (width - kDesignWidth) / 2);
  left_column_ = shift_ + centring_ + spacing_;
  right_column_ = shift_ + centring_ + 430;
}

// Moves the control in every case, but show only ever turns it on: false leaves the visibility as
// it is and does not hide. Controls that a mode does not use must therefore be hidden elsewhere,
// and a false here often just means that the form decides.
void ClientDataLayout::Place(int id, int x, int y, int width, int height, bool show) {
  host_.Controls().Move(id, x, y, width, height);
  if (show) host_.Controls().Show(id, true);
}

// The window is placed first because the client size read next depends on it, and the columns must
// be computed before x0 and x1 are taken from them. Visibility follows the modes as they are at
// the call, so a change of mode needs another call.
void ClientDataLayout::LayoutForm(LONG left, LONG top, LONG width, LONG height) {
  host_.PlaceFormWindow(left, top, width, height);
  top_offset_ = 12;
  const CSize client = host_.ClientSize();
  ComputeColumns(client.cx);
  // The edits of the right column start at x1 + 160; PlaceMeasuredValueArea lines the value column
  // of its list up with this position.
  right_edit_column_ = right_column_ + 160;
  other_info_bottom_ = 475;

  const int x0 = left_column_;
  const int x1 = right_column_;
  const int h = client.cy;
  const bool catering = CateringLayout();
  const bool measured = host_.IsMeasuredValueMode();
  const bool client_shown = !catering && !measured;
  // The diet form and protocol choice buttons keep their own size, so their measured heights set
  // where everything below them in the right column starts.
  const int h97 = host_.Controls().Size(IDC_CD_DIET_FORM).cy;
  const int w97 = host_.Controls().Size(IDC_CD_DIET_FORM).cx;
  const int h100 = host_.Controls().Size(IDC_CD_PROTOCOL_CHOICE).cy;
  const int row = row_height_;
  const int label = label_width_;
  const int edit = edit_width_;
  constexpr int keep = kKeepSize;

  // Name group.
  Place(IDC_CD_SEX_ICON, x0 + 6, 62, icon_column_, icon_column_, false);
  Place(IDC_CD_NAME_TITLE, x0 + 50, 30, label, row, false);
  LayoutNameBlock();

  // Address group of a client.
  Place(IDC_CD_ADDRESS_ICON, x0 + 8, 172, icon_column_, icon_column_, client_shown);
  Place(IDC_CD_ADDRESS_TITLE, x0 + 50, 134, label, row, client_shown);
  Place(IDC_CD_STREET_LABEL, x0 + 50, 156, label, row, client_shown);
  Place(IDC_CD_STREET, x0 + 160, 156, edit, row, client_shown);
  Place(IDC_CD_POSTCODE_LABEL, x0 + 50, 178, label, row, client_shown);
  Place(IDC_CD_POSTCODE, x0 + 160, 178, 48, row, client_shown);
  Place(IDC_CD_TOWN, x0 + 212, 178, 188, row, client_shown);
  const int address_rows[][3] = {{IDC_CD_TELEPHONE_LABEL, IDC_CD_TELEPHONE, 200},
                                 {IDC_CD_FAX_LABEL, IDC_CD_FAX, 222},
                                 {IDC_CD_MOBILE_LABEL, IDC_CD_MOBILE, 244},
                                 {IDC_CD_EMAIL_LABEL, IDC_CD_EMAIL, 266}};
  for (const auto& [label_id, edit_id, y] : address_rows) {
    Place(label_id, x0 + 50, y, label, row, client_shown);
    Place(edit_id, x0 + 160, y, edit, row, client_shown);
  }

  // Catering-group block of a plan.
  Place(IDC_CD_WEEK_LABEL, x0 + 50, 134, label_column_, row, catering);
  Place(IDC_CD_WEEK_FROM_LABEL, x0 + 50, 156, 50, row, false);
  Place(IDC_CD_WEEK_MODE, x0 + 50, 154, label, row, catering);
  // The second week field and its label are turned on only for a range; with a single week they
  // are still moved, so they are in place when a range is chosen.
  const bool week_range = catering && host_.IsWeekRange();
  Place(IDC_CD_WEEK_FROM, x0 + 160, 156, 45, row, catering);
  Place(IDC_CD_WEEK_TO_LABEL, x0 + 209, 156, 45, row, week_range);
  Place(IDC_CD_WEEK_TO, x0 + 262, 156, 45, row, week_range);
  Place(IDC_CD_SELECTION_PLAN_LABEL, x0 + 50, 224, 220, row, false);
  // The labels, values and choices of the four rows are addressed by adding i, so each of the
  // three id groups must stay consecutive. The rows lie 22 apart, at 248, 270, 292 and 314.
  for (int i = 0; i < 4; ++i) {
    Place(IDC_CD_SELECTION_1_LABEL + i, x0 + 50, 248 + 22 * i, 76, row, false);
    Place(IDC_CD_SELECTION_1_VALUE + i, x0 + 136, 248 + 22 * i, 190, row, false);
    Place(IDC_CD_SELECTION_1 + i, x0 + 328, 246 + 22 * i, 76, 22, false);
  }

  // Insurance group.
  Place(IDC_CD_INSURANCE_ICON, x0 + 8, 336, keep, keep, client_shown);
  Place(IDC_CD_INSURANCE_TITLE, x0 + 50, 306, label_column_, row, client_shown);
  const int insurance_rows[][3] = {{IDC_CD_OCCUPATION_LABEL, IDC_CD_OCCUPATION, 328},
                                   {IDC_CD_INSURANCE_NUMBER_LABEL, IDC_CD_INSURANCE_NUMBER, 350},
                                   {IDC_CD_INSURER_LABEL, IDC_CD_INSURER, 372}};
  for (const auto& [label_id, edit_id, y] : insurance_rows) {
    Place(label_id, x0 + 50, y, label, row, client_shown);
    Place(edit_id, x0 + 160, y, edit, row, client_shown);
  }

  // Other information: sex and birthday.
  Place(IDC_CD_OTHER_ICON, x0 + 8, 420, icon_column_, icon_column_, client_shown);
  Place(IDC_CD_OTHER_TITLE, x0 + 50, 408, 220, row, client_shown);
  Place(IDC_CD_SEX_LABEL, x0 + 50, 430, label, row, client_shown);
  Place(IDC_CD_FEMALE, x0 + 160, 428, 90, 20, client_shown);
  Place(IDC_CD_MALE, x0 + 260, 428, 90, 20, client_shown);
  Place(IDC_CD_CATERING_GROUP, x0 + 340, 428, 50, 20, false);
  Place(IDC_CD_BIRTHDAY_LABEL, x0 + 50, 456, label, row, false);
  // A plan has no birthday.
  Place(IDC_CD_BIRTHDAY, x0 + 158, 452, keep, keep, !measured && !catering);
  // An explicit position is passed, so PlaceFreeText does not request its own repaint; the repaint
  // at the end of this method covers it.
  PlaceFreeText(x0, 400, margin_, edit, row);

  // Session date and navigation.
  Place(IDC_CD_SESSION_DATE_LABEL, x1 + 50, 30, 50, row, false);
  Place(IDC_CD_SESSION_DATE, x1 + 102, 24, keep, keep, true);
  // Each button starts where the previous one ends, using its real width. The loop relies on the
  // ids from the previous to the next client button being consecutive and in display order.
  int nav_x = x1 + 307;
  for (int id = IDC_CD_PREVIOUS_CLIENT; id <= IDC_CD_NEXT_CLIENT; ++id) {
    Place(id, nav_x, 30, keep, keep, true);
    nav_x += host_.Controls().Size(id).cx;
  }

  // Measured values.
  Place(IDC_CD_MEASURES_ICON, x1 + 8, 122, icon_column_, icon_column_, false);
  Place(IDC_CD_MEASURES_TITLE, x1 + 50, 64, 220, row, false);
  Place(IDC_CD_AGE_LABEL, x1 + 50, 86, label, row, false);
  Place(IDC_CD_AGE, x1 + 160, 86, 55, row, !catering);
  Place(IDC_CD_AGE_UNIT, x1 + 221, 86, 55, row, false);
  // The closed height of the combo box follows its item height.
  Place(IDC_CD_AGE_GROUP, x1 + 158, 82, 120, 10, catering);
  Place(IDC_CD_HEIGHT_LABEL, x1 + 50, 108, label, row, true);
  Place(IDC_CD_HEIGHT, x1 + 160, 108, 55, row, true);
  Place(IDC_CD_HEIGHT_UNIT, x1 + 221, 108, 15, row, true);
  Place(IDC_CD_BMI, x1 + 280, 108, host_.BmiWidth(), 40, false);
  Place(IDC_CD_WEIGHT_LABEL, x1 + 50, 130, label, row, true);
  Place(IDC_CD_WEIGHT, x1 + 160, 130, 55, row, true);
  Place(IDC_CD_WEIGHT_UNIT, x1 + 221, 130, 17, row, true);
  Place(IDC_CD_BODY_FAT_LABEL, x1 + 50, 152, label, row, !catering);
  Place(IDC_CD_BODY_FAT, x1 + 160, 152, 55, row, !catering);
  Place(IDC_CD_BODY_FAT_UNIT, x1 + 221, 152, 17, row, !catering);
  Place(IDC_CD_MEASURED_VALUES, x1 + 278, 154, keep, keep, false);

  // Diet form, standard protocol, period, optimisation and the session's free text.
  Place(IDC_CD_DIET, x1 + 8, 194, 372 - w97, h97 - 16, false);
  Place(IDC_CD_DIET_FORM, x1 + 308, 186, keep, keep, false);
  // Tops of the protocol, session, optimisation and free text blocks. With h97 = 30 and h100 = 54
  // they are 224, 280, 349 and 395. DrawDetailFrames and PaintForm repeat these sums with their
  // own constants, so a block and its frame must be moved together.
  const int p = 194 + h97;
  const int z = 196 + h97 + h100;
  const int o = 265 + h97 + h100;
  const int f = 311 + h97 + h100;
  Place(IDC_CD_DIET_ICON, x1 + 8, p + 16, icon_column_, icon_column_, client_shown);
  Place(IDC_CD_PROTOCOL_CHOICE, x1 + 309, p - 1, 80, 54, client_shown);
  Place(IDC_CD_PROTOCOL_LABEL, x1 + 73, p + 4, 165, row, client_shown);
  Place(IDC_CD_PROTOCOL, x1 + 75, p + 27, 178, row, client_shown);
  Place(IDC_CD_SESSION_ICON, x1 + 8, z + 14, icon_column_, icon_column_, client_shown);
  Place(IDC_CD_PERIOD_LABEL, x1 + 73, z + 8, label_column_, row, client_shown);
  Place(IDC_CD_PERIOD, x1 + 75, z + 30, 55, row, client_shown);
  Place(IDC_CD_PERIOD_UNIT, x1 + 136, z + 30, 36, row, client_shown);
  Place(IDC_CD_PERSONS_LABEL, x1 + 201, z + 8, 165, row, catering);
  Place(IDC_CD_PERSONS, x1 + 203, z + 30, 55, row, catering && !measured);
  Place(IDC_CD_PERSONS_UNIT, x1 + 264, z + 30, label_column_, row, catering && !measured);
  Place(IDC_CD_OPTIMISATION_ICON, x1 + 8, o + 2, icon_column_, icon_column_, false);
  Place(IDC_CD_OPTIMISATION_LABEL, x1 + 71, o, label_column_, row, false);
  Place(IDC_CD_HAMMING, x1 + 197, o, label_column_, row, false);
  Place(IDC_CD_LEVEL_LOW, x1 + 75, o + 18, 80, 20, false);
  Place(IDC_CD_LEVEL_NORMAL, x1 + 171, o + 18, 80, 20, false);
  Place(IDC_CD_LEVEL_HIGH, x1 + 267, o + 18, 80, 20, false);
  // The text lies 8 inside the frame that PaintForm draws from f. With h = 700 and f = 395 it runs
  // from 403 to 668 and the frame ends at 676. On a short form the height stops at 36, which still
  // fits the frame's minimum of 49.
  Place(IDC_CD_SESSION_TEXT, x1 + 8, f + 8, 372, std::max(h - f - 40, 36), !measured);

  if (!host_.IsInitialising()) host_.Repaint(nullptr);
}

// Only the name row is shown for a catering group; salutation and first name are moved but not
// turned on. The wider edit ends at x0 + 128 + 272 = x0 + 400, the same right edge as the town
// field of a client. Needs left_column_ to be computed already.
void ClientDataLayout::LayoutNameBlock() {
  const int x0 = left_column_;
  const bool catering = CateringLayout();
  // A plan's name needs no title column: its edits start further left and are wider.
  const int label = catering ? 62 : label_width_;
  const int edit_x = x0 + (catering ? 128 : 160);
  const int edit = catering ? 272 : edit_width_;
  const int rows[][3] = {{IDC_CD_SALUTATION_LABEL, IDC_CD_SALUTATION, 52},
                         {IDC_CD_NAME_LABEL, IDC_CD_NAME, 74},
                         {IDC_CD_FIRST_NAME_LABEL, IDC_CD_FIRST_NAME, 96}};
  for (const auto& [label_id, edit_id, y] : rows) {
    const bool show = label_id == IDC_CD_NAME_LABEL || !catering;
    Place(label_id, x0 + 50, y, label, row_height_, show);
    Place(edit_id, edit_x, y, edit, row_height_, show);
  }
}

// A zero row height or margin stands for the layout's own value. The y passed in is the top of the
// block, not of the text: the text is pushed down from it by an amount that depends on the mode.
void ClientDataLayout::PlaceFreeText(int x, int y, int margin, int width, int row_height) {
  if (row_height == 0) row_height = row_height_;
  if (margin == 0) margin = margin_;
  // One default coordinate is enough to replace both, so a caller cannot combine an own x with the
  // default y.
  const bool default_position = x == kDefaultPosition || y == kDefaultPosition;
  // The default place is the layout's own: a place higher would cover the birthday row of a client.
  if (default_position) {
    x = left_column_;
    y = 400;
  }
  int height = 0;
  if (CateringLayout()) {
    height = 7 * row_height;
    y += spacing_ + margin + 4;
  } else {
    height = 3 * row_height;
    // Leaves room for the sex and birthday rows above the text. With margin 4, spacing_ 8 and rows
    // of 18, a y of 400 becomes 400 + 4 + 28 + 54 + 2 = 488. The product is formed before the
    // halving, so an odd spacing_ loses at most half a pixel.
    y += margin + spacing_ * 7 / 2 + 3 * row_height + 2;
  }
  // The row count is only a minimum: the text grows to end 32 above the client's bottom, 8 inside
  // the frame that PaintForm ends at h - 24. Starting at 488 in a client height of 700 it becomes
  // 180 high.
  height = std::max(height, static_cast<int>(host_.ClientSize().cy) - y - 32);
  const int text_width = width * 165 / 100;
  Place(IDC_CD_CLIENT_TEXT, x + 8, y, text_width, height, !host_.IsMeasuredValueMode());
  // Only a call with the default position repaints, and just the text with a border of 16 around
  // it, which takes in its frame. A caller with its own position has to see to the repaint.
  if (default_position) {
    const CRect around(x + 8 - 16, y - 16, x + 8 + text_width + 16, y + height + 16);
    host_.Repaint(&around);
  }
}

// Runs on every paint and in every mode: the lists and buttons are moved even when they are not in
// use, and none of them is shown here. Only the large frame and the frames of the lists depend on
// measured value mode.
void ClientDataLayout::PlaceMeasuredValueArea(CDC* dc) {
  const int x0 = left_column_;
  const int x1 = right_column_;
  const int top = 186;
  const int bottom = host_.WindowHeight() - 80;
  const bool measured = host_.IsMeasuredValueMode();
  // DrawFrame3D takes the right and bottom edges, unlike DrawFrame3DBySize, which takes a width
  // and a height. This frame spans both columns.
  if (measured) DrawFrame3D(dc, x0, top, x1 + kRightFrameWidth, bottom, FALSE);
  // A form too short for the area shows the lists without rows rather than with a negative height.
  const int max_height = std::max(0, bottom - top - 56);
  const int scroll_bars = 2 * GetSystemMetrics(SM_CXVSCROLL);
  const auto list_width = [&](int list_id) {
    int sum = 0;
    for (int column = 0; column < host_.ListColumnCount(list_id); ++column)
      sum += host_.ListColumnWidth(list_id, column);
    return sum + scroll_bars + 16;
  };

  // The value column must have its final width before list_width adds up the columns, or the list
  // would be placed with the old width.
  host_.SetListColumnWidth(kAssignedValuesListId, kValueColumn, kValueColumnWidth);
  // The value column lines up with the edit column of the right column; 32 is the row-heading column.
  const int leading = host_.ListColumnWidth(kAssignedValuesListId, 0) + host_.ListColumnWidth(kAssignedValuesListId, 1);
  const int assigned_height = std::min(host_.ListNeededHeight(kAssignedValuesListId), max_height);
  host_.SetListNeededHeight(kAssignedValuesListId, assigned_height);
  assigned_list_place_ = CRect(0, 0, list_width(kAssignedValuesListId), assigned_height);
  // Subtracting the columns before the value column and the row heading puts the value column on
  // the edits. With right_edit_column_ = 728 and leading = 210 the list starts at 486, and 486 +
  // 32 + 210 is 728 again.
  assigned_list_place_.OffsetRect(right_edit_column_ - leading - 32, top + 8);
  Place(kAssignedValuesListId, assigned_list_place_.left, assigned_list_place_.top, assigned_list_place_.Width(),
        assigned_height, false);

  const int unassigned_height = std::min(host_.ListNeededHeight(kFreeCategoriesListId), max_height);
  unassigned_list_place_ = CRect(0, 0, list_width(kFreeCategoriesListId), unassigned_height);
  unassigned_list_place_.OffsetRect(x0 + 8, top + 8);
  Place(kFreeCategoriesListId, unassigned_list_place_.left, unassigned_list_place_.top, unassigned_list_place_.Width(),
        unassigned_height, false);

  if (measured) host_.DrawControlFrame(dc, kAssignedValuesListId, 0);
  // The last argument erases the frame when it is 1. Outside measured value mode, or while the
  // selection list is closed, this takes away a frame left from before.
  host_.DrawControlFrame(dc, kFreeCategoriesListId, measured && host_.IsSelectionListShown() ? 0 : 1);

  // Both buttons stand 8 above the area, in one row whose top comes from the first button's
  // height: a height of 24 gives 186 - 8 - 24 = 154.
  const CSize select = host_.Controls().Size(IDC_CD_CHOOSE_VALUES);
  const int buttons_y = top - 8 - select.cy;
  Place(IDC_CD_CHOOSE_VALUES, x0 + 8, buttons_y, kKeepSize, kKeepSize, false);
  Place(IDC_CD_EDIT_VALUES, x0 + 8 + select.cx + 8, buttons_y, kKeepSize, kKeepSize, false);
}

void ClientDataLayout::DrawCateringFrame(CDC* dc, int erase) {
  DrawFrame3DBySize(dc, left_column_, 128, kFrameWidth, 226, erase);
}

// The catering frame covers 128 to 354 and overlaps the address frame (128 to 292) and the
// insurance frame (300 to 398). The frames of the mode not in use are therefore erased before
// those of the current one are drawn; the other way round, erasing would cut into fresh frames.
void ClientDataLayout::DrawPersonalFrames(CDC* dc) {
  const int x0 = left_column_;
  const bool catering = CateringLayout();
  const bool measured = host_.IsMeasuredValueMode();
  const bool week_range = host_.IsWeekRange();
  if (!catering) {
    host_.DrawControlFrame(dc, IDC_CD_AGE, 1);
    DrawCateringFrame(dc, 1);
  }
  if (!measured) {
    // catering serves as the erase argument here and for the client's edits below: the frames are
    // drawn for a client and removed for a catering group.
    DrawFrame3DBySize(dc, x0, 128, kFrameWidth, 164, catering);
    DrawFrame3DBySize(dc, x0, 300, kFrameWidth, 98, catering);
  }
  if (catering) DrawCateringFrame(dc, 0);

  host_.DrawControlFrame(dc, IDC_CD_SALUTATION, 0);
  host_.DrawControlFrame(dc, IDC_CD_FIRST_NAME, 0);
  // Called at two points for the same reason as the frames: with 1 before the client's edits get
  // their frames, with 0 after those have been erased.
  const auto catering_edits = [&](int erase) {
    host_.DrawControlFrame(dc, IDC_CD_PERSONS, erase);
    host_.DrawControlFrame(dc, IDC_CD_WEEK_FROM, erase);
    if (week_range) host_.DrawControlFrame(dc, IDC_CD_WEEK_TO, erase);
  };
  if (!catering) catering_edits(1);
  if (!measured) {
    for (int id : {IDC_CD_STREET, IDC_CD_POSTCODE, IDC_CD_TOWN, IDC_CD_TELEPHONE, IDC_CD_FAX, IDC_CD_MOBILE,
                   IDC_CD_EMAIL, IDC_CD_OCCUPATION, IDC_CD_INSURER, IDC_CD_INSURANCE_NUMBER})
      host_.DrawControlFrame(dc, id, catering);
  }
  if (!catering) host_.DrawControlFrame(dc, IDC_CD_AGE, 0);
  host_.DrawControlFrame(dc, IDC_CD_BODY_FAT, catering);
  if (catering) catering_edits(0);
}

// The tops follow the sums in LayoutForm: the protocol frame starts at p - 1, the session frame at
// z + 4 and the optimisation frame at o - 7. PaintForm calls this only outside measured value
// mode, where erase is 0 and the frames are drawn.
void ClientDataLayout::DrawDetailFrames(CDC* dc) {
  const int x1 = right_column_;
  const int erase = host_.IsMeasuredValueMode() ? 1 : 0;
  const int h97 = host_.Controls().Size(IDC_CD_DIET_FORM).cy;
  const int w97 = host_.Controls().Size(IDC_CD_DIET_FORM).cx;
  const int h100 = host_.Controls().Size(IDC_CD_PROTOCOL_CHOICE).cy;
  DrawFrame3DBySize(dc, x1, 186, kRightFrameWidth - w97 - 1, h97, erase);
  DrawFrame3DBySize(dc, x1, 193 + h97, 308, 55, erase);
  DrawFrame3DBySize(dc, x1, 200 + h97 + h100, kRightFrameWidth, 52, erase);
  DrawFrame3DBySize(dc, x1, 258 + h97 + h100, kRightFrameWidth, 48, erase);
  for (int id : {IDC_CD_DIET, IDC_CD_PROTOCOL, IDC_CD_PERIOD}) host_.DrawControlFrame(dc, id, erase);
  if (CateringLayout()) host_.DrawControlFrame(dc, IDC_CD_PERSONS, erase);
}

// Frames common to all modes come first, then those that depend on the mode. Besides drawing, it
// moves controls through PlaceMeasuredValueArea and PlaceEvaluationColumn, so it changes the
// form's state and is more than a pure paint routine.
void ClientDataLayout::PaintForm(CDC* dc) {
  const int x0 = left_column_;
  const int x1 = right_column_;
  const int h = host_.ClientSize().cy;
  const bool measured = host_.IsMeasuredValueMode();
  // Must equal f in LayoutForm, or the session text would no longer sit inside its frame.
  const int f = 311 + host_.Controls().Size(IDC_CD_DIET_FORM).cy + host_.Controls().Size(IDC_CD_PROTOCOL_CHOICE).cy;
  const int session_text_height = std::max(h - f - 24, 49);

  DrawFrame3DBySize(dc, x0, 20, kFrameWidth, 102, FALSE);
  DrawFrame3DBySize(dc, x1, 20, kRightFrameWidth, 34, FALSE);
  DrawFrame3DBySize(dc, x1, 60, kRightFrameWidth, 118, FALSE);
  if (!measured) {
    DrawFrame3D(dc, x0, 404, x0 + kFrameWidth, std::max(h - 24, 547), FALSE);
    DrawFrame3DBySize(dc, x1, f, kRightFrameWidth, session_text_height, FALSE);
    host_.DrawControlFrame(dc, IDC_CD_SESSION_TEXT, 0);
    host_.DrawControlFrame(dc, IDC_CD_CLIENT_TEXT, 0);
  }
  for (int id : {IDC_CD_SALUTATION, IDC_CD_FIRST_NAME, IDC_CD_HEIGHT, IDC_CD_NAME, IDC_CD_WEIGHT, IDC_CD_BMI})
    host_.DrawControlFrame(dc, id, 0);
  DrawPersonalFrames(dc);
  PlaceMeasuredValueArea(dc);
  if (!measured) DrawDetailFrames(dc);

  area_origin_ = x0;
  // Stored whether or not the outline is drawn. Unless the session frame is at its minimum height,
  // the bottom works out as f + (h - f - 24) + 8 = h - 16, level with the outline around the two
  // main columns; the gap between the outlines is 16.
  evaluation_box_ = CRect(x1 + 412, 12, x1 + 674, f + session_text_height + 8);
  if (host_.IsLPOperatorAllowed()) {
    const auto outline = [dc](int left, int top, int right, int bottom) {
      dc->MoveTo(left, top);
      dc->LineTo(right, top);
      dc->LineTo(right, bottom);
      dc->LineTo(left, bottom);
      dc->LineTo(left, top);
    };
    outline(x0 - 8, 12, x1 + 396, h - 16);
    outline(evaluation_box_.left, evaluation_box_.top, evaluation_box_.right, evaluation_box_.bottom);
  }
  PlaceEvaluationColumn();
}

// The curve group is stacked downwards from the buttons at the top, the operator group from a
// start computed back from the bottom edge. The column begins 8 inside evaluation_box_. Heights
// are read from the controls, so larger ones push those below them down.
void ClientDataLayout::PlaceEvaluationColumn() {
  const int e = right_column_ + 420;
  const int h = host_.ClientSize().cy;
  const bool catering = CateringLayout();
  const bool measured = host_.IsMeasuredValueMode();
  const bool lp_operator = host_.IsLPOperatorAllowed();
  const auto height = [this](int id) { return static_cast<int>(host_.Controls().Size(id).cy); };
  const auto width = [this](int id) { return static_cast<int>(host_.Controls().Size(id).cx); };
  // Half a spacing unit between a control and the one placed below it.
  const auto below = [&](int id, int y) { return y + height(id) + spacing_ / 2; };
  constexpr int keep = kKeepSize;

  const bool buttons_shown = !catering && !measured;
  Place(IDC_CD_UNDO, e, 28, keep, keep, buttons_shown);
  // Right-aligned with the Word button below, so the two buttons span its width.
  Place(IDC_CD_REDO, e + width(IDC_CD_WORD) - width(IDC_CD_REDO), 28, keep, keep, buttons_shown);
  if (!catering) Place(IDC_CD_WORD, e, 36 + height(IDC_CD_WORD), keep, keep, buttons_shown);
  // Place would turn the note on, so it is called only while the note is already visible.
  if (host_.Controls().IsVisible(IDC_CD_UNDO_INFO))
    Place(IDC_CD_UNDO_INFO, e, 44 + 2 * height(IDC_CD_WORD), keep, keep, !catering);

  // Without the LP operator the form hides the radios and parameter rows; the group boxes keep their
  // places in the column, as they have with it.
  const bool column_shown = !catering && lp_operator;
  {
    // The height of the undo note counts even while it is hidden, so the curves do not jump when
    // it appears. With a Word button of 24 and a note of 16 the first curve starts at 52 + 48 + 16
    // = 116.
    const int r = 52 + 2 * height(IDC_CD_WORD) + height(IDC_CD_UNDO_INFO);
    // The reductions start from the template's size, not the current one; otherwise the box would
    // shrink by 2 and 25 on every paint. The operator box below is handled the same way.
    const CSize curve_box = host_.TemplateSize(IDC_CD_CURVE_BOX);
    Place(IDC_CD_CURVE_BOX, e - 2, r - 2 - height(IDC_CD_CURVE_STANDARD), curve_box.cx - 2, curve_box.cy - 25,
          !catering);
    int y = r;
    // The curves stand in one column above the slopes; "other" follows them.
    for (int id : std::span(kCurveRadios).first(5)) {
      Place(id, e, y, keep, keep, column_shown);
      y = below(id, y);
    }
    const int q = y;
    const int slope_row = height(IDC_CD_INITIAL_SLOPE);
    Place(IDC_CD_INITIAL_SLOPE_LABEL, e + 20, q, keep, keep, column_shown);
    Place(IDC_CD_END_SLOPE_LABEL, e + 20, q + slope_row, keep, keep, column_shown);
    Place(IDC_CD_INITIAL_SLOPE, e + 138, q - 4, keep, keep, column_shown);
    Place(IDC_CD_END_SLOPE, e + 138, q + slope_row - 4, keep, keep, column_shown);
    Place(IDC_CD_CURVE_OTHER, e, q + 4 + 2 * slope_row, keep, keep, column_shown);
  }

  // The operator group hangs from the form's bottom edge.
  const int lh = std::max(height(IDC_CD_LP_LABEL), height(IDC_CD_SW3_LABEL));
  // Reserves the height of the group above the bottom edge. With h = 700, a Word button of 24 and
  // all other heights 16, t is 700 - 96 - 32 - 24 - 80 = 468. With spacing_ 8 the six radios then
  // end at u = 588, SW3 stands at 614, its label at 638 and the last radio at 658, ending at 674.
  const int t = h - 96 - 2 * lh - height(IDC_CD_WORD) - height(IDC_CD_OPERATOR_HARMONIC_MINIMUM) -
                height(IDC_CD_OPERATOR_HARMONIC) - height(IDC_CD_OPERATOR_MINIMUM) -
                height(IDC_CD_OPERATOR_GEOMETRIC_MEAN) - height(IDC_CD_OPERATOR_LP);
  const CSize operator_box = host_.TemplateSize(IDC_CD_OPERATOR_BOX);
  Place(IDC_CD_OPERATOR_BOX, e - 4, t - 4 - height(IDC_CD_OPERATOR_STANDARD), operator_box.cx - 2, operator_box.cy - 72,
        true);
  int y = t;
  // The operators down to LP stand in one column; SW3 and "other" follow the LP parameter.
  for (int id : std::span(kOperatorRadios).first(6)) {
    Place(id, e, y, keep, keep, column_shown);
    y = below(id, y);
  }
  const int u = y;
  Place(IDC_CD_LP_LABEL, e + 20, u, keep, keep, column_shown);
  // Right-aligned so that the sign ends exactly where the LP edit begins, whatever the sign's
  // width.
  Place(IDC_CD_LP_SIGN, e + 138 - width(IDC_CD_LP_SIGN), u - 5, keep, keep, column_shown);
  Place(IDC_CD_LP, e + 138, u - 4, keep, keep, column_shown);
  const int y4225 = u + lh + 10;
  Place(IDC_CD_OPERATOR_SW3, e, y4225, keep, keep, lp_operator);
  const int v = y4225 + lh + 8;
  Place(IDC_CD_SW3_LABEL, e + 20, v, keep, keep, lp_operator);
  Place(IDC_CD_SW3_SIGN, e + 138 - width(IDC_CD_LP_SIGN), v - 5, keep, keep, column_shown);
  Place(IDC_CD_SW3, e + 138, v - 4, keep, keep, column_shown);
  Place(IDC_CD_OPERATOR_OTHER, e, v + 4 + height(IDC_CD_OPERATOR_SW3), keep, keep, column_shown);
}
