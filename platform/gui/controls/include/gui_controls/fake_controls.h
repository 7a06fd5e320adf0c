#pragma once
// The tests' control layer: a window's controls held as data, so that code asking through
// gui::ControlLayer runs without a window. A control exists once it is added or written to (or, made with
// kEveryId, from the start), shown, enabled and empty until told otherwise. Besides the layer's own
// operations a test fills combo boxes, reads where a control was moved and counts what was done.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui_controls/control_layer.h"

namespace gui {

class FakeControls : public ControlLayer {
 public:
  struct Control {
    std::string text;
    int selection_start = 0, selection_end = 0;
    int limit = 0;  // the most characters typed or pasted, 0 none
    bool checked = false, visible = true, enabled = true, dropped = false;
    CRect place{0, 0, 0, 0};
    std::vector<std::pair<std::string, INT_PTR>> items;
    int selected = -1;
    bool has_time = false;
    SYSTEMTIME time{};
  };
  enum Existence { kAdded, kEveryId };

  explicit FakeControls(Existence existence = kAdded) : every_id_(existence == kEveryId) {}

  Control& Add(int id) { return controls_[id]; }
  void Remove(int id) { controls_.erase(id); }
  // The control's state; a control that does not exist yet is added.
  Control& operator[](int id) { return controls_[id]; }
  const Control* Find(int id) const {
    const auto found = controls_.find(id);
    return found != controls_.end() ? &found->second : nullptr;
  }

  // The ids of the controls in the state: Where(&Control::checked), Where(&Control::visible, false).
  std::set<int> Where(bool Control::*state, bool on = true) const {
    std::set<int> ids;
    for (const auto& [id, control] : controls_)
      if (control.*state == on) ids.insert(id);
    return ids;
  }

  bool Has(int id) const override { return every_id_ || Find(id); }
  CString Text(int id) const override { return Read(id).text.c_str(); }
  // The caret goes to the end of the text, as after typing it.
  void SetText(int id, const char* text) override {
    Control& control = controls_[id];
    control.text = text ? text : "";
    control.selection_start = control.selection_end = static_cast<int>(control.text.size());
  }
  void Selection(int id, int* start, int* end) const override {
    if (start) *start = Read(id).selection_start;
    if (end) *end = Read(id).selection_end;
  }
  void SetSelection(int id, int start, int end) override {
    Control& control = controls_[id];
    const int length = static_cast<int>(control.text.size());
    control.selection_start = start < 0 ? length : start;
    control.selection_end = end < 0 ? length : end;
  }
  void LimitText(int id, int length) override { controls_[id].limit = length; }
  bool IsChecked(int id) const override { return Read(id).checked; }
  void SetChecked(int id, bool on) override { controls_[id].checked = on; }
  void Show(int id, bool show) override { controls_[id].visible = show; }
  bool IsVisible(int id) const override { return Has(id) && Read(id).visible; }
  void Enable(int id, bool on) override { controls_[id].enabled = on; }
  bool IsEnabled(int id) const override { return Has(id) && Read(id).enabled; }
  void Focus(int id) override {
    if (Has(id)) focused_ = id;
  }
  int Focused() const override { return focused_; }
  CRect Place(int id) const override { return Read(id).place; }
  void Move(int id, int x, int y, int width, int height, bool repaint = false) override {
    Control& control = controls_[id];
    const CSize size = control.place.Size();
    control.place =
        CRect(x, y, x + (width == kKeepSize ? size.cx : width), y + (height == kKeepSize ? size.cy : height));
    ++moves;
    if (repaint) ++repaints;
  }
  int ComboSelection(int id) const override { return Has(id) ? Read(id).selected : -1; }
  CString ComboItemText(int id, int index) const override {
    const Control& control = Read(id);
    return index >= 0 && index < static_cast<int>(control.items.size()) ? control.items[index].first.c_str() : "";
  }
  INT_PTR ComboItemData(int id, int index) const override {
    const Control& control = Read(id);
    return index >= 0 && index < static_cast<int>(control.items.size()) ? control.items[index].second : 0;
  }
  void ShowDropDown(int id, bool show) override { controls_[id].dropped = show; }
  bool IsDroppedDown(int id) const override { return Read(id).dropped; }
  bool PickerTime(int id, SYSTEMTIME* time) const override {
    const Control& control = Read(id);
    if (control.has_time && time) *time = control.time;
    return control.has_time;
  }
  void SetPickerTime(int id, const SYSTEMTIME& time) override {
    Control& control = controls_[id];
    control.time = time;
    control.has_time = true;
  }

  int moves = 0, repaints = 0;

 private:
  const Control& Read(int id) const {
    static const Control kMissing = [] {
      Control control;
      control.visible = control.enabled = false;
      return control;
    }();
    static const Control kFresh;
    if (const Control* control = Find(id)) return *control;
    return every_id_ ? kFresh : kMissing;
  }

  bool every_id_;
  std::map<int, Control> controls_;
  int focused_ = 0;
};

}  // namespace gui
