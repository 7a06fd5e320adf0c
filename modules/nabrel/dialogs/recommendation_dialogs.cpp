/*
 * Runs two modal dialogs: the listing of recommendation values, and the choices for its display
 * and export. RunRecommendationDialog opens the listing, whose lines come from
 * BuildRecommendationListing; its commands copy the lines, pass the profile on to the Word
 * exports, or open the configuration and refill the list. The configuration edits its own copy of
 * the shared settings and writes it back on OK. Window pushes made at start need matching pops,
 * and the listing dialog's two are split between OnDestroy and RunRecommendationDialog.
 */
#include "modules/nabrel/dialogs/recommendation_dialogs.h"

#include <algorithm>

#include "gui/system_metrics.h"
#include "gui_controls/control_messages.h"
#include "gui_display/cursor.h"
#include "modules/nabrel/nabrel_module.h"
#include "modules/nabrel/word_export.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr int kCopy = IDC_RECOMMENDATION_COPY, kWord = IDC_RECOMMENDATION_WORD,
              kAllGroups = IDC_RECOMMENDATION_ALL_GROUPS, kConfig = IDC_RECOMMENDATION_CONFIG;
// Numbers of an integer and a string setting that belong together: SelectRemembered reads both and
// RunRecommendationDialog writes both, so the index and the key describe the same choice.
constexpr LONG kRememberedIndex = 10042, kRememberedKey = 10200;
constexpr int kDigitsButton = 3;
constexpr LONG kDigitsMode = 9;

// The wait cursor while the reference values of all groups are collected.
class WaitCursor {
 public:
  WaitCursor() : previous_(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {}
  // Restores the cursor on every way out of the scope, an exception from the export included.
  ~WaitCursor() { ::SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

struct Check {
  int id;
  BOOL CRecommendationDisplaySettings::*flag;
};
// Drives both directions, showing the state in ShowChecks and storing a click in OnCommand; a new
// switch needs a row here and a caption in kConfigCaptions.
constexpr Check kToggles[] = {
    {1013, &CRecommendationDisplaySettings::m_codes},     {1011, &CRecommendationDisplaySettings::m_blsName},
    {1012, &CRecommendationDisplaySettings::m_shortName}, {1014, &CRecommendationDisplaySettings::m_couplings},
    {1015, &CRecommendationDisplaySettings::m_tables},    {1017, &CRecommendationDisplaySettings::m_showNoZeros},
    {1018, &CRecommendationDisplaySettings::m_showFixed},
};

struct Caption {
  int id;
  const char* text;
};
// The \xFC literals are split where a hex digit follows: "\xFCcken" in one piece would take the c
// into the escape, while the r of "\xFCr" ends it by itself.
constexpr Caption kConfigCaptions[] = {
    {1006, "&Sortieren"},
    {1008, "&Werte anzeigen"},
    {1005, "Nach &Altersgruppen"},
    {1007, "Nach &Inhaltsstoffen"},
    {1009, "&Referenzwerte"},
    {1010, "Das ganze &Fuzzy-Set"},
    {1013, "&Codes f\xFCr Gruppen und Modifier"},
    {1011, "&BLS Feld Name f\xFCr Stoff"},
    {1012, "&Kurzname f\xFCr Stoff"},
    {1014, "&Verkopplungen"},
    {1015, "&Tabellen anzeigen"},
    {1017,
     "&Nullen unterdr\xFC"
     "cken (wie Analyse)"},
    {1018, "feste Anzahl Stellen (wie im &Planforumlar)"},
};

}  // namespace

BOOL CRecommendationConfigDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  KAPushPARADOXWnd(m_hWnd);
  pushed_ = true;
  SetWindowText("Anzeige und Ausdruck als Dokument konfigurieren");
  controls_.SetText(IDOK, T(5147000));
  controls_.SetText(IDCANCEL, T(5147001));
  controls_.SetText(kDigitsButton, T(15109009));
  controls_.SetText(1016, T(15109009));
  for (const Caption& caption : kConfigCaptions) controls_.SetText(caption.id, caption.text);
  ShowChecks();
  return TRUE;
}

// The two radio pairs are each driven by one flag with opposite tests, so exactly one button of a
// pair is checked even if the stored flag is some non-zero value other than 1.
void CRecommendationConfigDialog::ShowChecks() {
  controls_.SetChecked(1005, !m_settings.m_sortForNutrients);
  controls_.SetChecked(1007, m_settings.m_sortForNutrients != 0);
  controls_.SetChecked(1009, !m_settings.m_fuzzySet);
  controls_.SetChecked(1010, m_settings.m_fuzzySet != 0);
  for (const Check& check : kToggles) controls_.SetChecked(check.id, m_settings.*check.flag != 0);
}

BOOL CRecommendationConfigDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  if (HIWORD(wparam) == BN_CLICKED) {
    switch (id) {
      case 1005:
      case 1007:
        m_settings.m_sortForNutrients = id == 1007;
        return TRUE;
      case 1009:
      case 1010:
        m_settings.m_fuzzySet = id == 1010;
        return TRUE;
      case kDigitsButton:
        // The mark stays in m_settings even if this dialog is then cancelled, and the listing
        // dialog looks there too, so newly confirmed digits still refill the list.
        if (SavenoConfigDigits(m_hWnd, kDigitsMode) == IDOK) m_settings.m_changed = 1;
        return TRUE;
      default:
        for (const Check& check : kToggles)
          if (check.id == id) {
            // The state is read back from the control, so this relies on the check box having
            // switched before its click message arrives.
            m_settings.*check.flag = controls_.IsChecked(id) ? 1 : 0;
            return TRUE;
          }
    }
  }
  return CDialog::OnCommand(wparam, lparam);
}

void CRecommendationConfigDialog::OnOK() {
  const CRecommendationDisplaySettings& stored = RecommendationSettings();
  // This must be compared before the copy below, because stored refers to the very object that is
  // overwritten. The other choices made here do not alter the screen listing and ask for no
  // refill.
  if (m_settings.m_showNoZeros != stored.m_showNoZeros || m_settings.m_showFixed != stored.m_showFixed)
    m_settings.m_changed = 1;
  RecommendationSettings() = m_settings;
  m_settings.Write();
  EndDialog(IDOK);
}

void CRecommendationConfigDialog::OnDestroy() {
  CDialog::OnDestroy();
  // The flag keeps push and pop balanced if the window goes away without OnInitDialog having
  // pushed it.
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
}

BOOL CRecommendationDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  KAPushPARADOXWnd(m_hWnd);
  ++pushed_;
  // Seven tab stops in dialog units; the count sent with the message must match the array, since
  // the list box reads that many integers from it.
  int stops[] = {24, 134, 144, 184, 224, 264, 304};
  ::SendMessage(::GetDlgItem(m_hWnd, kList), LB_SETTABSTOPS, 7, reinterpret_cast<LPARAM>(stops));
  SetWindowText(T(2800000));
  PlaceWindow();
  controls_.SetText(IDOK, T(5147000));
  controls_.SetText(kAllGroups, T(2800101));
  controls_.SetText(kWord, T(2800102));
  controls_.SetText(kConfig, CString("&") + T(2800103));
  controls_.SetText(kCopy, T(2800003));
  PlaceButtons();
  // The buttons are hidden after PlaceButtons has run, so without the Word option their places in
  // the row stay empty.
  if (!KTGetWordOption()) {
    controls_.Show(kWord, false);
    controls_.Show(kAllGroups, false);
  }
  FillList();
  // The second push outlives the window: OnDestroy takes back one, and RunRecommendationDialog the
  // other once DoModal has returned.
  KAPushPARADOXWnd(m_hWnd);
  ++pushed_;
  return TRUE;
}

// Centred over the parent, from the top of the screen, as high as the screen's full-screen height plus a
// caption: the listing is long.
void CRecommendationDialog::PlaceWindow() {
  CRect own;
  GetWindowRect(&own);
  // The screen is the frame to centre in when there is no parent. With a parent from 100 to 900
  // and an own width of 600, x becomes 100 + (800 - 600) / 2 = 200.
  CRect parent(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  if (const HWND owner = ::GetParent(m_hWnd)) ::GetWindowRect(owner, &parent);
  const int x = parent.left + (parent.Width() - own.Width()) / 2;
  MoveWindow(x, 0, own.Width(), GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION));
}

// Sets the buttons side by side along the bottom edge and gives the list what the tallest leaves.
// In a client height of 500, buttons 25 and 30 high start at 475 and 470, and the list gets 470.
void CRecommendationDialog::PlaceButtons() {
  CRect client;
  GetClientRect(&client);
  int x = 0;
  int height = 0;
  for (const int id : {IDOK, kAllGroups, kWord, kConfig, kCopy}) {
    const CRect place = controls_.Place(id);
    height = std::max(height, place.Height());
    controls_.Move(id, x, client.Height() - place.Height(), place.Width(), place.Height());
    x += place.Width();
  }
  controls_.Move(kList, 0, 0, client.Width(), client.Height() - height);
}

void CRecommendationDialog::FillList() {
  ::SendMessage(::GetDlgItem(m_hWnd, kList), LB_RESETCONTENT, 0, 0);
  // A call without a person falls back on the dialog's own default-constructed one, because the
  // listing takes a reference.
  CKDPersonInfo& person = person_ ? *person_ : default_person_;
  // A list box index is used as an index into lines_ elsewhere, so both must be filled together
  // and in the same order.
  lines_ = BuildRecommendationListing(profile_, person, selection_, RecommendationSettings(), kScreenListing).lines;
  for (const CRecommendationLine& line : lines_)
    ::SendMessage(::GetDlgItem(m_hWnd, kList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text.c_str()));
  SelectRemembered();
}

void CRecommendationDialog::SelectRemembered() {
  LONG index = -1;
  KTGetIniInteger(kRememberedIndex, &index);
  char key[257] = {};
  KTGetIniString(kRememberedKey, key, sizeof key);
  const int count = static_cast<int>(lines_.size());
  const auto key_at = [&](int at) { return at >= 0 && at < count ? lines_[static_cast<size_t>(at)].key : CString(); };
  // A stored index without a key is taken as it is, since lines such as headings and the person
  // line have none.
  if (!(index != -1 && !key[0]) && key_at(index) != key) {
    for (int at = 0; at < count; ++at)
      if (key[0] && lines_[static_cast<size_t>(at)].key == key) {
        index = at;
        break;
      }
  }
  // Brings the index into range: nothing stored selects the first line, an index past the end the
  // last. An empty list ends at -1, which clears the selection.
  if (index == -1 && count > 0) index = 0;
  if (index >= count) index = count - 1;
  m_selected = index;
  // A stored key that is no longer listed is kept, so it is written back unchanged unless Remember
  // replaces it.
  m_selectedKey = key[0] ? CString(key) : key_at(index);
  ::SendMessage(::GetDlgItem(m_hWnd, kList), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void CRecommendationDialog::Remember() {
  const int at = static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, kList), LB_GETCURSEL, 0, 0));
  // LB_GETCURSEL gives a negative value without a selection; the previous choice then stands.
  if (at < 0 || at >= static_cast<int>(lines_.size())) return;
  m_selected = at;
  m_selectedKey = lines_[static_cast<size_t>(at)].key;
}

CString CRecommendationDialog::CopyText() const {
  CString text;
  for (const CRecommendationLine& line : lines_) text += line.text + "\n";
  return text;
}

BOOL CRecommendationDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  if (id == kList && code == LBN_SELCHANGE) {
    Remember();
    return TRUE;
  }
  if (code != BN_CLICKED) return CDialog::OnCommand(wparam, lparam);
  CKDPersonInfo& person = person_ ? *person_ : default_person_;
  switch (id) {
    case kCopy:
      KdSetTextToClp(m_hWnd, CopyText());
      return TRUE;
    case kWord:
      ExportSingle(profile_, person, selection_);
      return TRUE;
    case kAllGroups: {
      WaitCursor wait;
      ExportAllGroups(&profile_, person, selection_);
      return TRUE;
    }
    case kConfig: {
      CRecommendationConfigDialog config(this);
      config.DoModal();
      // The copy in the dialog is asked as well, since a cancelled configuration never reaches the
      // shared settings. The shared mark is cleared so that the next visit does not refill
      // needlessly.
      if (RecommendationSettings().m_changed || config.m_settings.m_changed) {
        RecommendationSettings().m_changed = 0;
        FillList();
      }
      controls_.Focus(kList);
      return TRUE;
    }
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}

void CRecommendationDialog::OnOK() {
  Remember();
  CDialog::OnOK();
}

void CRecommendationDialog::OnDestroy() {
  CDialog::OnDestroy();
  if (pushed_ > 0) {
    KAPopPARADOXWnd();
    --pushed_;
  }
}

LONG RunRecommendationDialog(CKDEsser& profile, CKDPersonInfo* person, CByteBuffer*, const char* selection,
                             HWND parent) {
  CRecommendationDialog dialog(profile, person, selection, CWnd::FromHandle(parent));
  const LONG result = static_cast<LONG>(dialog.DoModal());
  // DoModal gives -1 when the dialog could not be run; 3 reports that to the caller, and the
  // remembered settings stay untouched.
  if (result == -1) return 3;
  KTSetIniInteger(kRememberedIndex, dialog.m_selected);
  KTSetIniString(kRememberedKey, dialog.m_selectedKey);
  KAPopPARADOXWnd();
  return result;
}

namespace {

// Runs when the library is loaded, so the module can reach the dialog without naming it; until
// then DoDialog answers 3.
__attribute__((constructor)) void InstallDialog() { SetRecommendationDialogRunner(RunRecommendationDialog); }

}  // namespace
