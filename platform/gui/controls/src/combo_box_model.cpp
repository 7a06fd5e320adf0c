/*
 * Opens and closes a drop list, moves its selection by key or letter, and tells the parent through
 * host_. Drop remembers the selection in sel_at_drop_ so that a cancelled CloseUp can put it back,
 * while notified_sel_ holds the one last reported, so that Return reports a selection the parent
 * has not heard of. SetStyle must run first, since the kind and the edit field decide which of
 * these steps apply.
 */
#include "combo_box_model.h"

#include <algorithm>

#include "gui_controls/control_messages.h"
#include "window/messages.h"

namespace gui::controls {

ComboBoxHost::~ComboBoxHost() = default;

void ComboBoxModel::SetStyle(DWORD style, bool has_edit) {
  const DWORD kind = style & 0x3u;
  kind_ = kind == 0 ? CBS_SIMPLE : kind;
  has_edit_ = has_edit;
}

bool ComboBoxModel::Simple() const { return kind_ == CBS_SIMPLE; }

void ComboBoxModel::Drop() {
  if (dropped_ || Simple() || !host_.Enabled()) return;
  host_.Notify(CBN_DROPDOWN);
  // Read after CBN_DROPDOWN, because the parent may fill the list or change the selection while
  // handling it.
  sel_at_drop_ = host_.CurSel();
  // An edit text that begins an item selects that item in the list.
  if (has_edit_) {
    const std::string text = host_.EditText();
    const int found = text.empty() ? -1 : host_.FindPrefix(-1, text);
    if (found >= 0) host_.SelectItem(found);
  }
  host_.PlaceList();
  dropped_ = true;
  host_.ShowList(true);
}

void ComboBoxModel::CloseUp(bool chosen) {
  if (!dropped_) return;
  // Cleared before the host is called, so a nested CloseUp returns at once and the parent hears of
  // one closing.
  dropped_ = false;
  if (!chosen && kind_ == CBS_DROPDOWNLIST && host_.CurSel() != sel_at_drop_) host_.SelectItem(sel_at_drop_);
  host_.ShowList(false);
  host_.Notify(chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
  host_.Notify(CBN_CLOSEUP);
}

void ComboBoxModel::Toggle() {
  if (dropped_)
    CloseUp(true);
  else
    Drop();
}

void ComboBoxModel::ListChosen(bool chosen) {
  if (Simple()) return;
  // CBN_SELCHANGE goes out before CBN_SELENDOK and CBN_CLOSEUP.
  if (chosen) ListSelChanged();
  CloseUp(chosen);
}

void ComboBoxModel::ListSelChanged() {
  host_.ShowSelection();
  NotifySelChange();
}

void ComboBoxModel::SelectedByProgram() { notified_sel_ = host_.CurSel(); }

void ComboBoxModel::NotifySelChange() {
  notified_sel_ = host_.CurSel();
  host_.Notify(CBN_SELCHANGE);
}

void ComboBoxModel::MoveTo(int index) {
  const int count = host_.Count();
  if (count == 0) return;
  index = std::clamp(index, 0, count - 1);
  // At either end the clamped index equals the selection, and no notification is sent.
  if (index == host_.CurSel()) return;
  host_.SelectItem(index);
  ListSelChanged();
}

void ComboBoxModel::KeyDown(UINT key) {
  if (key == VK_TAB && dropped_) {
    // Tab takes the choice and goes on to the next field.
    CloseUp(true);
    host_.TabOn();
    return;
  }
  if (key == VK_F4 && !Simple()) {
    Toggle();
    return;
  }
  if (dropped_) {
    if (key == VK_RETURN) {
      if (host_.CurSel() != notified_sel_) ListSelChanged();
      CloseUp(true);
      return;
    }
    if (key == VK_ESCAPE) {
      CloseUp(false);
      host_.ShowSelection();
      return;
    }
  }
  const int sel = host_.CurSel();
  constexpr int kPage = 8;
  switch (key) {
    case VK_UP:
      MoveTo(sel < 0 ? 0 : sel - 1);
      break;
    case VK_DOWN:
      MoveTo(sel < 0 ? 0 : sel + 1);
      break;
    case VK_PRIOR:
      // From item 3 this asks for -5, which MoveTo clamps to 0.
      MoveTo(sel - kPage);
      break;
    case VK_NEXT:
      MoveTo(sel + kPage);
      break;
    case VK_HOME:
      if (!has_edit_) MoveTo(0);
      break;
    case VK_END:
      if (!has_edit_) MoveTo(host_.Count() - 1);
      break;
    default:
      break;
  }
}

// A selection field moves to the next item beginning with the typed letter.
void ComboBoxModel::Type(unsigned char c) {
  if (has_edit_ || c < 0x20) return;
  // Searching from behind the selection lets a repeated letter walk through the matching items.
  const int found = host_.FindPrefix(host_.CurSel(), std::string(1, static_cast<char>(c)));
  if (found >= 0) MoveTo(found);
}

}  // namespace gui::controls
