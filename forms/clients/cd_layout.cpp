#include "clients/cd_layout.h"

#include <algorithm>

#include "controls/data_form_dlg.h"
#include "gui/dc.h"
#include "gui/system_metrics.h"

namespace {

constexpr int kAssignedList = 6001;
constexpr int kUnassignedList = 6002;
// The form's design width; a wider form centres its columns.
constexpr int kDesignWidth = 818;
constexpr int kFrameWidth = 408;
constexpr int kRightFrameWidth = 388;

constexpr int kOperatorRadios[] = {4223, 4219, 4220, 4222, 4224, 4221};
constexpr int kCurveRadios[] = {4227, 4228, 4229, 4230, 4231};

}  // namespace

ClientDataLayout::ClientDataLayout(ClientDataLayoutHost& host) : host_(host) {}

void ClientDataLayout::ComputeColumns(int width) {
  shift_ = host_.IsLPOperatorAllowed() ? -125 : -62;
  centring_ = std::max(0, (width - kDesignWidth) / 2);
  left_column_ = shift_ + centring_ + spacing_;
  right_column_ = shift_ + centring_ + 430;
}

void ClientDataLayout::Place(int id, int x, int y, int width, int height, bool show) {
  host_.MoveControl(id, x, y, width, height, show ? 1 : 0);
}

void ClientDataLayout::LayoutForm(LONG left, LONG top, LONG width, LONG height) {
  host_.PlaceFormWindow(left, top, width, height);
  top_offset_ = 12;
  const CSize client = host_.ClientSize();
  ComputeColumns(client.cx);
  right_edit_column_ = right_column_ + 160;
  other_info_bottom_ = 475;

  const int x0 = left_column_;
  const int x1 = right_column_;
  const int h = client.cy;
  const bool catering = CateringLayout();
  const bool measured = host_.IsMeasuredValueMode();
  const bool client_shown = !catering && !measured;
  const int h97 = host_.ControlSize(1097).cy;
  const int w97 = host_.ControlSize(1097).cx;
  const int h100 = host_.ControlSize(1100).cy;
  const int row = row_height_;
  const int label = label_width_;
  const int edit = edit_width_;
  constexpr int keep = kKeepSize;

  // Name group.
  Place(1134, x0 + 6, 62, icon_column_, icon_column_, false);
  Place(1105, x0 + 50, 30, label, row, false);
  LayoutNameBlock();

  // Address group of a client.
  Place(1135, x0 + 8, 172, icon_column_, icon_column_, client_shown);
  Place(1109, x0 + 50, 134, label, row, client_shown);
  Place(1110, x0 + 50, 156, label, row, client_shown);
  Place(1082, x0 + 160, 156, edit, row, client_shown);
  Place(1111, x0 + 50, 178, label, row, client_shown);
  Place(1083, x0 + 160, 178, 48, row, client_shown);
  Place(1084, x0 + 212, 178, 188, row, client_shown);
  const int address_rows[][3] = {{1113, 1085, 200}, {1392, 1393, 222}, {1390, 1389, 244}, {1132, 1131, 266}};
  for (const auto& [label_id, edit_id, y] : address_rows) {
    Place(label_id, x0 + 50, y, label, row, client_shown);
    Place(edit_id, x0 + 160, y, edit, row, client_shown);
  }

  // Catering-group block of a plan.
  Place(1302, x0 + 50, 134, label_column_, row, catering);
  Place(1303, x0 + 50, 156, 50, row, false);
  Place(1307, x0 + 50, 154, label, row, catering);
  const bool week_range = catering && host_.IsWeekRange();
  Place(1304, x0 + 160, 156, 45, row, catering);
  Place(1305, x0 + 209, 156, 45, row, week_range);
  Place(1306, x0 + 262, 156, 45, row, week_range);
  Place(1308, x0 + 50, 224, 220, row, false);
  for (int i = 0; i < 4; ++i) {
    Place(1309 + i, x0 + 50, 248 + 22 * i, 76, row, false);
    Place(1313 + i, x0 + 136, 248 + 22 * i, 190, row, false);
    Place(1151 + i, x0 + 328, 246 + 22 * i, 76, 22, false);
  }

  // Insurance group.
  Place(1149, x0 + 8, 336, keep, keep, client_shown);
  Place(1114, x0 + 50, 306, label_column_, row, client_shown);
  const int insurance_rows[][3] = {{1115, 1086, 328}, {1116, 1087, 350}, {1117, 1088, 372}};
  for (const auto& [label_id, edit_id, y] : insurance_rows) {
    Place(label_id, x0 + 50, y, label, row, client_shown);
    Place(edit_id, x0 + 160, y, edit, row, client_shown);
  }

  // Other information: sex and birthday.
  Place(1136, x0 + 8, 420, icon_column_, icon_column_, client_shown);
  Place(1118, x0 + 50, 408, 220, row, client_shown);
  Place(1119, x0 + 50, 430, label, row, client_shown);
  Place(1093, x0 + 160, 428, 90, 20, client_shown);
  Place(1094, x0 + 260, 428, 90, 20, client_shown);
  Place(1095, x0 + 340, 428, 50, 20, false);
  Place(1142, x0 + 50, 456, label, row, false);
  // A plan has no birthday.
  Place(1385, x0 + 158, 452, keep, keep, !measured && !catering);
  PlaceFreeText(x0, 400, margin_, edit, row);

  // Session date and navigation.
  Place(1143, x1 + 50, 30, 50, row, false);
  Place(1386, x1 + 102, 24, keep, keep, true);
  int nav_x = x1 + 307;
  for (int id = 1269; id <= 1272; ++id) {
    Place(id, nav_x, 30, keep, keep, true);
    nav_x += host_.ControlSize(id).cx;
  }

  // Measured values.
  Place(1139, x1 + 8, 122, icon_column_, icon_column_, false);
  Place(1145, x1 + 50, 64, 220, row, false);
  Place(1120, x1 + 50, 86, label, row, false);
  Place(1089, x1 + 160, 86, 55, row, !catering);
  Place(1124, x1 + 221, 86, 55, row, false);
  // The closed height of the combo box follows its item height.
  Place(1301, x1 + 158, 82, 120, 10, catering);
  Place(1122, x1 + 50, 108, label, row, true);
  Place(1090, x1 + 160, 108, 55, row, true);
  Place(1125, x1 + 221, 108, 15, row, true);
  Place(1092, x1 + 280, 108, host_.BmiWidth(), 40, false);
  Place(1123, x1 + 50, 130, label, row, true);
  Place(1091, x1 + 160, 130, 55, row, true);
  Place(1126, x1 + 221, 130, 17, row, true);
  Place(1146, x1 + 50, 152, label, row, !catering);
  Place(1147, x1 + 160, 152, 55, row, !catering);
  Place(1148, x1 + 221, 152, 17, row, !catering);
  Place(1300, x1 + 278, 154, keep, keep, false);

  // Diet form, standard protocol, period, optimisation and the session's free text.
  Place(1096, x1 + 8, 194, 372 - w97, h97 - 16, false);
  Place(1097, x1 + 308, 186, keep, keep, false);
  const int p = 194 + h97;
  const int z = 196 + h97 + h100;
  const int o = 265 + h97 + h100;
  const int f = 311 + h97 + h100;
  Place(1137, x1 + 8, p + 16, icon_column_, icon_column_, client_shown);
  Place(1100, x1 + 309, p - 1, 80, 54, client_shown);
  Place(1127, x1 + 73, p + 4, 165, row, client_shown);
  Place(1099, x1 + 75, p + 27, 178, row, client_shown);
  Place(1140, x1 + 8, z + 14, icon_column_, icon_column_, client_shown);
  Place(1129, x1 + 73, z + 8, label_column_, row, client_shown);
  Place(1104, x1 + 75, z + 30, 55, row, client_shown);
  Place(1130, x1 + 136, z + 30, 36, row, client_shown);
  Place(1133, x1 + 201, z + 8, 165, row, catering);
  Place(1121, x1 + 203, z + 30, 55, row, catering && !measured);
  Place(1040, x1 + 264, z + 30, label_column_, row, catering && !measured);
  Place(1138, x1 + 8, o + 2, icon_column_, icon_column_, false);
  Place(1128, x1 + 71, o, label_column_, row, false);
  Place(1155, x1 + 197, o, label_column_, row, false);
  Place(1101, x1 + 75, o + 18, 80, 20, false);
  Place(1102, x1 + 171, o + 18, 80, 20, false);
  Place(1103, x1 + 267, o + 18, 80, 20, false);
  Place(1098, x1 + 8, f + 8, 372, std::max(h - f - 40, 36), !measured);

  if (!host_.IsInitialising()) host_.Repaint(nullptr);
}

void ClientDataLayout::LayoutNameBlock() {
  const int x0 = left_column_;
  const bool catering = CateringLayout();
  // A plan's name needs no title column: its edits start further left and are wider.
  const int label = catering ? 62 : label_width_;
  const int edit_x = x0 + (catering ? 128 : 160);
  const int edit = catering ? 272 : edit_width_;
  const int rows[][3] = {{1106, 1079, 52}, {1107, 1080, 74}, {1108, 1081, 96}};
  for (const auto& [label_id, edit_id, y] : rows) {
    const bool show = label_id == 1107 || !catering;
    Place(label_id, x0 + 50, y, label, row_height_, show);
    Place(edit_id, edit_x, y, edit, row_height_, show);
  }
}

void ClientDataLayout::PlaceFreeText(int x, int y, int margin, int width, int row_height) {
  if (row_height == 0) row_height = row_height_;
  if (margin == 0) margin = margin_;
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
    y += margin + spacing_ * 7 / 2 + 3 * row_height + 2;
  }
  height = std::max(height, static_cast<int>(host_.ClientSize().cy) - y - 32);
  const int text_width = width * 165 / 100;
  Place(1150, x + 8, y, text_width, height, !host_.IsMeasuredValueMode());
  if (default_position) {
    const CRect around(x + 8 - 16, y - 16, x + 8 + text_width + 16, y + height + 16);
    host_.Repaint(&around);
  }
}

void ClientDataLayout::PlaceMeasuredValueArea(CDC* dc) {
  const int x0 = left_column_;
  const int x1 = right_column_;
  const int top = 186;
  const int bottom = host_.WindowHeight() - 80;
  const bool measured = host_.IsMeasuredValueMode();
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

  host_.SetListColumnWidth(kAssignedList, kValueColumn, kValueColumnWidth);
  // The value column lines up with the edit column of the right column; 32 is the row-heading column.
  const int leading = host_.ListColumnWidth(kAssignedList, 0) + host_.ListColumnWidth(kAssignedList, 1);
  const int assigned_height = std::min(host_.ListNeededHeight(kAssignedList), max_height);
  host_.SetListNeededHeight(kAssignedList, assigned_height);
  assigned_list_place_ = CRect(0, 0, list_width(kAssignedList), assigned_height);
  assigned_list_place_.OffsetRect(right_edit_column_ - leading - 32, top + 8);
  Place(kAssignedList, assigned_list_place_.left, assigned_list_place_.top, assigned_list_place_.Width(),
        assigned_height, false);

  const int unassigned_height = std::min(host_.ListNeededHeight(kUnassignedList), max_height);
  unassigned_list_place_ = CRect(0, 0, list_width(kUnassignedList), unassigned_height);
  unassigned_list_place_.OffsetRect(x0 + 8, top + 8);
  Place(kUnassignedList, unassigned_list_place_.left, unassigned_list_place_.top, unassigned_list_place_.Width(),
        unassigned_height, false);

  if (measured) host_.DrawControlFrame(dc, kAssignedList, 0);
  host_.DrawControlFrame(dc, kUnassignedList, measured && host_.IsSelectionListShown() ? 0 : 1);

  const CSize select = host_.ControlSize(1406);
  const int buttons_y = top - 8 - select.cy;
  Place(1406, x0 + 8, buttons_y, kKeepSize, kKeepSize, false);
  Place(1407, x0 + 8 + select.cx + 8, buttons_y, kKeepSize, kKeepSize, false);
}

void ClientDataLayout::DrawCateringFrame(CDC* dc, int erase) {
  DrawFrame3DBySize(dc, left_column_, 128, kFrameWidth, 226, erase);
}

void ClientDataLayout::DrawPersonalFrames(CDC* dc) {
  const int x0 = left_column_;
  const bool catering = CateringLayout();
  const bool measured = host_.IsMeasuredValueMode();
  const bool week_range = host_.IsWeekRange();
  if (!catering) {
    host_.DrawControlFrame(dc, 1089, 1);
    DrawCateringFrame(dc, 1);
  }
  if (!measured) {
    DrawFrame3DBySize(dc, x0, 128, kFrameWidth, 164, catering);
    DrawFrame3DBySize(dc, x0, 300, kFrameWidth, 98, catering);
  }
  if (catering) DrawCateringFrame(dc, 0);

  host_.DrawControlFrame(dc, 1079, 0);
  host_.DrawControlFrame(dc, 1081, 0);
  const auto catering_edits = [&](int erase) {
    host_.DrawControlFrame(dc, 1121, erase);
    host_.DrawControlFrame(dc, 1304, erase);
    if (week_range) host_.DrawControlFrame(dc, 1306, erase);
  };
  if (!catering) catering_edits(1);
  if (!measured) {
    for (int id : {1082, 1083, 1084, 1085, 1393, 1389, 1131, 1086, 1088, 1087})
      host_.DrawControlFrame(dc, id, catering);
  }
  if (!catering) host_.DrawControlFrame(dc, 1089, 0);
  host_.DrawControlFrame(dc, 1147, catering);
  if (catering) catering_edits(0);
}

void ClientDataLayout::DrawDetailFrames(CDC* dc) {
  const int x1 = right_column_;
  const int erase = host_.IsMeasuredValueMode() ? 1 : 0;
  const int h97 = host_.ControlSize(1097).cy;
  const int w97 = host_.ControlSize(1097).cx;
  const int h100 = host_.ControlSize(1100).cy;
  DrawFrame3DBySize(dc, x1, 186, kRightFrameWidth - w97 - 1, h97, erase);
  DrawFrame3DBySize(dc, x1, 193 + h97, 308, 55, erase);
  DrawFrame3DBySize(dc, x1, 200 + h97 + h100, kRightFrameWidth, 52, erase);
  DrawFrame3DBySize(dc, x1, 258 + h97 + h100, kRightFrameWidth, 48, erase);
  for (int id : {1096, 1099, 1104}) host_.DrawControlFrame(dc, id, erase);
  if (CateringLayout()) host_.DrawControlFrame(dc, 1121, erase);
}

void ClientDataLayout::PaintForm(CDC* dc) {
  const int x0 = left_column_;
  const int x1 = right_column_;
  const int h = host_.ClientSize().cy;
  const bool measured = host_.IsMeasuredValueMode();
  const int f = 311 + host_.ControlSize(1097).cy + host_.ControlSize(1100).cy;
  const int session_text_height = std::max(h - f - 24, 49);

  DrawFrame3DBySize(dc, x0, 20, kFrameWidth, 102, FALSE);
  DrawFrame3DBySize(dc, x1, 20, kRightFrameWidth, 34, FALSE);
  DrawFrame3DBySize(dc, x1, 60, kRightFrameWidth, 118, FALSE);
  if (!measured) {
    DrawFrame3D(dc, x0, 404, x0 + kFrameWidth, std::max(h - 24, 547), FALSE);
    DrawFrame3DBySize(dc, x1, f, kRightFrameWidth, session_text_height, FALSE);
    host_.DrawControlFrame(dc, 1098, 0);
    host_.DrawControlFrame(dc, 1150, 0);
  }
  for (int id : {1079, 1081, 1090, 1080, 1091, 1092}) host_.DrawControlFrame(dc, id, 0);
  DrawPersonalFrames(dc);
  PlaceMeasuredValueArea(dc);
  if (!measured) DrawDetailFrames(dc);

  area_origin_ = x0;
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

void ClientDataLayout::PlaceEvaluationColumn() {
  const int e = right_column_ + 420;
  const int h = host_.ClientSize().cy;
  const bool catering = CateringLayout();
  const bool measured = host_.IsMeasuredValueMode();
  const bool lp_operator = host_.IsLPOperatorAllowed();
  const auto height = [this](int id) { return static_cast<int>(host_.ControlSize(id).cy); };
  const auto width = [this](int id) { return static_cast<int>(host_.ControlSize(id).cx); };
  // Half a spacing unit between a control and the one placed below it.
  const auto below = [&](int id, int y) { return y + height(id) + spacing_ / 2; };
  constexpr int keep = kKeepSize;

  const bool buttons_shown = !catering && !measured;
  Place(1381, e, 28, keep, keep, buttons_shown);
  Place(1382, e + width(1383) - width(1382), 28, keep, keep, buttons_shown);
  if (!catering) Place(1383, e, 36 + height(1383), keep, keep, buttons_shown);
  if (host_.IsControlVisible(1384)) Place(1384, e, 44 + 2 * height(1383), keep, keep, !catering);

  // Without the LP operator the form hides the radios and parameter rows; the group boxes keep their
  // places in the column, as they have with it.
  const bool column_shown = !catering && lp_operator;
  {
    const int r = 52 + 2 * height(1383) + height(1384);
    const CSize curve_box = host_.TemplateSize(1397);
    Place(1397, e - 2, r - 2 - height(4227), curve_box.cx - 2, curve_box.cy - 25, !catering);
    int y = r;
    for (int id : kCurveRadios) {
      Place(id, e, y, keep, keep, column_shown);
      y = below(id, y);
    }
    const int q = y;
    const int slope_row = height(1388);
    Place(1387, e + 20, q, keep, keep, column_shown);
    Place(1391, e + 20, q + slope_row, keep, keep, column_shown);
    Place(1388, e + 138, q - 4, keep, keep, column_shown);
    Place(1394, e + 138, q + slope_row - 4, keep, keep, column_shown);
    Place(4232, e, q + 4 + 2 * slope_row, keep, keep, column_shown);
  }

  // The operator group hangs from the form's bottom edge.
  const int lh = std::max(height(1375), height(1376));
  const int t =
      h - 96 - 2 * lh - height(1383) - height(4219) - height(4220) - height(4222) - height(4224) - height(4221);
  const CSize operator_box = host_.TemplateSize(1398);
  Place(1398, e - 4, t - 4 - height(4223), operator_box.cx - 2, operator_box.cy - 72, true);
  int y = t;
  for (int id : kOperatorRadios) {
    Place(id, e, y, keep, keep, column_shown);
    y = below(id, y);
  }
  const int u = y;
  Place(1375, e + 20, u, keep, keep, column_shown);
  Place(1379, e + 138 - width(1379), u - 5, keep, keep, column_shown);
  Place(1377, e + 138, u - 4, keep, keep, column_shown);
  const int y4225 = u + lh + 10;
  Place(4225, e, y4225, keep, keep, lp_operator);
  const int v = y4225 + lh + 8;
  Place(1376, e + 20, v, keep, keep, lp_operator);
  Place(1380, e + 138 - width(1379), v - 5, keep, keep, column_shown);
  Place(1378, e + 138, v - 4, keep, keep, column_shown);
  Place(4226, e, v + 4 + height(4225), keep, keep, column_shown);
}
