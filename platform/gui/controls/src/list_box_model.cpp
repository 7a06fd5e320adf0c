/*
 * Holds the items, selection, caret and scroll position of a list box and turns clicks, keys and
 * typed characters into changes of them. A single selection lives in cur_sel_, the multiple and
 * extended kinds use the flag in each item, and the style decides which counts. Movement keys and
 * typed characters go through MoveBy, which clamps the target and moves on to Select or SetCaret;
 * both bring the item into view and ask the host to redraw. Insert, Delete and Reset notify
 * nobody, so repainting after them is up to the caller.
 */
#include "list_box_model.h"

#include <algorithm>
#include <cstring>

#include "gui_controls/control_messages.h"
#include "text_case.h"
#include "window/messages.h"

namespace gui::controls {
namespace {

// One shared host whose notifications do nothing takes the place of a null one, so host_ can be
// called unchecked.
ListBoxHost& NoHost() {
  static ListBoxHost host;
  return host;
}

}  // namespace

ListBoxHost::~ListBoxHost() = default;

ListBoxModel::ListBoxModel(ListBoxHost* host) : host_(host ? host : &NoHost()) {}

bool ListBoxModel::Multi() const { return (style_ & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool ListBoxModel::Extended() const { return (style_ & LBS_EXTENDEDSEL) != 0; }

bool ListBoxModel::IsSelected(int index) const {
  return Multi() ? items_[static_cast<std::size_t>(index)].selected : index == cur_sel_;
}

// Reads the flags alone, so a single selection, held in cur_sel_, does not show up here.
std::vector<int> ListBoxModel::SelectedItems() const {
  std::vector<int> selected;
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].selected) selected.push_back(i);
  return selected;
}

int ListBoxModel::Insert(int index, const std::string& text) {
  if (index == -2) {
    index = Count();
    if (style_ & LBS_SORT) {
      // Behind every equal item, found by halving: lists of thousands of lines are filled line by line.
      const auto after =
          std::upper_bound(items_.begin(), items_.end(), text, [](const std::string& t, const ListItem& item) {
            return CompareNoCaseAnsi(t.c_str(), item.text.c_str()) < 0;
          });
      // The search relies on the list already being in this order, case ignored; with b, d, d a
      // new D gets index 3.
      index = static_cast<int>(after - items_.begin());
    }
  } else if (index == -1) {
    index = Count();
  } else if (index < 0 || index > Count()) {
    return kError;
  }
  items_.insert(items_.begin() + index, ListItem{text});
  // The selection follows its item: with cur_sel_ 2, an insert at 2 makes it 3, while -1 stays -1.
  if (cur_sel_ >= index) ++cur_sel_;
  // Count includes the new item by now, so the first insert into an empty list leaves the caret at
  // 0.
  if (caret_ >= index && Count() > 1) ++caret_;
  return index;
}

int ListBoxModel::Delete(int index) {
  if (!Valid(index)) return kError;
  items_.erase(items_.begin() + index);
  // Deleting item 2 turns a selection of 5 into 4; deleting item 5 itself leaves none.
  if (cur_sel_ == index)
    cur_sel_ = -1;
  else if (cur_sel_ > index)
    --cur_sel_;
  if (caret_ >= Count()) caret_ = std::max(Count() - 1, 0);
  if (anchor_ >= Count()) anchor_ = std::max(Count() - 1, 0);
  return Count();
}

void ListBoxModel::Reset() {
  items_.clear();
  cur_sel_ = -1;
  caret_ = 0;
  anchor_ = 0;
  top_ = 0;
}

// Wraps after the last item, as the system's search does.
int ListBoxModel::Find(int start_after, const char* text, bool exact) const {
  if (!text || Count() == 0) return kError;
  const int length = static_cast<int>(std::strlen(text));
  // This can equal Count, which the modulo turns into 0: among 5 items, start_after 4 tries 0, 1,
  // 2, 3 and then 4 itself.
  const int first = start_after < -1 || start_after >= Count() ? 0 : start_after + 1;
  for (int n = 0; n < Count(); ++n) {
    const int i = (first + n) % Count();
    const std::string& candidate = items_[static_cast<std::size_t>(i)].text;
    if (exact ? CompareNoCaseAnsi(candidate.c_str(), text) == 0
              : CompareNoCaseAnsi(candidate.c_str(), text, length) == 0)
      return i;
  }
  return kError;
}

void ListBoxModel::Select(int index, bool by_user) {
  // Taken before cur_sel_ is overwritten; choosing the same item again redraws but is not
  // reported.
  const bool changed = index != cur_sel_;
  cur_sel_ = index;
  if (index >= 0) caret_ = anchor_ = index;
  EnsureVisible(index);
  host_->Redraw();
  if (by_user && changed) host_->UserChanged();
}

void ListBoxModel::SetCaret(int index) {
  caret_ = index;
  EnsureVisible(index);
  host_->Redraw();
}

int ListBoxModel::SetSel(bool select, int index) {
  if (!Multi()) return kError;
  if (index == -1) {
    for (ListItem& item : items_) item.selected = select;
  } else if (Valid(index)) {
    items_[static_cast<std::size_t>(index)].selected = select;
    caret_ = anchor_ = index;
  } else {
    return kError;
  }
  host_->Redraw();
  return 0;
}

void ListBoxModel::EnsureVisible(int index) {
  if (!Valid(index)) return;
  if (index < top_)
    SetTop(index);
  else if (index >= top_ + page_)
    SetTop(index - page_ + 1);
}

void ListBoxModel::SetTop(int index) {
  // 10 items with a page of 4 allow a top of 6 at most; a list shorter than the page stays at 0.
  index = std::clamp(index, 0, std::max(0, Count() - page_));
  if (index == top_) return;
  top_ = index;
  host_->Scrolled();
}

// Writes top_ directly, so unlike SetTop it does not call Scrolled.
void ListBoxModel::ClampTop() { top_ = std::min(top_, std::max(0, Count() - page_)); }

void ListBoxModel::SelectRange(int from, int to, bool keep_others) {
  if (!keep_others)
    for (ListItem& item : items_) item.selected = false;
  for (int i = std::min(from, to); i <= std::max(from, to); ++i)
    if (Valid(i)) items_[static_cast<std::size_t>(i)].selected = true;
}

void ListBoxModel::Click(int index, bool shift, bool ctrl) {
  if (!Multi()) {
    Select(index, true);
    return;
  }
  // From here on index must be a valid item, as it is used unchecked.
  ListItem& item = items_[static_cast<std::size_t>(index)];
  if (!Extended()) {
    item.selected = !item.selected;
    SetCaret(index);
    anchor_ = index;
    host_->UserChanged();
    return;
  }
  if (shift) {
    // The anchor stays, so later Shift clicks pivot on it: from anchor 3, a click on 6 selects 3
    // to 6, then one on 1 selects 1 to 3.
    SelectRange(anchor_, index, ctrl);
  } else if (ctrl) {
    item.selected = !item.selected;
    anchor_ = index;
  } else {
    SelectRange(index, index, false);
    anchor_ = index;
  }
  SetCaret(index);
  host_->UserChanged();
}

void ListBoxModel::MoveBy(int target, bool shift, bool ctrl) {
  if (Count() == 0) return;
  target = std::clamp(target, 0, Count() - 1);
  if (!Multi()) {
    Select(target, true);
    return;
  }
  if (Extended() && !ctrl) {
    SelectRange(shift ? anchor_ : target, target, false);
    if (!shift) anchor_ = target;
    SetCaret(target);
    host_->UserChanged();
    return;
  }
  // In the multiple kind, or with Ctrl in the extended one, only the caret moves; no flag changes
  // and nothing is reported.
  SetCaret(target);
}

void ListBoxModel::KeyDown(UINT key, bool shift, bool ctrl) {
  // Without a single selection, Down and Next start before the list: Down lands on 0, Next with a
  // page of 5 on 3.
  const int from = Multi() ? caret_ : (cur_sel_ < 0 ? (key == VK_DOWN || key == VK_NEXT ? -1 : 0) : cur_sel_);
  switch (key) {
    case VK_UP:
      MoveBy(from - 1, shift, ctrl);
      break;
    case VK_DOWN:
      MoveBy(from + 1, shift, ctrl);
      break;
    case VK_PRIOR:
      MoveBy(from - (page_ - 1), shift, ctrl);
      break;
    case VK_NEXT:
      MoveBy(from + (page_ - 1), shift, ctrl);
      break;
    case VK_HOME:
      MoveBy(0, shift, ctrl);
      break;
    case VK_END:
      MoveBy(Count() - 1, shift, ctrl);
      break;
    case VK_SPACE:
      if (Multi() && Valid(caret_)) {
        if (Extended() && !ctrl) {
          SelectRange(caret_, caret_, false);
        } else {
          ListItem& item = items_[static_cast<std::size_t>(caret_)];
          item.selected = !item.selected;
        }
        anchor_ = caret_;
        host_->Redraw();
        host_->UserChanged();
      }
      break;
    default:
      break;
  }
}

// A typed character moves to the next item beginning with it.
void ListBoxModel::Type(unsigned char c) {
  if (c < 0x20 || Count() == 0) return;
  if (c == ' ' && Multi()) return;
  const char prefix[2] = {static_cast<char>(c), 0};
  // Searching from behind the current item lets a repeated letter step through its matches.
  const int found = Find(Multi() ? caret_ : cur_sel_, prefix, false);
  if (found != kError) MoveBy(found, false, false);
}

}  // namespace gui::controls
