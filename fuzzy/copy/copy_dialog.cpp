// The copy dialog (118) over the current definition, with its further settings (119).

#include "copy/copy_dialog.h"

#include <algorithm>

#include "dialogs/dialog_placement.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/dialog.h"
#include "tamsil/tamsil.h"
#include "window/messages.h"
#include "window/window_model.h"

namespace morvax {
namespace {

// Runs the modal copy dialog and, from it, a second one for option flags, both over a
// CCopyDefinition that the caller owns. RunCopyDialog loads the stored choice, then CCopyConfigDlg
// applies each move straight to the definition and refills both list boxes from it. The option
// bits take a detour: COptionsDlg edits a copy, which goes back on its OK. Closing with OK or copy
// stores the definition, while cancelling loads it again. List rows serve directly as indexes into
// on() and off(), so boxes and vectors must stay in step.
constexpr int kOnList = 1109;
constexpr int kOffList = 1108;
constexpr int kVertical = 1110;
constexpr int kHorizontal = 1111;
constexpr int kUp = 1114;
constexpr int kDown = 1115;
constexpr int kSwitchOn = 1119;
constexpr int kSwitchOff = 1118;
constexpr int kMore = 4200;
constexpr int kCopy = 4052;
// The option boxes take sixteen consecutive ids from here, 4201 to 4216: option i is box 4201 + i
// and bit i.
constexpr int kFirstOption = 4201;
constexpr LONG kDefaultPrefix = 5109111;

// Keeps a reference to the names, so their vector must outlive the modal run, but works on its own
// copy of the bits, which the caller takes over after IDOK.
class COptionsDlg : public CDialog {
 public:
  COptionsDlg(CWnd* parent, const std::vector<CString>& names, DWORD bits)
      : CDialog(119, parent), names_(names), bits_(bits) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    const int count = static_cast<int>(names_.size());
    for (int i = 0; i < CCopyDefinition::kMaxOptions; ++i) {
      const int box = kFirstOption + i;
      if (i < count) {
        controls_.SetText(box, names_[static_cast<std::size_t>(i)]);
        controls_.SetChecked(box, ((bits_ >> i) & 1U) != 0);
      }
      controls_.Show(box, i < count);
    }
    // Shortened before centring, so that the final height is the one centred.
    Shorten(count);
    CenterOver(m_hWnd, m_pParentWnd ? m_pParentWnd->m_hWnd : 0);
    return TRUE;
  }

  void OnOK() override {
    // Bits beyond the named options keep their value: with 3 names, bits 1010 and boxes 0 and 2
    // checked, the result is 1101.
    for (int i = 0; i < static_cast<int>(names_.size()); ++i) {
      if (IsDlgButtonChecked(kFirstOption + i))
        bits_ |= 1U << i;
      else
        bits_ &= ~(1U << i);
    }
    EndDialog(IDOK);
  }

  DWORD bits() const { return bits_; }

 private:
  // The unused boxes' room goes; the buttons keep their distance from the bottom edge.
  void Shorten(int count) {
    // The distance between the first two boxes is the height of one row: with 5 names and a step
    // of 20, 11 rows or 220 pixels are cut.
    const LONG step = controls_.Place(kFirstOption + 1).top - controls_.Place(kFirstOption).top;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const RECT ok = controls_.Place(IDOK);
    // Taken before the resize, while the button still stands at its template distance from the
    // bottom edge.
    const LONG margin = client.bottom - ok.bottom;
    RECT frame{};
    ::GetWindowRect(m_hWnd, &frame);
    const LONG cut = (CCopyDefinition::kMaxOptions - count) * step;
    ::SetWindowPos(m_hWnd, 0, 0, 0, frame.right - frame.left, frame.bottom - frame.top - cut,
                   SWP_NOMOVE | SWP_NOZORDER);
    ::GetClientRect(m_hWnd, &client);
    const LONG width = ok.right - ok.left;
    const LONG height = ok.bottom - ok.top;
    const LONG top = client.bottom - margin - height;
    const LONG centre = (client.left + client.right) / 2;
    constexpr LONG kGap = 3;
    // Both buttons get the size of OK and stand 6 pixels apart around the middle: with a centre of
    // 150 and a width of 75, OK starts at 72 and Cancel at 153.
    controls_.Move(IDOK, centre - kGap - width, top, width, height, true);
    controls_.Move(IDCANCEL, centre + kGap, top, width, height, true);
  }

  const std::vector<CString>& names_;
  DWORD bits_;
  gui::WindowControls controls_{*this};
};

class CCopyConfigDlg : public CDialog {
 public:
  // A prefix id of 0 selects the default text; the prefix starts both orientation captions.
  CCopyConfigDlg(CWnd* parent, CCopyDefinition& definition, BOOL show_close, BOOL show_copy, LONG prefix_id)
      : CDialog(118, parent),
        definition_(definition),
        show_close_(show_close),
        show_copy_(show_copy),
        prefix_(T(prefix_id != 0 ? prefix_id : kDefaultPrefix)) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CenterOver(m_hWnd, m_pParentWnd ? m_pParentWnd->m_hWnd : 0);
    SetDlgItemText(kVertical, prefix_ + " vertikal");
    SetDlgItemText(kHorizontal, prefix_ + " horizontal");
    CheckRadioButton(kVertical, kHorizontal, definition_.horizontal() ? kHorizontal : kVertical);
    controls_.Show(kMore, !definition_.option_names().empty());
    controls_.Show(kCopy, show_copy_ != 0);
    controls_.Show(IDOK, show_close_ != 0);
    Refill();
    return TRUE;
  }

  void OnOK() override { StoreAndEnd(IDOK); }

  void OnCancel() override {
    // Everything changed here, the further settings included, is dropped.
    definition_.Load();
    EndDialog(IDCANCEL);
  }

  // Buttons and double-clicks share the same moves. OK and Cancel are not handled here and reach
  // OnOK and OnCancel through the base class.
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    const int id = LOWORD(wparam);
    const UINT code = HIWORD(wparam);
    if (code == BN_CLICKED) {
      switch (id) {
        case kSwitchOn:
          return Move(kOffList, &CCopyDefinition::SwitchOn);
        case kSwitchOff:
          return Move(kOnList, &CCopyDefinition::SwitchOff);
        case kUp:
          return Shift(-1);
        case kDown:
          return Shift(1);
        case kMore:
          return MoreSettings();
        case kCopy:
          StoreAndEnd(kCopyResult);
          return TRUE;
        default:
          break;
      }
    }
    if (code == LBN_DBLCLK && id == kOffList) return Move(kOffList, &CCopyDefinition::SwitchOn);
    if (code == LBN_DBLCLK && id == kOnList) return Move(kOnList, &CCopyDefinition::SwitchOff);
    // A click elsewhere takes the focus from the on list first, so its selected row is remembered
    // as the insertion point before the next command arrives.
    if (code == LBN_KILLFOCUS && id == kOnList) {
      const int selected = Selected(kOnList);
      if (selected >= 0) definition_.set_insertion_point(selected);
    }
    return CDialog::OnCommand(wparam, lparam);
  }

 private:
  static constexpr int kCopyResult = 6;

  // Without a selection the list box answers LB_ERR, which is -1; callers test for a negative
  // value.
  int Selected(int list) const {
    return static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, list), LB_GETCURSEL, 0, 0));
  }
  void Select(int list, int index) {
    ::SendMessage(::GetDlgItem(m_hWnd, list), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }

  void Fill(int list, const std::vector<int>& columns) {
    const HWND box = ::GetDlgItem(m_hWnd, list);
    ::SendMessage(box, LB_RESETCONTENT, 0, 0);
    // Rows are appended in vector order, and their row numbers are used as vector indexes later,
    // so the list boxes must not sort.
    for (const int column : columns)
      ::SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(definition_.Column(column).caption.c_str()));
  }

  void Refill() {
    Fill(kOnList, definition_.on());
    Fill(kOffList, definition_.off());
    // Each refill puts the insertion point back on the last copied column; with an empty on list
    // it stays as it was.
    if (!definition_.on().empty()) definition_.set_insertion_point(static_cast<int>(definition_.on().size()) - 1);
  }

  // The selection stays at its place, or moves up when the last entry went.
  BOOL Move(int list, void (CCopyDefinition::*move)(int)) {
    // The row must be read before Refill, which empties the box and loses the selection. With 5
    // rows and row 4 moved away, 4 remain and row 3 is selected; a list that has become empty gets
    // no selection.
    const int selected = Selected(list);
    if (selected < 0) return TRUE;
    (definition_.*move)(selected);
    Refill();
    const int count = static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, list), LB_GETCOUNT, 0, 0));
    if (count > 0) Select(list, std::min(selected, count - 1));
    return TRUE;
  }

  BOOL Shift(int by) {
    const int selected = Selected(kOnList);
    const int count = static_cast<int>(definition_.on().size());
    // The first row cannot go up nor the last one down: with 3 entries, row 2 and a step of 1 give
    // 3, which is refused.
    if (selected < 0 || selected + by < 0 || selected + by >= count) return TRUE;
    if (by < 0)
      definition_.MoveUp(selected);
    else
      definition_.MoveDown(selected);
    Refill();
    // The selection follows the moved column, so repeated clicks carry the same one further.
    Select(kOnList, selected + by);
    return TRUE;
  }

  BOOL MoreSettings() {
    COptionsDlg options(this, definition_.option_names(), definition_.option_bits());
    // The bits reach the definition here but the settings file only through StoreAndEnd, so
    // cancelling the outer dialog still drops them.
    if (options.DoModal() == IDOK) definition_.set_option_bits(options.bits());
    return TRUE;
  }

  void StoreAndEnd(int result) {
    // The orientation is read from the radio buttons only now, so it must be set before Store
    // writes the definition.
    definition_.set_horizontal(IsDlgButtonChecked(kHorizontal) ? 1 : 0);
    definition_.Store();
    EndDialog(result);
  }

  CCopyDefinition& definition_;
  BOOL show_close_;
  BOOL show_copy_;
  CString prefix_;
  gui::WindowControls controls_{*this};
};

}  // namespace

LONG RunCopyDialog(CCopyDefinition& definition, BOOL show_close, BOOL show_copy, HWND parent, LONG prefix_id) {
  // Loading comes first because OnInitDialog fills the lists and the orientation from the
  // definition.
  definition.Load();
  CCopyConfigDlg dialog(CWnd::FromHandle(parent), definition, show_close, show_copy, prefix_id);
  return static_cast<LONG>(dialog.DoModal());
}

}  // namespace morvax
