/*
 * Edits the personal data of a plan, either for a single client or for a catering group, and shows
 * the matching BMI and diet text. Each mode has its own copy of the plan header, client_ and
 * group_, and Current() gives the one in use. The Read methods take the controls into the current
 * copy and mirror it into the other, while the Show methods go the opposite way, so a change of
 * mode must read before it shows. The caller's header is written only when OnOK closes the dialog.
 * Four quantity edits check each keystroke and pasted character with a test of their own.
 */
#include "reference/client_gv_data_dialog.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/reference_values.h"
#include "common/grid/grid_edit.h"
#include "common/numbers/quantity.h"
#include "gui/resources.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr int kClientButton = 1017, kGroupButton = 1018, kDietButton = 1026;
constexpr int kDietText = 1033, kSexBox = 1008, kGroupIcon = 1037, kSexLabel = 1025;
constexpr int kFemale = 1006, kMale = 1007, kSexIcon = 1034, kGroupList = 1029;
constexpr int kNamesBox = 1030, kSalutationLabel = 1023, kSalutation = 1024, kPlanName = 1036;
constexpr int kFirstNameLabel = 1019, kFirstName = 1020, kNameLabel = 1021, kName = 1022;
constexpr int kMeasuresBox = 1031, kAgeLabel = 1009, kAge = 1013, kHeightLabel = 1010, kHeight = 1014;
constexpr int kWeightLabel = 1011, kWeight = 1015, kFatLabel = 1012, kFat = 1016, kBmi = 1035;
// The order age, height, weight, fat is shared with edits_ and with the lists of tests in the
// constructor and in Normalise; all of them are matched by index.
constexpr int kQuantityEdits[] = {kAge, kHeight, kWeight, kFat};
// Shown in client mode only, and in group mode only.
constexpr int kClientOnly[] = {kSexBox,   kSexLabel,  kFemale, kMale, kSexIcon, kNamesBox, kSalutation,
                               kFirstNameLabel, kFirstName, kNameLabel, kName, kMeasuresBox, kAgeLabel,
                               kAge,      kFatLabel,  kFat,    kBmi};
constexpr int kGroupOnly[] = {kGroupIcon, kGroupList, kPlanName};
// In months: 34 years of 12 months.
constexpr LONG kDefaultAge = 408;
constexpr LONG kHintCaption = 9100000;  // "Hinweis"
// Stands for a body fat that was not given. Fat is stored in thousandths of a percent as an
// unsigned 16-bit value, and the highest one is reserved for this.
constexpr WORD kNoFat = 0xFFFF;
constexpr int kTextLength = 127;
constexpr int kLongestDiet = 32000;
constexpr LONG kListCatering = 99;
constexpr UINT kKeyFlagExtended = 0x0100;  // in the high word of a key message's lParam
constexpr UINT kFemaleIcon = 106, kMaleIcon = 107, kGroupIconId = 108;

char Decimal() { return static_cast<char>(KTGetIniDecimalChar() & 0xFF); }

CString ModuleFolder() {
  char folder[261] = {};
  return CString(KTGetAliasPath(":GMO:", folder));
}

CString Formatted(double value, DWORD prefixes, const char* unit) {
  CQuantity quantity(Decimal(), 3, 1);
  quantity.m_allowed = prefixes;
  quantity.SetUnit(unit);
  quantity.m_value = value;
  char text[64] = {};
  quantity.Format(text, sizeof text);
  return CString(text);
}

// Everything of one copy but its sex kind and its age field.
void Mirror(const CPlanHeader& from, CPlanHeader& to) {
  // These two fields mean different things in the two copies: the group copy has the sex kind
  // kSexGV and the middle age of an age band, the client copy a real sex and an age in months.
  // Copying them over would turn one kind of header into the other.
  const LONG sex = to.m_person.m_sex;
  const SHORT age = to.m_person.m_age;
  to.Assign(from);
  to.m_person.m_sex = sex;
  to.m_person.m_age = age;
}

void ShowIcon(HWND dialog, int id, UINT icon) {
  ::SendMessage(::GetDlgItem(dialog, id), STM_SETICON, reinterpret_cast<WPARAM>(gui::LoadIcon(icon)), 0);
}

}  // namespace

void CQuantityEdit::OnChar(UINT character, UINT repeat, UINT flags) {
  if (character == '.' && (flags & kKeyFlagExtended)) return;  // the keypad's point
  // These keys are no text for the field, so they go past the test.
  if (character == VK_RETURN || character == VK_ESCAPE || character == VK_TAB) {
    CEdit::OnChar(character, repeat, flags);
    return;
  }
  // A refused character is dropped simply by not passing it on to the base class.
  if (amount_edit::CheckEdit(test_, this, character)) CEdit::OnChar(character, repeat, flags);
}

void CQuantityEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key != VK_DELETE) {
    CEdit::OnKeyDown(key, repeat, flags);
    return;
  }
  CString text;
  GetWindowText(text);
  int start = 0, end = 0;
  GetSel(start, end);
  // The caret stands behind the last character and nothing is selected, so there is nothing to
  // delete.
  if (start >= text.GetLength() && end <= start) return;
  // Delete is judged as a backspace behind the next character (or on the selection).
  int test_start = end > start ? start : start + 1;
  // With the caret at 1 in "175" and no selection, both ends become 2: a backspace there removes
  // the 7, just as Delete would. A selection is passed on unchanged.
  int test_end = end > start ? end : start + 1;
  BOOL changed = FALSE;
  const int accepted = test_.TestInput(text, test_start, test_end, CTestString::kBackspace, changed);
  // The test has edited the text itself. It is put back into the field and the key is not passed
  // on, as the base class would delete a second time.
  if (changed) {
    SetWindowText(text);
    SetSel(start + 1, start + 1);
    return;
  }
  if (accepted) CEdit::OnKeyDown(key, repeat, flags);
}

void CQuantityEdit::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (key == VK_DELETE && (flags & kKeyFlagExtended)) return;
  CEdit::OnKeyUp(key, repeat, flags);
}

// Replaces the standard paste, which would put the text in without asking the test. Other messages
// pass through unchanged.
LRESULT CQuantityEdit::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PASTE) return CEdit::WindowProc(message, wparam, lparam);
  // The clipboard's text goes through the test character by character; the first refused one ends it.
  char pasted[256] = {};
  if (!KAGetTextFromClp(m_hWnd, pasted, sizeof pasted)) return 0;
  CString text;
  GetWindowText(text);
  int start = 0, end = 0;
  GetSel(start, end);
  // Kept to tell afterwards whether any part of the pasted text was taken.
  const CString before = text;
  const char* refused = nullptr;
  for (const char* c = pasted; *c; ++c) {
    BOOL changed = FALSE;
    // A character counts as refused only if the test neither accepts it nor changes the text.
    if (!test_.TestInput(text, start, end, static_cast<unsigned char>(*c), changed) && !changed) {
      refused = c;
      break;
    }
  }
  // The loop works on a copy, so the field is updated once, with whatever was taken before a
  // refusal.
  SetWindowText(text);
  SetSel(start, end);
  if (refused) {
    // The field keeps what it held, or takes what came before the refused character: the box says which.
    CString field = T(name_);
    // The label is quoted inside a sentence, where its closing colon would disturb.
    field.TrimRight(":");
    // A control character such as a tab can't be shown in the box, so it is described in words.
    const CString character = static_cast<unsigned char>(*refused) < 0x20 ? CString("ein Steuerzeichen")
                                                                          : "\x84" + CString(*refused) + "\x93";
    const CString kept =
        text == before ? CString("Der Wert bleibt, wie er war.") : CString("Eingef\xFCgt ist nur der Text davor.");
    win::ShowMessageBox(::GetParent(m_hWnd),
                        "Der Text der Zwischenablage passt nicht in das Feld \x84" + field + "\x93: " + character +
                            " kann dort nicht stehen.\n\n" + kept,
                        T(kHintCaption), MB_OK | MB_ICONINFORMATION);
  }
  return 0;
}

// Returns the typed age in months. The first "a" or "m" decides the unit, and without a letter the
// number means years: "34 a" and "34" give 408, "18 m" gives 18. Parsing stops at a decimal sign,
// so "2,5 a" counts as 2 years, or 24. An empty field or a zero gives the default age.
SHORT CDlgClientGVData::ReadAge(const CString& typed) {
  CString text = typed;
  const int comma = text.Find(',');
  if (comma >= 0) text.SetAt(comma, '.');
  const long n = std::strtol(text.c_str(), nullptr, 10);
  const int letter = text.FindOneOf("am");
  const long months = letter >= 0 && text[letter] == 'm' ? n : 12 * n;
  return static_cast<SHORT>(months == 0 ? kDefaultAge : months);
}

CDlgClientGVData::CDlgClientGVData(LONG protection, CPlanHeader* header, CWnd* parent)
    : CDialog(static_cast<UINT>(kClientGVDataTemplate), parent),
      header_(header),
      protection_(protection),
      age_test_(FALSE, -1, 3, "", "am"),
      height_test_(FALSE, -1, 3, "cmk", "m", 400),
      weight_test_(FALSE, -1, 6, "mk", "g", 500000),
      fat_test_(FALSE, -1, 3, "", "%", 65.5) {
  // Set first, so that the group copy is of the right kind even when the header describes a client
  // or is missing.
  group_.m_person.m_sex = kSexGV;
  // Only the copy that fits the header's kind is filled. The other gets its data through Mirror
  // when the fields are first read.
  if (header) {
    const bool group = header->m_person.m_sex == kSexGV;
    (group ? group_ : client_).Assign(*header);
    client_mode_ = !group;
  } else {
    client_.m_person.m_level = group_.m_person.m_level = 1;
  }
  height_test_.SetDefaultPrefix('c');
  CTestString* tests[] = {&age_test_, &height_test_, &weight_test_, &fat_test_};
  constexpr LONG kLabels[] = {15002033, 15002035, 15002037, 15002043};
  for (int i = 0; i < 4; ++i) edits_[i] = std::make_unique<CQuantityEdit>(*tests[i], kLabels[i]);
}

CDlgClientGVData::~CDlgClientGVData() = default;

BOOL CDlgClientGVData::OnInitDialog() {
  CDialog::OnInitDialog();
  // The edits must be attached to their controls before values are read through them, as
  // ReadHeightAndWeight does.
  for (int i = 0; i < 4; ++i) edits_[i]->SubclassDlgItem(kQuantityEdits[i], this);
  const std::pair<int, LONG> texts[] = {
      {kClientButton, 15102002}, {kGroupButton, 15102003}, {kDietButton, 15102001}, {kSexLabel, 15002030},
      {kFemale, 15002031},       {kMale, 15002032},        {kFirstNameLabel, 15002012}, {kNameLabel, 15002011},
      {kAgeLabel, 15002033},     {kHeightLabel, 15002035}, {kWeightLabel, 15002037},    {kFatLabel, 15002043},
      {IDOK, 15102045},          {IDCANCEL, 15102044}};
  for (const auto& [id, text] : texts) SetDlgItemText(id, T(text));
  ShowIcon(m_hWnd, kGroupIcon, kGroupIconId);
  ShowMode();
  KTSetDlgHwndForPlan(m_hWnd);
  // ShowMode has already set the focus; TRUE would let Windows move it to the first control.
  return FALSE;
}

void CDlgClientGVData::ShowQuantities(const CPlanHeader& copy) {
  const CKDPersonInfo& p = copy.m_person;
  // The height is stored in centimetres, so 175 is formatted as 1.75. Values below 1, such as the
  // -1 for a missing entry, leave the field empty. The X holds the place of the unit until it is
  // replaced by the m below.
  CString height = p.m_height >= 1 ? Formatted(p.m_height * 0.01, kPrefixMilli | kPrefixNone | kPrefixKilo, "X") : "";
  const int x = height.Find('X');
  if (x >= 0) height.SetAt(x, 'm');
  SetDlgItemText(kHeight, height);
  SetDlgItemText(kWeight, p.m_weight >= 1 ? Formatted(p.m_weight, kPrefixAll, "g") : CString());
  // The signed field has to be read as unsigned: 40 % is stored as 40000, which a SHORT holds as
  // -25536.
  const WORD fat = static_cast<WORD>(p.m_fat);
  SetDlgItemText(kFat, fat != kNoFat && fat != 0 ? Formatted(fat / 1000.0, kPrefixNone | kPrefixMilli, "%") : CString());
}

// Shows the controls of the current mode and fills them from its copy. Whatever is still only in
// the controls is overwritten, so callers must read the fields first.
void CDlgClientGVData::ShowMode() {
  for (const int id : kClientOnly) ::ShowWindow(::GetDlgItem(m_hWnd, id), client_mode_ ? SW_SHOW : SW_HIDE);
  for (const int id : kGroupOnly) ::ShowWindow(::GetDlgItem(m_hWnd, id), client_mode_ ? SW_HIDE : SW_SHOW);
  ::EnableWindow(::GetDlgItem(m_hWnd, kClientButton), !client_mode_);
  ::EnableWindow(::GetDlgItem(m_hWnd, kGroupButton), client_mode_);
  if (client_mode_) {
    SetWindowText(T(15002071));
    SetDlgItemText(kSalutationLabel, T(15002010));
    SetDlgItemText(kSalutation, client_.Text(5));
    SetDlgItemText(kFirstName, client_.Text(6));
    SetDlgItemText(kName, client_.Text(7));
    // Any other value, not just kSexMale, is shown as male.
    const bool female = client_.m_person.m_sex == kSexFemale;
    CheckDlgButton(kFemale, female ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kMale, female ? BST_UNCHECKED : BST_CHECKED);
    ShowIcon(m_hWnd, kSexIcon, female ? kFemaleIcon : kMaleIcon);
    // Comes after the stored salutation has been put into the field, because it replaces only an
    // empty text or the other sex's default.
    SetDefaultSalutation(female ? kSexFemale : kSexMale);
    // Whole years only: 408 months show as "34 a", 30 months as "2 a".
    SetDlgItemText(kAge, CString(std::to_string(client_.m_person.m_age / 12).c_str()) + " a");
    ShowQuantities(client_);
    ShowBMI();
    ::SetFocus(::GetDlgItem(m_hWnd, kHeight));
    ::SendMessage(::GetDlgItem(m_hWnd, kHeight), EM_SETSEL, 0, -1);
  } else {
    SetWindowText(T(15002072));
    SetDlgItemText(kSalutationLabel, T(15002044));
    const HWND list = ::GetDlgItem(m_hWnd, kGroupList);
    ::SendMessage(list, CB_RESETCONTENT, 0, 0);
    CPointerArray entries;
    BOOL found = FALSE;
    // Called here for the age bands it puts into entries; the text it returns is not needed and is
    // freed at once.
    std::free(KDFuzzyDietDisp(ModuleFolder(), group_.Text(3), kSexUnisex, 0, 0, 0, 0, 1, kListCatering, &entries,
                              &found));
    // Only pointers are sorted. The bands still belong to entries, so they may be used only until
    // KDFuzzyDietDispDeleteArray runs.
    std::vector<const CKDAgeBand*> bands;
    for (int i = 0; i < entries.GetSize(); ++i) bands.push_back(static_cast<const CKDAgeBand*>(entries[i]));
    std::stable_sort(bands.begin(), bands.end(),
                     [](const CKDAgeBand* a, const CKDAgeBand* b) { return a->m_middleAge < b->m_middleAge; });
    // Has to be set before the loop, since Matches compares each band with this person.
    group_.m_person.m_sex = kSexGV;
    // Inserting at index i keeps the order by age, and the same index then receives the band's
    // middle age as item data. That number is what ends up in group_ when the user picks the
    // entry.
    for (int i = 0; i < static_cast<int>(bands.size()); ++i) {
      const CKDAgeBand& band = *bands[static_cast<std::size_t>(i)];
      ::SendMessage(list, CB_INSERTSTRING, static_cast<WPARAM>(i),
                    reinterpret_cast<LPARAM>(band.m_text ? band.m_text : ""));
      ::SendMessage(list, CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(band.m_middleAge));
      // If no band matches, the list stays without a selection and ReadGroupFields keeps the
      // stored age.
      if (GroupProfileOf(band).Matches(group_.m_person)) ::SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
    KDFuzzyDietDispDeleteArray(&entries);
    // Text 7 is the plan's name here and the client's name in client mode; Mirror carries it from
    // one to the other.
    SetDlgItemText(kPlanName, group_.Text(7));
    ShowQuantities(group_);
    ShowBMI();
    ::SetFocus(list);
  }
  ShowDiet();
}

void CDlgClientGVData::ShowBMI() {
  const CKDPersonInfo& p = Current().m_person;
  // Missing values are stored as -1, so this also keeps the division below away from a zero
  // height.
  if (p.m_height > 0 && p.m_weight > 0) {
    const double metres = p.m_height * 0.01;
    // Weight in kilograms by height in metres squared: 70000 g and 175 cm give 70 / 3.0625, about
    // 22.9. The X marks where the number ends, so that the real unit can be appended.
    CString text = Formatted(p.m_weight * 0.001 / (metres * metres), kPrefixNone, "X");
    const int x = text.Find('X');
    if (x >= 0) text = text.Left(x);
    SetDlgItemText(kBmi, CString("BMI:\n") + text + "kg/m\xB2");
  } else {
    SetDlgItemText(kBmi, "");
  }
}

// Shows the diet text for the values stored in the current copy, not for what is still only typed.
// It refreshes the BMI as well, so callers need not do both.
void CDlgClientGVData::ShowDiet() {
  const CPlanHeader& copy = Current();
  const CKDPersonInfo& p = copy.m_person;
  BOOL found = FALSE;
  char* text = KDFuzzyDietDisp(ModuleFolder(), copy.Text(3), p.m_sex, p.m_age, p.m_height, p.m_weight,
                               static_cast<WORD>(p.m_fat), p.m_level, 1, nullptr, &found);
  SetDlgItemText(kDietText, text ? text : "");
  // The returned text is the caller's to free; freeing a null pointer does nothing.
  std::free(text);
  ShowBMI();
}

// Stores whole centimetres and grams. The small addition makes up for binary fractions: 1.15 * 100
// comes out just below 115 and would be cut to 114.
void CDlgClientGVData::ReadHeightAndWeight(CPlanHeader& copy) {
  // The height test reads centimetres (a bare number counts as metres), the weight test grams.
  const LONG height = static_cast<LONG>(amount_edit::AtofWindow(height_test_, edits_[1].get(), nullptr, -1) + 1e-6);
  const LONG weight = static_cast<LONG>(amount_edit::AtofWindow(weight_test_, edits_[2].get(), nullptr, -1) + 1e-6);
  // An empty or zero entry becomes -1, which the Show methods display as an empty field.
  copy.m_person.m_height = static_cast<SHORT>(height > 0 ? height : -1);
  copy.m_person.m_weight = weight > 0 ? weight : -1;
}

// Takes the client controls into client_ and then mirrors them, so that the group view starts with
// the same height, weight, fat and texts.
void CDlgClientGVData::ReadClientFields() {
  CKDPersonInfo& p = client_.m_person;
  p.m_sex = IsDlgButtonChecked(kFemale) == BST_CHECKED ? kSexFemale : kSexMale;
  CString age;
  GetDlgItemText(kAge, age);
  p.m_age = ReadAge(age);
  // ReadAge has already replaced a zero by the default, so this catches negative results.
  if (p.m_age <= 0) p.m_age = -1;
  ReadHeightAndWeight(client_);
  const LONG fat = static_cast<LONG>(amount_edit::AtofWindow(fat_test_, edits_[3].get(), nullptr, -1) * 1000);
  // Stored in thousandths: 22.5 % becomes 22500, and 65.5 % becomes 65500, which still lies below
  // kNoFat. A zero counts as not given.
  p.m_fat = static_cast<SHORT>(static_cast<WORD>(fat == 0 ? kNoFat : fat));
  for (const auto& [id, n] : {std::pair{kSalutation, 5}, std::pair{kFirstName, 6}, std::pair{kName, 7}}) {
    CString text;
    GetDlgItemText(id, text);
    client_.Text(n) = text.Left(kTextLength);
  }
  Mirror(client_, group_);
}

void CDlgClientGVData::ReadGroupFields() {
  group_.m_person.m_sex = kSexGV;
  const HWND list = ::GetDlgItem(m_hWnd, kGroupList);
  const LRESULT selected = ::SendMessage(list, CB_GETCURSEL, 0, 0);
  // Without a selection CB_GETCURSEL returns a negative value, and the age stored before is kept.
  if (selected >= 0) {
    const SHORT code = static_cast<SHORT>(::SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    group_.m_person.m_age = code > 0 ? code : -1;
  }
  CString name;
  GetDlgItemText(kPlanName, name);
  group_.Text(7) = name.Left(kTextLength);
  ReadHeightAndWeight(group_);
  Mirror(group_, client_);
}

// Puts in the standard salutation for the given sex, but only over an empty field or the other
// sex's standard. A text the user typed, such as a title, is left alone.
void CDlgClientGVData::SetDefaultSalutation(LONG sex) {
  CString salutation;
  GetDlgItemText(kSalutation, salutation);
  const CString own = T(sex == kSexFemale ? 18000001 : 18000000);
  const CString other = T(sex == kSexFemale ? 18000000 : 18000001);
  if (salutation.IsEmpty() || salutation == other) SetDlgItemText(kSalutation, own);
}

void CDlgClientGVData::ChooseDiet() {
  // The diet dialog must work with what is in the fields now, not with the values stored earlier.
  ReadCurrentFields();
  CPlanHeader& copy = Current();
  const CKDPersonInfo& p = copy.m_person;
  char* result = nullptr;
  const LONG answer = KDFuzzyDiet(ModuleFolder(), copy.Text(3), &result, p.m_sex, p.m_age, p.m_height, p.m_weight,
                                  static_cast<WORD>(p.m_fat), p.m_level, protection_, m_hWnd);
  if (answer == 1) {
    const CString text = result ? result : "";
    // A text of 31999 bytes is taken, one of 32000 is refused and the old diet stays.
    if (text.GetLength() < kLongestDiet)
      copy.Text(3) = text;
    else
      win::ShowMessageBox(m_hWnd,
                          "The string for the diet exceeds 32000 bytes!\nPlease edit your diet again, so that the "
                          "information becomes lower then 32000 bytes.\nTry and expierence it, since it runs!",
                          "", MB_OK);
  }
  // Freed whatever the answer was, as the result may be set in each case.
  std::free(result);
  ShowDiet();
  ::SetFocus(::GetDlgItem(m_hWnd, client_mode_ ? kHeight : kGroupList));
}

int CDlgClientGVData::FocusedQuantityEdit() const {
  const HWND focus = ::GetFocus();
  // Without a focus window GetFocus returns null, which would equal the null that GetDlgItem
  // returns for a missing control.
  for (const int id : kQuantityEdits)
    if (focus && focus == ::GetDlgItem(m_hWnd, id)) return id;
  return -1;
}

// Lets the matching test complete the text of a quantity edit. The result tells whether the id
// belongs to one of the four, and OnCommand uses it to pick out their messages.
bool CDlgClientGVData::Normalise(int id) {
  CTestString* tests[] = {&age_test_, &height_test_, &weight_test_, &fat_test_};
  for (int i = 0; i < 4; ++i) {
    if (kQuantityEdits[i] != id) continue;
    amount_edit::FillUpFromWindow(*tests[i], edits_[i].get(), nullptr, -1);
    return true;
  }
  return false;
}

void CDlgClientGVData::ReadCurrentFields() {
  if (client_mode_)
    ReadClientFields();
  else
    ReadGroupFields();
}

void CDlgClientGVData::OnOK() {
  // Ctrl+Enter in a quantity edit takes its value over and keeps the dialog open; the key's live state
  // decides, so that a release outside the edits leaves nothing behind.
  const int focused = FocusedQuantityEdit();
  // A negative state means that the key is down.
  if (::GetKeyState(VK_CONTROL) < 0 && focused >= 0) {
    Normalise(focused);
    // Body fat has no part in the BMI, so there is nothing to show anew.
    if (focused == kFat) return;
    ReadCurrentFields();
    if (focused == kAge)
      ShowDiet();
    else
      ShowBMI();
    return;
  }
  ReadCurrentFields();
  // The only place where the caller's header changes, so a cancel leaves it as it was. Without a
  // header the input is dropped.
  if (header_) header_->Assign(Current());
  EndDialog(IDOK);
}

BOOL CDlgClientGVData::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  if (id == kGroupList && code == CBN_SELCHANGE) {
    const LRESULT selected = ::SendMessage(::GetDlgItem(m_hWnd, kGroupList), CB_GETCURSEL, 0, 0);
    if (selected >= 0) {
      const SHORT group =
          static_cast<SHORT>(::SendMessage(::GetDlgItem(m_hWnd, kGroupList), CB_GETITEMDATA, selected, 0));
      // The item data is the band's middle age, stored at once so that ShowDiet already uses the
      // new band.
      group_.m_person.m_age = group > 0 ? group : -1;
    }
    ShowDiet();
    return TRUE;
  }
  if (code == EN_KILLFOCUS && Normalise(id)) {
    ShowDiet();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kClientButton:
        // Reads while the group controls are still filled and mirrors them into client_, which
        // ShowMode then displays. After ShowMode the input would be lost.
        ReadGroupFields();
        client_mode_ = true;
        ShowMode();
        return TRUE;
      case kGroupButton:
        ReadClientFields();
        client_mode_ = false;
        ShowMode();
        return TRUE;
      case kFemale:
      case kMale:
        ShowIcon(m_hWnd, kSexIcon, id == kFemale ? kFemaleIcon : kMaleIcon);
        // Comes before the fields are read, so that the new salutation is stored together with the
        // sex.
        SetDefaultSalutation(id == kFemale ? kSexFemale : kSexMale);
        ReadClientFields();
        ShowDiet();
        return TRUE;
      case kDietButton:
        ChooseDiet();
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wparam, lparam);
}

// Runs the dialog and returns 1 on OK and 0 otherwise; the header is changed only in the first
// case.
LONG ShowClientGVData(LONG protection, CPlanHeader* header, HWND parent) {
  CDlgClientGVData dialog(protection, header, CWnd::FromHandle(parent));
  return dialog.DoModal() == IDOK ? 1 : 0;
}
