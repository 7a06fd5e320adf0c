#pragma once
// One window's controls by id: what forms and dialogs do to their own controls (text, selection, check,
// shown and enabled state, focus, place, combo boxes, date pickers). Code that asks through ControlLayer
// runs on the real window (WindowControls) and in tests on controls held as data (FakeControls in
// gui_controls/fake_controls.h). A control that does not exist reads as empty, unchecked, hidden and
// disabled, and ignores what is done to it.

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "gui_controls/api.h"
#include "win/systemtime.h"

class CWnd;

namespace gui {

class GUI_CONTROLS_API ControlLayer {
 public:
  // Move's width or height that the control keeps.
  static constexpr int kKeepSize = -1;

  virtual ~ControlLayer() = default;

  virtual bool Has(int id) const = 0;
  virtual CString Text(int id) const = 0;
  virtual void SetText(int id, const char* text) = 0;
  // An edit's selection as byte positions.
  virtual void Selection(int id, int* start, int* end) const = 0;
  // Selects and scrolls the caret into view.
  virtual void SetSelection(int id, int start, int end) = 0;
  // An edit takes at most so many characters by typing or pasting; 0 lifts the limit.
  virtual void LimitText(int id, int length) = 0;
  virtual bool IsChecked(int id) const = 0;
  virtual void SetChecked(int id, bool on) = 0;
  virtual void Show(int id, bool show) = 0;
  // The control's own visible state, whether or not its window is on screen yet.
  virtual bool IsVisible(int id) const = 0;
  virtual void Enable(int id, bool on) = 0;
  virtual bool IsEnabled(int id) const = 0;
  virtual void Focus(int id) = 0;
  // The id of the control inside the window that holds the focus, 0 when the focus is elsewhere.
  virtual int Focused() const = 0;
  // The control's rectangle in the window's client coordinates.
  virtual CRect Place(int id) const = 0;
  CSize Size(int id) const { return Place(id).Size(); }
  // In client coordinates; kKeepSize keeps the width or height. Repaints only when told.
  virtual void Move(int id, int x, int y, int width, int height, bool repaint = false) = 0;
  // Combo boxes: the selected index (-1 none), an item's text and data, the drop-down list.
  virtual int ComboSelection(int id) const = 0;
  virtual CString ComboItemText(int id, int index) const = 0;
  virtual INT_PTR ComboItemData(int id, int index) const = 0;
  virtual void ShowDropDown(int id, bool show) = 0;
  virtual bool IsDroppedDown(int id) const = 0;
  // Date pickers: false without a valid date.
  virtual bool PickerTime(int id, SYSTEMTIME* time) const = 0;
  virtual void SetPickerTime(int id, const SYSTEMTIME& time) = 0;
};

// The controls of a real window, found by id at each call, so the layer may be made before its window.
class GUI_CONTROLS_API WindowControls : public ControlLayer {
 public:
  explicit WindowControls(const CWnd& window) : owner_(&window) {}
  explicit WindowControls(HWND window) : window_(window) {}

  bool Has(int id) const override;
  CString Text(int id) const override;
  void SetText(int id, const char* text) override;
  void Selection(int id, int* start, int* end) const override;
  void SetSelection(int id, int start, int end) override;
  void LimitText(int id, int length) override;
  bool IsChecked(int id) const override;
  void SetChecked(int id, bool on) override;
  void Show(int id, bool show) override;
  bool IsVisible(int id) const override;
  void Enable(int id, bool on) override;
  bool IsEnabled(int id) const override;
  void Focus(int id) override;
  int Focused() const override;
  CRect Place(int id) const override;
  void Move(int id, int x, int y, int width, int height, bool repaint = false) override;
  int ComboSelection(int id) const override;
  CString ComboItemText(int id, int index) const override;
  INT_PTR ComboItemData(int id, int index) const override;
  void ShowDropDown(int id, bool show) override;
  bool IsDroppedDown(int id) const override;
  bool PickerTime(int id, SYSTEMTIME* time) const override;
  void SetPickerTime(int id, const SYSTEMTIME& time) override;

  HWND Window() const;
  // The control's window, 0 without one.
  HWND Item(int id) const;

 private:
  const CWnd* owner_ = nullptr;
  HWND window_ = 0;
};

// The window is outer or lies inside it.
GUI_CONTROLS_API bool IsWithin(HWND window, HWND outer);

}  // namespace gui
