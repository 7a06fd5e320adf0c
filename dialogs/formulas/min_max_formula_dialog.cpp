/*
 * Turns the minimum and maximum formula texts of a food into a radio choice with a number and
 * back, and runs the dialog that edits both. The text is trimmed, matched against a fixed set of
 * forms, shown, collected again and rebuilt from the rows of kChoices. The choices as opened are
 * kept, so that OK can tell an untouched group from an edited one. The caller's buffers are
 * written only after both results pass the length check. The number edits put typed, deleted and
 * pasted characters through their CTestString first.
 */
#include "formulas/min_max_formula_dialog.h"

#include <cstring>

#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"
#include <cstdio>

namespace {

// The first radio of each range is also the one Read gives for an empty or unrecognised formula.
constexpr int kMinimumFirst = 4231, kMinimumLast = 4237, kMaximumFirst = 4241, kMaximumLast = 4247;
constexpr int kHelpButton = 3000, kRepaint = 4283;
constexpr int kMaxPasted = 256;
constexpr LONG kHelpTopic = 101;
// These are the nonzero edits of kChoices, and edits_ is attached to them by index; a new choice
// with a number needs an entry here, a row there and a longer edits_.
constexpr std::array<int, 9> kEdits = {4251, 4265, 4267, 4269, 4272, 4274, 4275, 4278, 4280};

struct ChoiceText {
  int radio;
  int edit;
  const char* before;
  const char* after;
};
// The formula of each choice: the text before the number and after it; no edit, no number.
constexpr ChoiceText kChoices[] = {
    {4231, 0, "", ""},        {4232, 4251, "", ""},     {4233, 0, "IST", ""},         {4235, 4265, "IST+", ""},
    {4234, 4267, "IST-", ""}, {4236, 4269, "-I*", "+IST"}, {4237, 4272, "MIN(IST,", ")"}, {4241, 0, "", ""},
    {4242, 0, "0", ""},       {4243, 4274, "", ""},     {4244, 0, "IST", ""},         {4245, 4275, "IST+", ""},
    {4246, 4278, "IST-", ""}, {4247, 4280, "+I*", "+IST"},
};

// A radio of 0, which GetCheckedRadioButton gives when nothing is checked, finds no row.
const ChoiceText* ChoiceOf(int radio) {
  for (const ChoiceText& c : kChoices)
    if (c.radio == radio) return &c;
  return nullptr;
}

CString Trimmed(const char* formula) {
  CString text = formula ? formula : "";
  int begin = 0, end = text.GetLength();
  while (begin < end && IsFormulaBlank(text[begin])) ++begin;
  while (end > begin && IsFormulaBlank(text[end - 1])) --end;
  return text.Mid(begin, end - begin);
}

// Looks at the characters only, not at their order. An empty text is no number, so an empty
// formula falls through to the group's first radio.
bool OnlyNumberCharacters(const CString& text) {
  if (text.IsEmpty()) return false;
  for (int i = 0; i < text.GetLength(); ++i)
    if (!std::strchr("1234567890,", text[i])) return false;
  return true;
}

CString Shown(CString number, char decimal) {
  if (decimal != ',') number.Replace(',', decimal);
  return number;
}

// The number between the form's head and a trailing tail; empty when the tail is missing.
CString Between(const CString& text, int head, const char* tail) {
  const int tail_length = static_cast<int>(std::strlen(tail));
  // The first tail from head on ends the number: "-I*0,5+IST" with head 3 has its tail at 6 and
  // gives "0,5".
  const int at = text.Find(tail, head);
  if (at < 0) return CString();
  if (tail_length == 1) return text.Mid(head, text.GetLength() - 1 - head);
  return text.Mid(head, at - head);
}

// The flag selects the radio group and the forms known to it: "-I*" and "MIN(IST," are read for
// the minimum only, a plain "0" and "+I*" for the maximum only.
FormulaChoice Read(const char* formula, char decimal, bool minimum) {
  CString text = Trimmed(formula);
  // Matching works on commas alone, so "1.5" and "1,5" read alike; Shown puts the settings'
  // character back.
  text.Replace('.', ',');
  const auto with = [&](int radio, const CString& number) { return FormulaChoice{radio, Shown(number, decimal)}; };
  // Must come before the number test, which would take "0" as the number of radio 4243.
  if (!minimum && text == "0") return {4242, ""};
  if (OnlyNumberCharacters(text)) return with(minimum ? 4232 : 4243, text);
  if (text == "IST") return {minimum ? 4233 : 4244, ""};
  if (text.Find("IST+") == 0) return with(minimum ? 4235 : 4245, text.Mid(4));
  if (text.Find("IST-") == 0) return with(minimum ? 4234 : 4246, text.Mid(4));
  if (minimum && text.Find("-I*") == 0) return with(4236, Between(text, 3, "+IST"));
  if (!minimum && text.Find("+I*") == 0) return with(4247, Between(text, 3, "+IST"));
  // The head has 8 characters and the closing bracket 1: "MIN(IST,2,5)" is 12 long, so 3
  // characters from index 8 give "2,5".
  if (minimum && text.Find("MIN(IST,") == 0) return with(4237, text.Mid(8, text.GetLength() - 9));
  return {minimum ? 4231 : 4241, ""};
}

}  // namespace

bool IsFormulaBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

FormulaChoice ReadMinimumFormula(const char* formula, char decimal) { return Read(formula, decimal, true); }
FormulaChoice ReadMaximumFormula(const char* formula, char decimal) { return Read(formula, decimal, false); }

// Joins the row's texts around the number: radio 4237 with "2,5" gives "MIN(IST,2,5)". An unknown
// radio gives an empty formula, as do the first radios of both groups.
CString BuildFormula(const FormulaChoice& choice) {
  const ChoiceText* c = ChoiceOf(choice.radio);
  if (!c) return CString();
  if (!c->edit) return c->before;
  CString number = choice.number.Left(kFormulaBufferLength - 1);
  if (number.IsEmpty()) number = "0,0";
  return CString(c->before) + number + c->after;
}

int EditOfChoice(int radio) {
  const ChoiceText* c = ChoiceOf(radio);
  return c ? c->edit : 0;
}

// ---- The number edits ----

NumberTestEdit::NumberTestEdit()
    : test_(std::make_unique<CTestString>(TRUE, 1, 4, "", "", DBL_MAX, 0, "0123456789")) {
  test_->SetQuantityMode(FALSE);
}

// True leaves the deletion to the edit itself. False makes WindowProc swallow the key: the text
// was already replaced here, the test refused, or nothing stands after the caret.
bool NumberTestEdit::HandleDelete() {
  CString text;
  GetWindowText(text);
  int start = 0, end = 0;
  GetSel(start, end);
  if (start >= text.GetLength()) return false;
  // Delete is tested as a Backspace, so without a selection the caret first steps over the next
  // character: in "12" at 0 both ends become 1, and the backspace aims at the "1".
  if (end <= start) end = ++start;
  BOOL changed = FALSE;
  const int accepted = test_->TestInput(text, start, end, CTestString::kBackspace, changed);
  if (changed) {
    SetWindowText(text);
    SetSel(start + 1, start + 1);
    return false;
  }
  return accepted != 0;
}

void NumberTestEdit::PasteThroughTest(const CString& pasted) {
  CString text;
  GetWindowText(text);
  int start = 0, end = 0;
  GetSel(start, end);
  for (int i = 0; i < pasted.GetLength() && i < kMaxPasted; ++i) {
    BOOL changed = FALSE;
    // The test works on copies, so a refused character leaves the text and selection reached by
    // the ones before it.
    CString trial = text;
    int s = start, e = end;
    if (!test_->TestInput(trial, s, e, static_cast<unsigned char>(pasted[i]), changed) && !changed) break;
    text = trial;
    start = s;
    end = e;
  }
  SetWindowText(text);
  SetSel(start, start);
}

LRESULT NumberTestEdit::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CHAR: {
      const UINT key = static_cast<UINT>(wparam);
      // Other control characters, such as the 0x16 of Ctrl+V, go to the edit untested; Backspace
      // is tested like a digit.
      if (key < 0x20 && key != CTestString::kBackspace) break;
      CString text;
      GetWindowText(text);
      int start = 0, end = 0;
      GetSel(start, end);
      BOOL changed = FALSE;
      if (test_->TestInput(text, start, end, key, changed) || changed) {
        SetWindowText(text);
        SetSel(start, end);
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wparam == VK_CONTROL) ctrl_ = true;
      if (wparam == VK_DELETE && !HandleDelete()) return 0;
      break;
    case WM_KEYUP:
      if (wparam == VK_CONTROL) ctrl_ = false;
      if (wparam == VK_DELETE) return 0;
      break;
    case WM_PASTE: {
      char buffer[kMaxPasted + 1] = {};
      KAGetTextFromClp(m_hWnd, buffer, kMaxPasted);
      PasteThroughTest(buffer);
      return 0;
    }
    default:
      break;
  }
  return CEdit::WindowProc(message, wparam, lparam);
}

// ---- The dialog ----

MinMaxFormulaDialog::MinMaxFormulaDialog(CWnd* parent, const CFK& food, const CFK& plan, char* minimum, char* maximum)
    : CDialog(kMinMaxTemplate, parent),
      food_(food),
      plan_(plan),
      minimum_(Trimmed(minimum)),
      maximum_(Trimmed(maximum)),
      minimum_out_(minimum),
      maximum_out_(maximum) {}

BOOL MinMaxFormulaDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The faces of the library's other dialogs; the captions stand at (48, 12).
  static constexpr CaptionedButtonFace kFaces[] = {{IDOK, "ENTER", "Ok", {48, 12}},
                                                   {IDCANCEL, "ESC", "Abbruch", {48, 12}},
                                                   {kHelpButton, "HELP", "Hilfe", {48, 12}}};
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    SetUpCaptionedButton(buttons_[i], kFaces[i], *this);
    buttons_[i].SetWindowText(kFaces[i].caption);
  }
  for (std::size_t i = 0; i < edits_.size(); ++i) edits_[i].SubclassDlgItem(static_cast<UINT>(kEdits[i]), this);
  const char decimal = static_cast<char>(KTGetIniDecimalChar() & 0xFF);
  // Kept as the baseline for OnOK. The numbers carry the same decimal character as the edits show,
  // so an untouched one compares equal.
  opened_minimum_ = ReadMinimumFormula(minimum_, decimal);
  opened_maximum_ = ReadMaximumFormula(maximum_, decimal);
  ShowChoice(opened_minimum_, true);
  ShowChoice(opened_maximum_, false);
  const char type = food_.GetTypeChar();
  const bool coded = type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
  // The title's code starts at the key's ninth character; the length is checked first because a
  // shorter text has nothing at that offset.
  const CString code = coded && std::strlen(food_.RawText()) > 8 ? CString(food_.RawText() + 8) : CString();
  CString plan_name;
  if (plan_.GetTypeChar() == 'g' || plan_.GetTypeChar() == 'S') {
    plan_name = plan_.GetKeyText();
    // Trailing blanks go first, or the search for the last blank would find one of them and leave
    // an empty name. "Kost 7 " gives "7".
    plan_name.TrimRight();
    const int blank = plan_name.ReverseFind(' ');
    if (blank >= 0) plan_name = plan_name.Mid(blank + 1);
  }
  SetWindowText(CString("Regeln f\xFCr Lebensmittel ") + code + " in Protokoll " + plan_name);
  KTSetDlgHwndForPlan(m_hWnd);
  // FALSE keeps the focus set here. Were a number edit to receive it instead, EN_SETFOCUS would
  // check that edit's radio and change the group before the user did anything.
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetFocus();
  return FALSE;
}

void MinMaxFormulaDialog::ShowChoice(const FormulaChoice& choice, bool minimum) {
  CheckRadioButton(minimum ? kMinimumFirst : kMaximumFirst, minimum ? kMinimumLast : kMaximumLast, choice.radio);
  if (const int edit = EditOfChoice(choice.radio)) SetDlgItemText(edit, choice.number);
}

// Checks the radio within its own range only, so the other group keeps its choice.
void MinMaxFormulaDialog::Choose(int radio) {
  const bool minimum = radio >= kMinimumFirst && radio <= kMinimumLast;
  CheckRadioButton(minimum ? kMinimumFirst : kMaximumFirst, minimum ? kMinimumLast : kMaximumLast, radio);
}

FormulaChoice MinMaxFormulaDialog::Chosen(bool minimum) {
  FormulaChoice choice;
  choice.radio = GetCheckedRadioButton(minimum ? kMinimumFirst : kMaximumFirst, minimum ? kMinimumLast : kMaximumLast);
  if (const int edit = EditOfChoice(choice.radio)) GetDlgItemText(edit, choice.number);
  return choice;
}

BOOL MinMaxFormulaDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  if ((id >= kMinimumFirst && id <= kMinimumLast) || (id >= kMaximumFirst && id <= kMaximumLast)) {
    if (code == BN_CLICKED) {
      Choose(id);
      if (const int edit = EditOfChoice(id))
        if (CWnd* window = GetDlgItem(edit)) {
          // Moving the focus raises EN_SETFOCUS, which comes back through this method and chooses
          // the same radio again.
          window->SetFocus();
          window->SendMessage(EM_SETSEL, 0, -1);
        }
    }
    return TRUE;
  }
  for (std::size_t i = 0; i < kEdits.size(); ++i)
    if (id == kEdits[i] && code == EN_SETFOCUS) {
      // Entering an edit by mouse or Tab checks its radio, so the number typed there belongs to
      // the choice that Chosen reads.
      for (const ChoiceText& c : kChoices)
        if (c.edit == id) Choose(c.radio);
      SendDlgItemMessage(id, EM_SETSEL, 0, -1);
      return TRUE;
    }
  if (id == kHelpButton) {
    KTAufrufHilfe(m_hWnd, kHelpTopic);
    return TRUE;
  }
  if (id == kRepaint) {
    Invalidate();
    UpdateWindow();
    return TRUE;
  }
  return CDialog::OnCommand(wparam, lparam);
}

void MinMaxFormulaDialog::OnOK() {
  // A group left as it opened keeps its formula, also one that fits no choice.
  const auto formula = [&](bool minimum) {
    const FormulaChoice chosen = Chosen(minimum);
    const FormulaChoice& opened = minimum ? opened_minimum_ : opened_maximum_;
    // Without this, a formula that fits no choice, such as "IST*2", would be replaced by the empty
    // text of radio 4231.
    if (chosen.radio == opened.radio && chosen.number == opened.number) return minimum ? minimum_ : maximum_;
    return BuildFormula(chosen);
  };
  const CString minimum = formula(true), maximum = formula(false);
  // Both lengths are checked before either buffer is written, so a refusal changes nothing and
  // keeps the dialog open. "MIN(IST,123,45)" has exactly 15 characters and passes.
  if (minimum.GetLength() > kStoredFormulaLength || maximum.GetLength() > kStoredFormulaLength) {
    CString text;
    // The literal is split after \xF6 because a hex escape takes in all hex digits that follow,
    // and "c" is one.
    text.Format("Eine Formel darf h\xF6" "chstens %d Zeichen lang sein.", kStoredFormulaLength);
    win::ShowMessageBox(m_hWnd, text, "Fehler", MB_OK | MB_ICONSTOP);
    return;
  }
  // The size includes the terminating zero, so each buffer needs kFormulaBufferLength + 1 bytes
  // and must live until the dialog closes. A null pointer skips its result.
  if (minimum_out_) std::snprintf(minimum_out_, kFormulaBufferLength + 1, "%s", minimum.c_str());
  if (maximum_out_) std::snprintf(maximum_out_, kFormulaBufferLength + 1, "%s", maximum.c_str());
  EndDialog(IDOK);
}
