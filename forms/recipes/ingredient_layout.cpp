// The ingredient form's layout: the top row with the recipe navigation and the description, the left
// column of move and undo buttons, the bottom row of commands (the picture commands at the places of the
// hidden ingredient commands), and the split between the list with the amounts and the preparation text.

#include <algorithm>

#include "forms_dialog_ids.h"
#include "gui/system_metrics.h"
#include "recipes/ingredient_form.h"
#include "tamsil/tamsil.h"

namespace {

constexpr int kBottomRow[] = {IDC_ING_CUT,
                              IDC_ING_COPY,
                              IDC_ING_PASTE,
                              IDC_ING_INSERT_KEY,
                              IDC_ING_INSERT_FILTER,
                              IDC_ING_NUTRIENTS_INGREDIENT,
                              IDC_ING_NUTRIENTS_RECIPE,
                              IDC_ING_DELETE,
                              IDC_ING_PRINT,
                              IDC_ING_NEXT_PAGE};
constexpr int kLeftColumn[] = {IDC_ING_TOP,  IDC_ING_FAST_UP,   IDC_ING_UP,
                               IDC_ING_DOWN, IDC_ING_FAST_DOWN, IDC_ING_BOTTOM};
constexpr int kFramedEdits[] = {IDC_ING_TOTAL, IDC_ING_PERSONS, IDC_ING_PER_PERSON};

}  // namespace

void IngredientForm::PlaceControls(LONG x, LONG y, LONG width, LONG height) {
  MoveWindow(x, y, width, height + GetSystemMetrics(SM_CYCAPTION));
  const CSize area = LayoutSize(width, height);
  width = area.cx;
  height = area.cy;
  if (KTGetMyWindowsVersion() >= 6) {
    width -= 8;
    height -= 8;
  }
  gui::ControlLayer& c = Controls();
  const int m = margin_;
  c.Move(IDC_ING_ORIGIN, 0, 0, 1, 1);

  // Top row: search, previous and next recipe at the right; the description fills the rest.
  // The top edge lies under the menu's lower frame: the top row keeps a margin more.
  const int top = 2 * m + 2;
  int right = static_cast<int>(width) - m;
  int top_height = 0;
  for (const int id : {IDC_ING_NEXT_RECIPE, IDC_ING_PREV_RECIPE, IDC_ING_SEARCH_RECIPE}) {
    const CSize size = c.Size(id);
    right -= size.cx;
    c.Move(id, right, top, gui::ControlLayer::kKeepSize, gui::ControlLayer::kKeepSize);
    right -= m;
    top_height = std::max(top_height, static_cast<int>(size.cy));
  }
  const int inset = KTGetMyWindowsVersion() >= 6 ? 3 : 0;
  const int label_width = 90, field_height = 20;
  const int text_top = top + (top_height - field_height) / 2;
  c.Move(IDC_ING_DESCRIPTION_LABEL, m + inset, text_top + 3, label_width, field_height - 4);
  c.Move(IDC_ING_DESCRIPTION, m + inset + label_width, text_top, std::max(40, right - (m + inset + label_width)),
         field_height);
  const int below_top = top + top_height + m;

  // Left column: the move buttons, then undo and redo two margins lower.
  const int title_height = 16;
  int left_width = 0;
  int column_y = below_top + title_height + m;
  for (const int id : kLeftColumn) {
    const CSize size = c.Size(id);
    c.Move(id, m, column_y, gui::ControlLayer::kKeepSize, gui::ControlLayer::kKeepSize);
    column_y += size.cy + m;
    left_width = std::max(left_width, static_cast<int>(size.cx));
  }
  column_y += m;
  for (const int id : {IDC_ING_UNDO, IDC_ING_REDO}) {
    const CSize size = c.Size(id);
    c.Move(id, m, column_y, gui::ControlLayer::kKeepSize, gui::ControlLayer::kKeepSize);
    column_y += size.cy + m;
    left_width = std::max(left_width, static_cast<int>(size.cx));
  }
  const int list_left = m + left_width + m;
  c.Move(IDC_ING_COUNT, list_left, below_top, 220, title_height);

  // Bottom row, aligned at the bottom edge; the picture commands take the places of hidden ones.
  int bottom_height = 0;
  for (const int id : kBottomRow) bottom_height = std::max(bottom_height, static_cast<int>(c.Size(id).cy));
  for (const int id : {IDC_ING_PASTE_PICTURE, IDC_ING_COPY_PICTURE, IDC_ING_PICTURE_FILE, IDC_ING_PREV_PAGE})
    bottom_height = std::max(bottom_height, static_cast<int>(c.Size(id).cy));
  const int bottom = static_cast<int>(height) - m;
  int row_x = m;
  for (const int id : kBottomRow) {
    const CSize size = c.Size(id);
    c.Move(id, row_x, bottom - size.cy, gui::ControlLayer::kKeepSize, gui::ControlLayer::kKeepSize);
    row_x += size.cx + m;
  }
  // The picture commands are wider than the commands whose places they take: each goes at least a
  // margin right of its left neighbour, and those right of the recipe's nutrients beyond that button,
  // which both pages show.
  int next_free = m;
  const auto place_at = [&](int id, int at) {
    const CSize size = c.Size(id);
    const int left = std::max(static_cast<int>(c.Place(at).left), next_free);
    c.Move(id, left, bottom - size.cy, gui::ControlLayer::kKeepSize, gui::ControlLayer::kKeepSize);
    next_free = left + size.cx + m;
  };
  place_at(IDC_ING_PASTE_PICTURE, IDC_ING_PASTE);
  place_at(IDC_ING_COPY_PICTURE, IDC_ING_INSERT_KEY);
  place_at(IDC_ING_DELETE_PICTURE, IDC_ING_NUTRIENTS_INGREDIENT);
  next_free = std::max(next_free, static_cast<int>(c.Place(IDC_ING_NUTRIENTS_RECIPE).right) + m);
  place_at(IDC_ING_PICTURE_FILE, IDC_ING_DELETE);
  place_at(IDC_ING_PRINT_PICTURE, IDC_ING_PRINT);
  if (word_output_) place_at(IDC_ING_WORD, IDC_ING_PRINT);
  place_at(IDC_ING_PREV_PAGE, IDC_ING_NEXT_PAGE);
  const int info_left = std::max(row_x, next_free);
  c.Move(IDC_ING_UNDO_INFO, info_left, bottom - bottom_height, std::max(10, static_cast<int>(width) - m - info_left),
         bottom_height);
  if (page_ == 2 && new_features_) c.Show(IDC_ING_UNDO_INFO, true);

  list_left_ = list_left;
  list_top_ = below_top + title_height + m / 2;
  bottom_row_top_ = bottom - bottom_height;
  if (split_x_ < 0) split_x_ = static_cast<int>(width) / 2;
  form_width_ = static_cast<int>(width);
  LayoutSplit();
  Invalidate();
}

void IngredientForm::LayoutSplit() {
  gui::ControlLayer& c = Controls();
  const int m = margin_;
  const int scroll = GetSystemMetrics(SM_CXVSCROLL);
  // The amount block: three edits ending left of the split, their labels and radios before them, the
  // column mode and copy buttons in the left column at its height.
  const int edit_width = 90, edit_height = 20, label_width = 130;
  const int edits_right = split_x_ - 12 - scroll;
  const int block_top = bottom_row_top_ - m - 3 * edit_height - 2 * m;
  const int edits_left = edits_right - edit_width;
  const int ids[] = {IDC_ING_TOTAL, IDC_ING_PERSONS, IDC_ING_PER_PERSON};
  const int labels[] = {IDC_ING_TOTAL_LABEL, IDC_ING_PERSONS_LABEL, IDC_ING_PER_PERSON_LABEL};
  for (int i = 0; i < 3; ++i) {
    const int y = block_top + i * (edit_height + m);
    c.Move(ids[i], edits_left, y, edit_width, edit_height);
    c.Move(labels[i], edits_left - label_width - m, y + 3, label_width, edit_height - 4);
  }
  const int buttons_width = std::max(c.Size(IDC_ING_COLUMN_MODE).cx, c.Size(IDC_ING_COPY_TEXT).cx);
  c.Move(IDC_ING_COLUMN_MODE, m, block_top, gui::ControlLayer::kKeepSize, gui::ControlLayer::kKeepSize);
  c.Move(IDC_ING_COPY_TEXT, m, block_top + edit_height + m, gui::ControlLayer::kKeepSize, gui::ControlLayer::kKeepSize);
  const int radio_left = m + buttons_width + m;
  const int radio_width = std::max(20, edits_left - label_width - 2 * m - radio_left);
  c.Move(IDC_ING_KEEP_TOTAL, radio_left, block_top, radio_width, edit_height);
  c.Move(IDC_ING_KEEP_PORTION, radio_left, block_top + 2 * (edit_height + m), radio_width, edit_height);

  // The list from the left column to the split; the preparation right of it.
  const int list_right = split_x_ - (5 * m) / 2;
  const int list_bottom = block_top - m;
  if (list_ && list_->GetSafeHwnd())
    list_->MoveWindow(list_left_, list_top_, std::max(40, list_right - list_left_),
                      std::max(40, list_bottom - list_top_));
  const CRect title = c.Place(IDC_ING_COUNT);
  c.Move(IDC_ING_PREPARATION_LABEL, split_x_ + m, title.top, 200, title.Height());
  c.Move(IDC_ING_PREPARATION, split_x_ + m, list_top_, std::max(40, form_width_ - m - (split_x_ + m)),
         std::max(40, bottom_row_top_ - m - list_top_));
  SetColumnWidths();
}

void IngredientForm::SetColumnWidths() {
  if (!list_ || !list_->GetSafeHwnd()) return;
  const int width = list_->GetWidthWithoutScrollBar();
  int others = 0;
  const int columns = extra_columns_ > 0 ? 6 : 3;
  for (int column = 0; column < columns; ++column)
    if (column != 1) others += list_->CFormList::GetColumnWidth(column);
  const int name = std::max(20, width - others);
  list_->CCellGrid::SetColumnWidth(1, name);
  list_->name_width_ = name;
}

void IngredientForm::MoveSplit(int difference) {
  split_x_ += difference;
  LayoutSplit();
}

void IngredientForm::DrawFrames(CDC* dc, bool page1, bool erase) {
  if (!dc) return;
  const auto frame = [&](HWND window, int left_gap) {
    if (!window || (!erase && !::IsWindowVisible(window))) return;
    CRect rect;
    ::GetWindowRect(window, &rect);
    ScreenToClient(&rect);
    DrawFrame3D(dc, rect.left - left_gap, rect.top - 5, rect.right + 2, rect.bottom + 2, erase ? TRUE : FALSE);
  };
  frame(::GetDlgItem(m_hWnd, IDC_ING_DESCRIPTION), 6);
  if (!page1) return;
  frame(::GetDlgItem(m_hWnd, IDC_ING_PREPARATION), 6);
  if (list_) frame(list_->GetSafeHwnd(), 6);
  for (const int id : kFramedEdits) frame(::GetDlgItem(m_hWnd, id), 3);
}

void IngredientForm::RepaintFrames(bool) {
  LayoutSplit();
  CClientDC dc(this);
  DrawFrames(&dc, page_ == 1, false);
}

void IngredientForm::ErasePageFrames() {
  if (page_ != 2) return;
  CClientDC dc(this);
  DrawFrames(&dc, true, true);
  DrawFrames(&dc, false, false);
}
