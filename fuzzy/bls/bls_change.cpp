/*
 * Runs the modal dialog in which the user picks, for a food, between the BLS serving and a
 * self-defined one, and edits unit names and amounts. Everything works on one state that outlives
 * the dialog: it is filled beforehand, shown by OnInitDialog, changed by the handlers and read by
 * the caller afterwards. Radio buttons and typing in the serving field change that state at once,
 * while the remaining fields are taken over in OnOK. Amounts stay text throughout and are turned
 * into numbers only to test for zero.
 */
#include "bls/bls_change.h"

#include <cstdlib>
#include <string>

#include "common/numbers/number_format.h"
#include "dialogs/dialog_placement.h"
#include "framework/ansi_literal.h"
#include "gui_controls/dialog.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/messages.h"
#include "window/window_model.h"

namespace morvax {

// Created on first use and kept until the process ends, which is how values survive from one
// export call to the next.
BlsChangeState& TheBlsChangeState() {
  static BlsChangeState state;
  return state;
}

// The size counts the terminating zero and must be at least 1: with 32, a text of 31 characters
// stays whole and one of 40 keeps its first 31. Null gives an empty text.
CString Cut(const char* text, int size) {
  const CString whole(text ? text : "");
  return whole.GetLength() >= size ? whole.Left(size - 1) : whole;
}

// Reading stops at the first character that does not belong to a number, so "12,5 g" gives 12.5,
// and an empty text gives 0.
double AmountValue(const CString& text) {
  std::string number(text.c_str());
  for (char& c : number)
    if (c == ',') c = '.';
  return std::strtod(number.c_str(), nullptr);
}

CString NormalisedAmount(const CString& text) {
  CString amount = Cut(text.c_str(), BlsChangeState::kAmountSize);
  // Keeps the separator the text came with: "0,0" becomes "0,1", while "0" and an empty text
  // become "0.1".
  if (AmountValue(amount) == 0.0) return amount.Find(',') >= 0 ? "0,1" : "0.1";
  if (amount.GetLength() > 0 && (amount[0] == '.' || amount[0] == ',')) {
    // A text that already fills the buffer loses its last character to make room for the "0": 31
    // characters are cut to 30 and end up as 31 again.
    if (amount.GetLength() >= BlsChangeState::kAmountSize - 1) amount = amount.Left(BlsChangeState::kAmountSize - 2);
    amount = CString("0") + amount;
  }
  return amount;
}

namespace {

constexpr int kNameEdit = 1053;
constexpr int kSingular = 1073;
constexpr int kPlural = 1066;
constexpr int kServing = 1072;
constexpr int kEquivalent = 1060;
constexpr int kBlsName = 1052;
constexpr int kBlsServing = 1071;
constexpr int kServingShown = 1059;
// The two radio buttons of each choice have adjacent ids. CheckRadioButton clears every button
// from the first id to the last, so the pairs must stay next to each other.
constexpr int kNameBls = 1049;
constexpr int kNameSelfRadio = 1050;
constexpr int kServingBls = 1068;
constexpr int kServingSelfRadio = 1069;
constexpr int kEquivalentAsServing = 1056;
constexpr int kEquivalentSelfRadio = 1057;
constexpr int kHelp = 1078;
constexpr LONG kHelpContext = 100;

struct FieldFilter {
  int id;
  CNumberFormat format;
};

// The dialog holds a reference to the shared state, not a copy. Cancel therefore does not take
// back radio choices or a typed serving; it only skips the reading of the fields in OnOK.
class CBLSChange : public CDialog {
 public:
  CBLSChange(const char* caption, CWnd* parent)
      : CDialog(109, parent), caption_(Cut(caption, 260)), state_(TheBlsChangeState()) {
    filters_[0] = {kNameEdit, CNumberFormat("", "", BlsChangeState::kNameSize)};
    filters_[1] = {kSingular, CNumberFormat("", "", BlsChangeState::kUnitNameSize - 1)};
    filters_[2] = {kPlural, CNumberFormat("", "", BlsChangeState::kUnitNameSize - 1)};
    filters_[3] = {kServing, {}};
    filters_[3].format.SetIntDec(4, 1);
    filters_[4] = {kEquivalent, {}};
    filters_[4].format.SetIntDec(4, 1);
  }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CenterOver(m_hWnd, m_pParentWnd ? m_pParentWnd->m_hWnd : 0);
    // The amounts are normalised in the state itself, before any control shows them, so a zero or
    // a bare ",5" never appears when the dialog opens.
    state_.bls_serving = NormalisedAmount(state_.bls_serving);
    state_.serving = NormalisedAmount(state_.serving);
    state_.equivalent = NormalisedAmount(state_.equivalent);
    SetWindowText(CString(T(15326000)) + caption_);
    for (const auto& [id, text] : kTexts) SetDlgItemText(id, text);
    SetDlgItemText(kBlsName, state_.bls_name);
    SetDlgItemText(kBlsServing, state_.bls_serving);
    ShowServing();
    // An empty name, or a single blank, counts as not given and takes the BLS name.
    if (state_.name.IsEmpty() || state_.name == " ") state_.name = state_.bls_name;
    // Setting the text of an edit control raises EN_CHANGE. The flag keeps OnCommand from running
    // Filter on texts the dialog writes itself.
    filling_ = true;
    SetDlgItemText(kNameEdit, state_.name);
    SetDlgItemText(kSingular, state_.singular);
    SetDlgItemText(kPlural, state_.plural);
    SetDlgItemText(kServing, state_.serving);
    SetDlgItemText(kEquivalent, state_.equivalent);
    filling_ = false;
    CheckRadioButton(kNameBls, kNameSelfRadio, Self(BlsChangeState::kNameSelf) ? kNameSelfRadio : kNameBls);
    CheckRadioButton(kServingBls, kServingSelfRadio,
                     Self(BlsChangeState::kServingSelf) ? kServingSelfRadio : kServingBls);
    CheckRadioButton(kEquivalentAsServing, kEquivalentSelfRadio,
                     Self(BlsChangeState::kEquivalentSelf) ? kEquivalentSelfRadio : kEquivalentAsServing);
    for (const int id : {1054, 1051, 1049, 1052, 1050, 1053}) ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
    // The name group is hidden, so the focus goes to the serving choice that is set.
    GotoDlgCtrl(::GetDlgItem(m_hWnd, Self(BlsChangeState::kServingSelf) ? kServingSelfRadio : kServingBls));
    // FALSE tells the dialog manager that the focus is already set; with TRUE it would move it to
    // its own default control.
    return FALSE;
  }

  // Apart from help, each notification also goes on to the base class, so OK and Cancel still work
  // as usual.
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    const int id = LOWORD(wparam);
    const UINT code = HIWORD(wparam);
    if (code == BN_CLICKED) {
      switch (id) {
        case kNameBls:
          SetFlag(BlsChangeState::kNameSelf, false);
          break;
        case kNameSelfRadio:
          SetFlag(BlsChangeState::kNameSelf, true);
          break;
        case kServingBls:
          SetFlag(BlsChangeState::kServingSelf, false);
          ShowServing();
          break;
        case kServingSelfRadio:
          SetFlag(BlsChangeState::kServingSelf, true);
          ShowServing();
          break;
        case kEquivalentAsServing:
          SetFlag(BlsChangeState::kEquivalentSelf, false);
          break;
        case kEquivalentSelfRadio:
          SetFlag(BlsChangeState::kEquivalentSelf, true);
          break;
        case kHelp:
          KTAufrufHilfe(m_hWnd, kHelpContext);
          return TRUE;
        default:
          break;
      }
    }
    if (code == EN_CHANGE && !filling_) Filter(id);
    if (code == EN_SETFOCUS && id == kPlural) TakeSingularForPlural();
    return CDialog::OnCommand(wparam, lparam);
  }

  void OnOK() override {
    state_.name = Field(kNameEdit, BlsChangeState::kNameSize);
    state_.singular = Field(kSingular, BlsChangeState::kUnitNameSize);
    state_.plural = Field(kPlural, BlsChangeState::kUnitNameSize);
    state_.serving = Field(kServing, BlsChangeState::kAmountSize);
    state_.equivalent = Field(kEquivalent, BlsChangeState::kAmountSize);
    // Zero is refused only for an amount the user defines; with the other choice the field's
    // content does not matter. The fields are in the state by now, and the dialog stays open for
    // another try.
    if (Self(BlsChangeState::kServingSelf) && AmountValue(state_.serving) == 0.0) {
      Refuse("Portionsgröße darf nicht Null sein!"_ansi, kServing);
      return;
    }
    if (Self(BlsChangeState::kEquivalentSelf) && AmountValue(state_.equivalent) == 0.0) {
      Refuse("Äquivalent-Portionsgröße darf nicht Null sein!"_ansi, kEquivalent);
      return;
    }
    EndDialog(IDOK);
  }

 private:
  // Captions in ANSI bytes. The literals are split after \xDF because a hex escape takes every hex
  // digit that follows, so the "e" would become part of the number.
  static constexpr std::pair<int, const char*> kTexts[] = {
      {kNameBls, "laut BLS"},
      {kServingBls, "laut BLS"},
      {kNameSelfRadio, "selbstdefiniert"},
      {kServingSelfRadio, "selbstdefiniert"},
      {kEquivalentSelfRadio, "selbstdefiniert"},
      {kEquivalentAsServing,
       "wie Portionsgr\xF6\xDF"
       "e"},
      {1051, "Bezeichnung"},
      {1070,
       "Portionsgr\xF6\xDF"
       "e"},
      {1058,
       "\xC4quivalent-Portionsgr\xF6\xDF"
       "e"},
      {1064,
       "Bezeichnung der Portionsgr\xF6\xDF"
       "e"},
      {1062, "Einzahl:"},
      {1074, "Mehrzahl:"},
      {1076, "g"},
      {1077, "g"},
      {1063, "g"},
      {1075, "g"},
      {IDOK, "Ok"},
      {IDCANCEL, "Abbruch"},
      {kHelp, "Hilfe"},
  };

  bool Self(DWORD bit) const { return (state_.flags & bit) != 0; }
  void SetFlag(DWORD bit, bool on) { state_.flags = on ? (state_.flags | bit) : (state_.flags & ~bit); }
  // The serving in force: the user's own while kServingSelf is set, otherwise the one from BLS. It
  // must run again after each change of that flag.
  void ShowServing() {
    SetDlgItemText(kServingShown, Self(BlsChangeState::kServingSelf) ? state_.serving : state_.bls_serving);
  }

  CString Field(int id, int size) const {
    CString text;
    GetDlgItemText(id, text);
    return Cut(text.c_str(), size);
  }

  // Checks a field after each change. The format may correct the text in place; a result of 0 or
  // more is the new caret position and means the text has to be written back, a negative one
  // leaves the control alone. Fields without a filter pass through untouched.
  void Filter(int id) {
    for (FieldFilter& filter : filters_) {
      if (filter.id != id) continue;
      const HWND edit = ::GetDlgItem(m_hWnd, id);
      CString text;
      GetDlgItemText(id, text);
      DWORD start = 0;
      ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
      const int caret = filter.format.Check(text, static_cast<int>(start));
      if (caret >= 0) {
        // Writing the corrected text raises EN_CHANGE again, which would call Filter from within
        // itself.
        filling_ = true;
        SetDlgItemText(id, text);
        ::SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
        filling_ = false;
      }
      // The serving is mirrored as it is typed, so ShowServing has the current text when the user
      // switches the choice before pressing OK.
      if (id == kServing) {
        state_.serving = Cut(text.c_str(), BlsChangeState::kAmountSize);
        if (Self(BlsChangeState::kServingSelf)) SetDlgItemText(kServingShown, state_.serving);
      }
    }
  }

  // On entering an empty plural field the singular is copied into it with the caret at the end, so
  // only the ending has to be typed: "Scheibe" puts the caret at 7, ready for an "n". A plural
  // that is already there is kept.
  void TakeSingularForPlural() {
    CString plural;
    CString singular;
    GetDlgItemText(kPlural, plural);
    GetDlgItemText(kSingular, singular);
    if (!plural.IsEmpty() || singular.IsEmpty()) return;
    filling_ = true;
    SetDlgItemText(kPlural, singular);
    filling_ = false;
    ::SendMessage(::GetDlgItem(m_hWnd, kPlural), EM_SETSEL, static_cast<WPARAM>(singular.GetLength()),
                  singular.GetLength());
  }

  // The range 0 to -1 selects the whole text, so the next key typed replaces the refused amount.
  void Refuse(const CString& text, int field) {
    win::ShowMessageBox(m_hWnd, text, "Fehler", MB_OK | MB_ICONERROR);
    const HWND edit = ::GetDlgItem(m_hWnd, field);
    GotoDlgCtrl(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
  }

  CString caption_;
  BlsChangeState& state_;
  FieldFilter filters_[5];
  bool filling_ = false;
};

}  // namespace

INT_PTR RunBlsChange(const char* caption, HWND parent) {
  CBLSChange dialog(caption, CWnd::FromHandle(parent));
  return dialog.DoModal();
}

}  // namespace morvax
