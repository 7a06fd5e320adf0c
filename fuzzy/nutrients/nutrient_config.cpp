// The nutrient list configuration (dialog 104): which nutrients one of the nutrient lists shows.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dialogs/dialog_placement.h"
#include "framework/ansi_literal.h"
#include "gui_controls/dialog.h"
#include "library/application.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/messages.h"
#include "window/window_model.h"

namespace {

// Lets the user move nutrients between a box of shown and a box of available ones, and stores the
// choice as one flag bit per nutrient list. RunNutCfg checks the list number and runs CNutCfg
// modally inside the export guard; Fill loads both boxes, Move shifts entries between them, and
// OnOK writes the flags and saves them. Each box is paired with a vector of ids in the same order,
// so a change must reach box and vector at the same index.
constexpr int kShown = 1020;
constexpr int kAvailable = 1021;
constexpr int kSwitchOff = 1022;
constexpr int kSwitchOn = 1023;
constexpr int kExtraCommand = 3;
constexpr int kExtraHelp = 4;
// The list number is added to this text id: list 3 takes its caption from text 5334003.
constexpr LONG kCaptions = 5334000;
constexpr int kCodeSlots = 206;
constexpr int kSlotSize = 5;

// Accepts the prefix followed by exactly two digits. With "SI", 2 and 30, "SI07" passes as 7,
// "SI31" is out of range and "SI7" fails on its length. The digit test comes before std::stoi,
// which throws on text without a number.
bool InRange(const std::string& code, const char* prefix, int first, int last) {
  const std::size_t length = std::strlen(prefix);
  if (code.size() != length + 2 || code.compare(0, length, prefix) != 0) return false;
  if (!std::isdigit(static_cast<unsigned char>(code[length])) ||
      !std::isdigit(static_cast<unsigned char>(code[length + 1])))
    return false;
  const int number = std::stoi(code.substr(length));
  return number >= first && number <= last;
}

// Extra nutrients are offered only while their setting is on; two codes never.
bool Offered(const std::string& code) {
  if (code == "GBZB" || code == "KMKD") return false;
  if (code == "MSE") return KTGetMSE() != 0;
  // SI01 hangs on a setting of its own, which is why the range in the next test starts at 2.
  if (code == "SI01") return KTGetACOF() != 0;
  if (InRange(code, "SI", 2, 30)) return KTGetSI30() != 0;
  if (code.size() == 4 && code.compare(0, 3, "OEK") == 0 && code[3] >= '1' && code[3] <= '5')
    return KTGetOekozahlen() != 0;
  if (code == "OCO2") return KTGetCO2Aequivalent() != 0;
  if (code == "HCO3") return KTGetHCO3() != 0;
  return true;
}

// The library fills fixed slots of five bytes, so code i starts at byte 5 * i. The count is capped
// at the slots the buffer holds, and a count of 0 or below gives an empty list.
std::vector<std::string> Codes(bool on, DWORD mask) {
  std::array<char, kCodeSlots * kSlotSize + 1> slots{};
  const LONG count = on ? KNutGetFlagOnList(mask, slots.data()) : KNutGetFlagOffList(mask, slots.data());
  std::vector<std::string> codes;
  for (LONG i = 0; i < std::min<LONG>(count, kCodeSlots); ++i) {
    const char* slot = slots.data() + i * kSlotSize;
    // strnlen stops at the slot's end, so a code that fills all five bytes does not run on into
    // the next slot.
    codes.emplace_back(slot, strnlen(slot, kSlotSize));
  }
  return codes;
}

// The extra buttons hold one line: a caption the caller gave in lines reads with a blank at each break.
CString OneLine(const char* caption) {
  CString text(caption);
  text.Replace('\n', ' ');
  return text;
}

// Keeps the caller's button description by pointer, so that structure must outlive the dialog; the
// candidate ids are copied.
class CNutCfg : public CDialog {
 public:
  CNutCfg(SHORT list, CWnd* parent, const DWORD* candidates, const MorvaxNutCfgButtons* buttons)
      : CDialog(104, parent), list_(list), mask_(1U << list), buttons_(buttons) {
    // The candidates end with a 0 id. A null pointer means no restriction, while an array holding
    // just the 0 restricts the dialog to nothing and leaves both boxes empty.
    if (candidates) {
      restricted_ = true;
      for (const DWORD* id = candidates; *id != 0; ++id) candidates_.insert(*id);
    }
  }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    Fill();
    SetTexts();
    morvax::CenterOver(m_hWnd, m_pParentWnd ? m_pParentWnd->m_hWnd : 0);
    return TRUE;
  }

  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    const int id = LOWORD(wparam);
    const UINT code = HIWORD(wparam);
    // A double click in a box does the same as the button that moves entries out of that box.
    if ((code == BN_CLICKED && id == kSwitchOff) || (code == LBN_DBLCLK && id == kShown)) {
      Move(kShown, shown_, kAvailable, available_);
      return TRUE;
    }
    if ((code == BN_CLICKED && id == kSwitchOn) || (code == LBN_DBLCLK && id == kAvailable)) {
      Move(kAvailable, available_, kShown, shown_);
      return TRUE;
    }
    // The command is posted, not sent, so the handler goes on to OnOK without waiting for the
    // target window to act on it.
    if (code == BN_CLICKED && id == kExtraCommand && CommandOffered()) {
      ::PostMessage(buttons_->target, WM_COMMAND, buttons_->command, 0);
      OnOK();
      return TRUE;
    }
    if (code == BN_CLICKED && id == kExtraHelp && HelpOffered()) {
      win::ShowMessageBox(m_hWnd, buttons_->help_text, "Hinweis", MB_OK | MB_ICONINFORMATION);
      return TRUE;
    }
    return CDialog::OnCommand(wparam, lparam);
  }

  void OnOK() override {
    // An unchanged selection ends as a cancel, so IDOK tells the caller that flags were written.
    if (shown_ == filled_) {
      EndDialog(IDCANCEL);
      return;
    }
    // Only ids in one of the two boxes are written. A nutrient held back by the candidates or by
    // Offered is in neither, so these loops leave its flag alone.
    for (const DWORD id : available_) KNutSetFlagAtLong(id, mask_, 0);
    for (const DWORD id : shown_) KNutSetFlagAtLong(id, mask_, 1);
    if (!KNutSave(KTGetLocalProfileFile()))
      win::ShowMessageBox(m_hWnd, "Die Auswahl der Inhaltsstoffe konnte nicht gespeichert werden."_ansi, "Fehler",
                          MB_OK | MB_ICONERROR);
    EndDialog(IDOK);
  }

 private:
  bool Passes(DWORD id) const { return !restricted_ || candidates_.count(id) != 0; }
  bool CommandOffered() const {
    // SetTexts shows the button and OnCommand obeys it on this same test, so a command without a
    // target or number is neither visible nor sent.
    return buttons_ && buttons_->command_caption && *buttons_->command_caption && buttons_->target &&
           buttons_->command != 0;
  }
  bool HelpOffered() const {
    return buttons_ && buttons_->help_caption && *buttons_->help_caption && buttons_->help_text && *buttons_->help_text;
  }

  // Position i in the box must be entry i of ids. LB_ADDSTRING appends at the end only in a box
  // without the sort style, so the dialog template must not set it.
  void Add(int list, std::vector<DWORD>& ids, const std::string& code) {
    ::SendMessage(::GetDlgItem(m_hWnd, list), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(KNutName(code.c_str())));
    ids.push_back(KNutMakeId(code.c_str()));
  }

  // Offered is asked for the available box only: a nutrient already shown stays listed when its
  // setting is off, so the user can still switch it off.
  void Fill() {
    for (const int list : {kShown, kAvailable}) ::SendMessage(::GetDlgItem(m_hWnd, list), LB_RESETCONTENT, 0, 0);
    shown_.clear();
    available_.clear();
    for (const std::string& code : Codes(true, mask_))
      if (Passes(KNutMakeId(code.c_str()))) Add(kShown, shown_, code);
    // The starting selection, against which OnOK decides whether anything changed.
    filled_ = shown_;
    for (const std::string& code : Codes(false, mask_))
      if (Passes(KNutMakeId(code.c_str())) && Offered(code)) Add(kAvailable, available_, code);
  }

  void SetTexts() {
    SetDlgItemText(1024, "Angezeigte Inhaltsstoffe:");
    SetDlgItemText(1025,
                   "Verf\xFC"
                   "gbare Inhaltsstoffe:");
    SetDlgItemText(IDOK, "Ok");
    SetDlgItemText(IDCANCEL, "Abbruch");
    SetDlgItemText(kSwitchOn, "&<-- ein");
    SetDlgItemText(kSwitchOff, "--&> aus");
    SetWindowText(T(kCaptions + list_));
    const HWND command = ::GetDlgItem(m_hWnd, kExtraCommand);
    const HWND help = ::GetDlgItem(m_hWnd, kExtraHelp);
    if (CommandOffered()) ::SetWindowText(command, OneLine(buttons_->command_caption).c_str());
    if (HelpOffered()) ::SetWindowText(help, OneLine(buttons_->help_caption).c_str());
    ::ShowWindow(command, CommandOffered() ? SW_SHOW : SW_HIDE);
    ::ShowWindow(help, HelpOffered() ? SW_SHOW : SW_HIDE);
  }

  // Each selected entry goes to its sorted place in the other list.
  void Move(int from, std::vector<DWORD>& from_ids, int to, std::vector<DWORD>& to_ids) {
    const HWND source = ::GetDlgItem(m_hWnd, from);
    const HWND target = ::GetDlgItem(m_hWnd, to);
    std::size_t i = 0;
    // The index advances only past unselected entries; after a removal the next entry has slid
    // into position i and must be tested there.
    while (i < from_ids.size()) {
      if (::SendMessage(source, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0) {
        ++i;
        continue;
      }
      const DWORD id = from_ids[i];
      const LONG sort = KNutSortLong(id);
      // The first entry with a greater sort value marks the place, so equal values go behind those
      // present: 20 put into 10, 20, 30 lands at index 2. The index is taken before the insert,
      // which invalidates the iterator.
      const auto place =
          std::find_if(to_ids.begin(), to_ids.end(), [&](DWORD other) { return KNutSortLong(other) > sort; });
      const int at = static_cast<int>(place - to_ids.begin());
      ::SendMessage(target, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(KNutNameLong(id)));
      to_ids.insert(place, id);
      ::SendMessage(source, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
      from_ids.erase(from_ids.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  SHORT list_;
  DWORD mask_;
  const MorvaxNutCfgButtons* buttons_;
  bool restricted_ = false;
  std::set<DWORD> candidates_;
  std::vector<DWORD> shown_;
  std::vector<DWORD> filled_;
  std::vector<DWORD> available_;
};

LONG RunNutCfg(const char* name, SHORT list, const DWORD* candidates, const MorvaxNutCfgButtons* buttons, HWND parent) {
  return morvax::RunModalExport(name, LONG{0}, [&]() -> LONG {
    // The mask is 1 shifted by the list number, so list 3 uses bit value 8. Numbers outside 0 to
    // 15 are answered as a cancel before any shift is made.
    if (list < 0 || list > 15) return IDCANCEL;
    CNutCfg dialog(list, CWnd::FromHandle(parent), candidates, buttons);
    return static_cast<LONG>(dialog.DoModal());
  });
}

}  // namespace

LONG K0NutCfgDisplay(SHORT list, HWND parent) { return RunNutCfg(__func__, list, nullptr, nullptr, parent); }

LONG K0ReducedNutCfgDisplay(SHORT list, const DWORD* candidates, HWND parent) {
  return RunNutCfg(__func__, list, candidates, nullptr, parent);
}

// Of the three entry points, this one alone can bring in the extra buttons; the others pass null
// and so keep them hidden.
LONG K0RedNutCfgDisplayOBtn(SHORT list, const DWORD* candidates, const MorvaxNutCfgButtons* buttons, HWND parent) {
  return RunNutCfg(__func__, list, candidates, buttons, parent);
}
