/*
 * Runs one dialog template for clients or for group plans and picks captions, flag bits and
 * visible controls by mode_. OnInitDialog loads the stored flags and values into the shared search
 * record, fills the controls, lays them out once and calls ApplyView, which runs again on each
 * switch between the normal and the extended view. Clicks on the boxes change the record's flag
 * word at once, whereas the edits are read back only in OnOK, which then stores the record and
 * starts the search. Flags left behind by a cancelled dialog are overwritten from the settings at
 * the next opening.
 */
#include "search/client_search_dialog.h"

#include <string>

#include "brunok/client_search.h"
#include "gui/system_metrics.h"
#include "search/search_records.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// A move that keeps the control's size.
constexpr int kKeep = gui::ControlLayer::kKeepSize;

// A 0 means that the box has no bit in that mode: it is not ticked on opening, SelectAll skips it,
// and a click on it goes to the base class.
struct BoxBits {
  int id;
  DWORD client;
  DWORD plan;
};

// The same bit means different boxes in the two modes: 0x20 is 4365 for clients but 4366 for
// plans, so the two flag words must not be mixed. In client mode 4373 and 4388 share 0x4000 and
// show the same stored state on opening.
constexpr BoxBits kBoxes[] = {
    {4365, 0x20, 0x10},         {4366, 0x40, 0x20},       {4367, 0x80, 0x40},       {4368, 0x100, 0},
    {4369, 0x200, 0},           {4370, 0x400, 0},         {4371, 0x800, 0},         {4372, 0x1000, 0},
    {4374, 0x2000, 0},          {4373, 0x4000, 0},        {4388, 0x4000, 0x200},    {4379, 0x8000, 0x8000},
    {4378, 0x10000, 0x10000},   {4377, 0x20000, 0x20000}, {4376, 0x40000, 0x40000}, {4375, 0x80000, 0x80000},
    {4387, 0x100000, 0x100000}, {4380, 0x2, 0x2},         {4382, 0x4, 0x4},         {4381, 0x8, 0x8},
    {4383, 0x200000, 0x80},     {4384, 0, 0x100},         {4385, 0x400000, 0},
};

// The bits "X" ticks or clears, in the normal and in the extended view.
constexpr DWORD kClientBaseBits = 0x7FE0;
// All client bits of kBoxes, 0x2 to 0x8 and 0x20 to 0x400000; 0x10 is left out because no box has
// it in client mode.
constexpr DWORD kClientExtendedBits = 0x7FFFEE;
// 0x200 + 0x40 + 0x20 + 0x10, the plan bits of 4388, 4367, 4366 and 4365.
constexpr DWORD kPlanBaseBits = 0x270;
// The base bits plus 0x2 to 0x8, 0x80, 0x100 and 0x8000 to 0x100000, which together are all plan
// bits of kBoxes.
constexpr DWORD kPlanExtendedBits = 0x1F83FE;

// EM_LIMITTEXT holds back typing and pasting but not a text set by the program, and a stored value
// can be longer, so OnOK cuts to this length once more.
constexpr int kEditLimit = 63;
constexpr int kEdits[] = {4310, 4311, 4325, 4314, 4312, 4323, 4321, 4316, 4330, 4334, 4336, 4338, 4340, 4342,
                          4344, 4346, 4348, 4350, 4352, 4354, 4356, 4358, 4360, 4362, 4355, 4386, 4359};

// What the extended view adds: both range groups with their captions, "bis" texts and edits.
constexpr int kExtendedOnly[] = {4328, 4363, 4379, 4378, 4377, 4376, 4375, 4333, 4337, 4341, 4345, 4349,
                                 4330, 4334, 4336, 4338, 4340, 4342, 4344, 4346, 4348, 4350, 4387, 4394,
                                 4390, 4391, 4392, 4353, 4357, 4361, 4352, 4354, 4356, 4358, 4360, 4362};

struct Caption {
  int id;
  const char* client;
  const char* plan;
};

// Written over the controls' texts on every opening. The literal before "e [m] :" is split because
// a hex escape takes in all hex digits that follow it, and e is one.
const Caption kCaptions[] = {
    {4388, "Geschlecht", "Tagesplan, Mittagessen"},
    {4393, " (nur zur Anzeige)", " (nur zur Anzeige)"},
    {4373, "Geschlecht:", ""},
    {4374, "Geburtstag:", ""},
    {4379, "Alter [J] :", "Alter [J] :"},
    {4378,
     "Gr\xF6\xDF"
     "e [m] :",
     "Gr\xF6\xDF"
     "e [m] :"},
    {4377, "Gewicht [kg] :", "Gewicht [kg] :"},
    {4376, "BMI [kg/qm] :", "BMI [kg/qm] :"},
    {4375, "K\xF6rperfett [%] :", "K\xF6rperfett [%] :"},
    {4333, "bis", "bis"},
    {4337, "bis", "bis"},
    {4341, "bis", "bis"},
    {4345, "bis", "bis"},
    {4349, "bis", "bis"},
    {4353, "bis", "bis"},
    {4357, "bis", "bis"},
    {4361, "bis", "bis"},
    {4387, "Datum", "Datum"},
    {4394, " (f\xFCr Verlauf, nur Anzeige)", " (f\xFCr Verlauf, nur Anzeige)"},
    {4390, "Kategorie Nr.:", "Kategorie Nummer:"},
    {4391, "Nummer:", "Gruppen Nummer:"},
    {4392, "Termin Nr.:", "Plan Nummer:"},
    {4380, "Kategorie Nr.:", "Kategorie Nummer:"},
    {4382, "Nummer:", "Gruppen Nummer:"},
    {4381, "Termin Nr.:", "Plan Nummer:"},
    {4383, "Kategorie Bezeichnung:", "Kategorie Bezeichnung:"},
    {4384, "", "Plangruppe:"},
    {4385, "Termin Beschreibung:", "Planname:"},
};

// Split after FC and E4 because the next letters, f and c, would otherwise be read as part of the
// hex escape.
const char kRangeParagraph[] =
    "Gibt man in eines der beiden Felder was ein, und das andere bleibt leer, so wird genau nach diesem Wert "
    "gesucht.\n\nGibt man in beide Felder was ein, so wird der Bereich durchsucht, wobei die eingebenen Werte in "
    "die Suche eingeschlossen werden.\n\nEine Eingabepr\xFC"
    "fung findet zun\xE4"
    "chst nicht statt, so sollten f\xFCr die 'Kategorie' maximal zwei Ziffern oder Buchstaben eingeben werden, "
    "sonst ist das Ergebnis leer.\n\n";
const char kLessButton[] =
    "Wird auf den Schalter \"<< weniger\" geklickt, so wird die Auswahl auf die urspr\xFCngliche Auswahl "
    "reduziert.";

// The normal view has one text for both modes. The extended text is put together by mode, with the
// range paragraph shared and the part about the "weniger" button closing both.
CString GuideText(int mode, int extended) {
  if (!extended)
    return "Kurzanleitung zur Suchfunktion:\n\nWird im Kontrollk\xE4stchen vor einem Eingabefeld ein \"H\xE4kchen\" "
           "gesetzt, wird dieser Eintrag in der Ergebnisliste angezeigt.\n\nWurde ein Suchbegriff eingegeben, wird "
           "dieser an der Suche beteiligt.\n\nDer Schalter \"X\" (links unten) hakt entweder alle Eintr\xE4ge f\xFCr "
           "das Anzeigen in der Ergebnisliste an oder ab. Wenn kein Kontrollk\xE4stchen angehakt ist, werden alle "
           "Suchbegriffe in der Ergebnisliste angezeigt.\n\nMit dem Schalter \">> mehr\" bzw. \"weniger <<\" kann "
           "die Auswahl f\xFCr die Suchkriterien vergr\xF6\xDF"
           "ert bzw. verkleinert werden.";
  CString text = "Kurzanleitung zur erweiterten Suchfunktion:\n\n";
  if (mode == kClientSearch) {
    text +=
        "Bei der Suche nach dem Schl\xFCssel kann nach den drei Teilbreichen 'Kategorie', 'Klientennummer' und "
        "/ oder 'Terminnummer' gesucht werden.\n\n";
    text += kRangeParagraph;
    text +=
        "F\xFCr die 'Klientennummer' sollten maximal acht Ziffern oder Buchstaben (Buchstaben und Ziffern "
        "d\xFCrfen gemischt werden) eingeben werden. F\xFCr die 'Terminnummer' sollten maximal vier Ziffern "
        "eingeben werden.\n\n";
    text +=
        "Bei der Suche nach dem Alter d\xFCrfen nur Zahlen eingeben werden, eine Eingabe in einem Feld sucht "
        "genau nach dem eingegebenem Alter, eine Eingabe in beiden Feldern deckt den Bereich ab. ";
  } else {
    text += kRangeParagraph;
    text +=
        "Bei der Suche nach dem Schl\xFCssel kann nach den drei Teilbreichen 'Kategorie', 'Gruppennummer' und / "
        "oder 'Plannummer' gesucht werden.\n\n";
    text +=
        "F\xFCr die 'Gruppennummer' sollten maximal acht Ziffern oder Buchstaben (Buchstaben und Ziffern "
        "d\xFCrfen gemischt werden) eingeben werden. F\xFCr die 'Plannummer' sollten maximal vier Ziffern "
        "eingeben werden.\n\n";
  }
  return text + kLessButton;
}

CString WithColon(const CString& label) { return label + ":"; }

}  // namespace

// Gives 0 both for an unknown id and for a box without a bit in this mode, such as 4384 for
// clients, so callers need only one test.
DWORD SearchBoxBit(int mode, int control_id) {
  for (const BoxBits& box : kBoxes)
    if (box.id == control_id) return mode == kClientSearch ? box.client : box.plan;
  return 0;
}

// The two arrays are kept as pointers and handed to the search in OnOK, so they must live until
// the dialog has ended.
CDlgClientSearch::CDlgClientSearch(CWnd* parent, int mode, CPointerArray* keys, CPointerArray* rows)
    : CDialog(static_cast<UINT>(kClientSearchTemplate), parent), mode_(mode), keys_(keys), rows_(rows) {}

BOOL CDlgClientSearch::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect window;
  GetWindowRect(&window);
  full_width_ = window.Width();
  full_height_ = window.Height();
  // Both loads come before the controls are filled, since texts, ticks and the view are all taken
  // from the record.
  LoadSearchFlags();
  LoadSearchValues(mode_);
  const bool client = mode_ == kClientSearch;
  SetWindowText(T(client ? 5039000 : 5039001));
  if (client) {
    // Two integer steps to about 5/7 of the template's height: 700 becomes 600, then 500. The plan
    // dialog keeps 4/5, which would be 560.
    full_height_ = full_height_ * 6 / 7;
    full_height_ = full_height_ * 5 / 6;
    const ClientSearchCriteria& c = TheClientSearchRecord().criteria;
    // Pairs of a box id and a text slot counted from 1, hence slot - 1 below: box 4367 with slot 7
    // gets Texts[6].
    const int labels[][2] = {{4365, 3}, {4366, 5}, {4367, 7}, {4368, 11}, {4370, 14}, {4371, 16}, {4372, 18}};
    for (const auto& [id, slot] : labels) SetDlgItemText(id, WithColon(c.Texts[slot - 1]).c_str());
    SetDlgItemText(4369, "");
    for (const int id : {4355, 4383, 4385, 4386, 4319}) controls_.Show(id, false);
    for (const SearchField& field : ClientSearchFields(TheClientSearchRecord()))
      if (!field.value->IsEmpty()) SetDlgItemText(field.edit_id, field.value->c_str());
  } else {
    full_height_ = full_height_ * 4 / 5;
    const SessionSearchCriteria& c = ThePlanSearchRecord().criteria;
    SetDlgItemText(4365, WithColon(c.Texts[0]).c_str());
    SetDlgItemText(4367, WithColon(c.Texts[5]).c_str());
    for (const int id : {4368, 4369, 4370, 4371, 4372, 4314, 4312, 4323, 4321, 4316, 4355, 4383})
      controls_.Show(id, false);
    for (const SearchField& field : PlanSearchFields(ThePlanSearchRecord()))
      if (!field.value->IsEmpty()) SetDlgItemText(field.edit_id, field.value->c_str());
    // An empty stored value is not written to 4325 and so sends no EN_CHANGE; without this call
    // the label of 4366 would stay unset in that case.
    LastWeekChanged();
  }
  // Resized in place: a dialog that keeps its place while it initialises opens centred on its owner.
  MoveWindow(window.left, window.top, window.Width(), full_height_, FALSE);
  extended_ = SearchExtended(mode_) ? 1 : 0;
  for (const int id : kEdits) SendDlgItemMessage(id, EM_LIMITTEXT, kEditLimit);
  const DWORD flags = SearchFlags(mode_);
  for (const BoxBits& box : kBoxes) {
    const DWORD bit = client ? box.client : box.plan;
    if (bit) CheckDlgButton(box.id, (flags & bit) ? BST_CHECKED : BST_UNCHECKED);
  }
  for (const Caption& caption : kCaptions) SetDlgItemText(caption.id, client ? caption.client : caption.plan);
  for (const int id : {4373, 4374, 4327, 4332}) controls_.Show(id, person_fields_ != 0);
  // Needs the final height set above, because the button row is placed from the lower edge. It
  // must run only once: in plan mode a second run would widen 4388 by half again.
  LayOut();
  ApplyView();
  GotoDlgCtrl(::GetDlgItem(m_hWnd, 4310));
  for (const int id : {4380, 4382, 4381}) controls_.Show(id, false);
  SetDlgItemText(4389, select_all_ ? "--" : "X");
  KTSetDlgHwndForPlan(m_hWnd);
  // FALSE keeps the dialog manager from moving the focus away from 4310.
  return FALSE;
}

// Our own row offsets: in plan mode the daily plan row closes up under the plan fields, its frame
// shrinks to it, and the plan group takes the row of the category description under the key ranges;
// the button row stands 1.7 button heights above the lower edge.
void CDlgClientSearch::LayOut() {
  if (mode_ == kPlanSearch) {
    // 4368 is hidden in plan mode, so its row is free for 4388 and the note 4393. The old places
    // are read before the moves, as shift is measured from them.
    const CRect first = controls_.Place(4368);
    const int shift = controls_.Place(4388).top - first.top;
    // "Tagesplan, Mittagessen" needs more room than "Geschlecht".
    const CRect box = controls_.Place(4388);
    const CRect note = controls_.Place(4393);
    const int wider = box.Width() * 3 / 2;
    controls_.Move(4388, first.left, first.top, wider, box.Height(), true);
    controls_.Move(4393, first.left + wider, note.top - shift, note.Width(), note.Height(), true);
    const CRect frame = controls_.Place(4317);
    // The margin below 4388 becomes the same as the one above it. With the frame at 100, the row
    // at 115 and a box 20 high, the bottom is 135 and the height 135 + 15 - 100 = 50.
    controls_.Move(4317, frame.left, frame.top, frame.Width(),
                   controls_.Place(4388).bottom + (first.top - frame.top) - frame.top, true);
    controls_.Move(4384, controls_.Place(4383).left, controls_.Place(4383).top, kKeep, kKeep, true);
    controls_.Move(4359, controls_.Place(4355).left, controls_.Place(4355).top, kKeep, kKeep, true);
  }
  CRect client;
  GetClientRect(&client);
  const CRect button = controls_.Place(IDOK);
  // With a client height of 400 and a button height of 30 the row starts at 400 - 51 = 349.
  const int top = client.Height() - button.Height() * 17 / 10;
  for (const int id : {4389, 1, 2, 3, 4}) controls_.Move(id, controls_.Place(id).left, top, kKeep, kKeep, true);
}

// Sets the width, the text of button 3 and the visible controls from extended_. The order counts:
// kExtendedOnly goes first, then the lists of the mode hide some of its controls again, such as
// 4363 in plan mode.
void CDlgClientSearch::ApplyView() {
  const bool client = mode_ == kClientSearch;
  int width = full_width_;
  if (!extended_) {
    const LONG version = KTGetIniIntegerSimple(10066);
    // A full width of 800 gives 494 when the setting is below 6, otherwise 474 for clients and 484
    // for plans.
    width = full_width_ / 2 + (version < 6 ? 94 : client ? 74 : 84);
  }
  CRect window;
  GetWindowRect(&window);
  MoveWindow(window.left, window.top, width, full_height_, TRUE);
  SetDlgItemText(3, extended_ ? "<< &Weniger" : ">> &Mehr");
  for (const int id : kExtendedOnly) controls_.Show(id, extended_ != 0);
  if (client) {
    for (const int id : {4364, 4384, 4359}) controls_.Show(id, false);
  } else {
    for (const int id : {4317, 4319, 4384, 4359}) controls_.Show(id, extended_ != 0);
    for (const int id : {4385, 4386, 4363, 4364}) controls_.Show(id, false);
  }
  // Hidden in both views, yet SelectAll still changes their bits 0x2, 0x4 and 0x8 in the extended
  // view.
  for (const int id : {4380, 4382, 4381}) controls_.Show(id, false);
}

// Alternates by select_all_ and not by the state of the boxes, so from 0 the first press ticks
// even if all are ticked already. CheckDlgButton sends no click notification, therefore the flag
// word is changed here together with each box.
void CDlgClientSearch::SelectAll() {
  const bool client = mode_ == kClientSearch;
  const DWORD set =
      extended_ ? (client ? kClientExtendedBits : kPlanExtendedBits) : (client ? kClientBaseBits : kPlanBaseBits);
  const bool tick = select_all_ == 0;
  select_all_ = tick ? 1 : 0;
  DWORD& flags = SearchFlags(mode_);
  for (const BoxBits& box : kBoxes) {
    const DWORD bit = client ? box.client : box.plan;
    // A box outside the current view's set keeps its tick and its bit: in the normal client view
    // 0x8000 & 0x7FE0 is 0, so 4379 is passed over.
    if (!bit || (bit & set) != bit) continue;
    CheckDlgButton(box.id, tick ? BST_CHECKED : BST_UNCHECKED);
    flags = tick ? (flags | bit) : (flags & ~bit);
  }
  SetDlgItemText(4389, tick ? "--" : "X");
}

// Changes only the record; the settings follow in StoreSearch when the search is started.
void CDlgClientSearch::BoxClicked(int id) {
  const DWORD bit = SearchBoxBit(mode_, id);
  if (!bit) return;
  DWORD& flags = SearchFlags(mode_);
  flags = IsDlgButtonChecked(id) == BST_CHECKED ? (flags | bit) : (flags & ~bit);
}

// With 4325 empty the label of 4366 speaks of one week ("Kalenderwoche für:"), with a text in it
// of the start of a range ("Kalenderwoche von:").
void CDlgClientSearch::LastWeekChanged() {
  if (mode_ != kPlanSearch) return;
  CString last;
  GetDlgItemText(4325, last);
  const SessionSearchCriteria& c = ThePlanSearchRecord().criteria;
  SetDlgItemText(4366, WithColon(last.IsEmpty() ? c.Texts[2] : c.Texts[3]).c_str());
}

void CDlgClientSearch::ShowGuide() {
  win::ShowMessageBox(m_hWnd, GuideText(mode_, extended_).c_str(), T(9100000), MB_OK | MB_ICONINFORMATION);
}

BOOL CDlgClientSearch::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  if (code == EN_CHANGE && id == 4325) {
    LastWeekChanged();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case 3:
        extended_ = extended_ ? 0 : 1;
        // Kept in the record at once, so that StoreSearch and the search get the view that is open
        // when OK is pressed.
        SearchExtended(mode_) = extended_;
        ApplyView();
        return TRUE;
      case 4:
        ShowGuide();
        return TRUE;
      case 4389:
        SelectAll();
        return TRUE;
      default:
        // OK and Cancel, ids 1 and 2, have no bit and therefore pass on to the base class.
        if (SearchBoxBit(mode_, id)) {
          BoxClicked(id);
          return TRUE;
        }
        break;
    }
  }
  return CDialog::OnCommand(wparam, lparam);
}

// Reads all fields of the mode, hidden ones included, so a bound typed in the extended view stays
// in the record after a return to the normal view.
void CDlgClientSearch::OnOK() {
  const bool client = mode_ == kClientSearch;
  const std::vector<SearchField> fields =
      client ? ClientSearchFields(TheClientSearchRecord()) : PlanSearchFields(ThePlanSearchRecord());
  for (const SearchField& field : fields) {
    CString text;
    GetDlgItemText(field.edit_id, text);
    // Cut before trimming, so leading blanks count towards the 63 characters.
    text = text.Left(kEditLimit);
    if (field.key_range) text.MakeUpper();
    text.Trim(" \t\n\r");
    *field.value = text;
  }
  // Stores from the record, so it has to follow the loop that fills it.
  StoreSearch(mode_);
  if (!client) ThePlanSearchRecord().criteria[SessionSearchCriteria::kKeyType] = "F";
  // Exactly one of the two criteria pointers is set, the one that belongs to mode_.
  BrunokClientSearch(client ? &TheClientSearchRecord().criteria : nullptr,
                     client ? nullptr : &ThePlanSearchRecord().criteria, mode_, keys_, rows_);
  EndDialog(IDOK);
}
