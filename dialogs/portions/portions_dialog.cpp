/*
 * Runs a two-page dialog in a single window by hiding and showing groups of controls. OnInitDialog
 * fills both lists; TakeOverDesignation then keeps the name fields, unit_id_ and the buttons in
 * step with the chosen line. The lines of the designation list point to entries owned by
 * designations_, which must therefore outlive them. ShowSizePage first settles a pending new or
 * edited name, and OnOK stores the selected designation together with the size and fills the
 * caller's outputs.
 */
#include "portions/portions_dialog.h"

#include <cstdlib>

#include "brunok/portions.h"
#include "frame/stored_lengths.h"
#include "portions/food_header.h"
#include "selection/insert_by_key_dialog.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr const char* kDesignationTitle = "Portionsbezeichnungen bearbeiten";
constexpr const char* kSizeTitle =
    "Portionsgr\xF6\xDF"
    "en bearbeiten";
constexpr const char* kDesignationCaption = "Portionsbezeichnung bearbeiten";
// The name fields and their labels are in neither group, because they stay visible on both pages
// and are merely disabled on the second. kNewSize is in neither group either and stays hidden.
constexpr int kFirstPage[] = {kNewDesignation, kDesignationList,   kDesignationsLabel, kDesignationEditLabel,
                              kAddDesignation, kChangeDesignation, kPortionsNext};
constexpr int kSecondPage[] = {IDOK, kPortionsBack, kSizeList, kSizesLabel, kSizeEditLabel, kSizeEdit, kSizeUnit};

constexpr const char* kDesignationHelp =
    "Hier kann aus der Liste eine andere Portionsbezeichnung gew\xE4hlt werden. Alternativ kann durch Klicken auf "
    "den Schalter \"Neue Portion\" eine noch nicht vorhandene Portionsbezeichnung angelegt werden.\n\nWenn man die "
    "Portionsbezeichnung in den Editfeldern \"Einzahl\" und \"Mehrzahl\" ver\xE4ndert, wird durch Klicken auf den "
    "Schalter \"\xC4ndern\" die \xC4nderung \xFC"
    "bernommen. Aber Achtung: \xE4ndert man z.B. \"Scheibe\" in "
    "\"Glas\", so wird das im gesamten Programm umbenannt.\n\nMit dem Schalter \"Weiter\" gelangt man auf die "
    "zweite Seite dieses Dialogs, ordnen Sie der Portionsbezeichnung eine -gr\xF6\xDF"
    "e zu.";
constexpr const char* kSizeHelp =
    "Hier kann aus der Liste eine Portionsgr\xF6\xDF"
    "e gew\xE4hlt oder im Editfeld \"Bearbeiten\" eine "
    "alternative Portionsgr\xF6\xDF"
    "e eingetragen werden.\n\nDurch Klicken auf den Schalter \"Fertigstellen\" "
    "wird die neue Kombination aus Portionsbezeichnung und -gr\xF6\xDF"
    "e eingetragen und dem Lebensmittel "
    "zugewiesen.\n\nDie Portionsbezeichnung und -gr\xF6\xDF"
    "e dieses Lebensmittels kann dann  im Protokoll durch "
    "die Aufklappliste in der Spalte \"Einheit\" ausgew\xE4hlt werden.\n\n(Die Verwendung in Pl\xE4nen und Rezepten "
    "ist f\xFCr das n\xE4"
    "chste Update geplant.)";

CString TextOf(const CDialog& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  return text;
}

}  // namespace

void OnInputFormatUpdate(PortionSizeEntry& entry) {
  // No field is attached until OnInitDialog sets edit, so earlier notifications are ignored.
  if (!entry.edit || !entry.edit->m_hWnd) return;
  entry.rewritten = 0;
  const HWND edit = entry.edit->m_hWnd;
  DWORD start = 0;
  ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  const int caret = static_cast<int>(start);
  char buffer[256] = {};
  ::SendMessage(edit, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  CString text(buffer);
  // Check may alter the text and returns the new caret position; a negative result leaves the
  // field alone. Writing the text back makes the field send EN_UPDATE again, so this function is
  // entered a second time. A format must therefore accept its own corrected text, or the calls
  // would not end.
  const int position = entry.format.Check(text, caret);
  if (position >= 0) {
    entry.rewritten = 1;
    ::SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Start and end of the selection are the same, which gives a bare caret. It has to be set
    // after the text, since WM_SETTEXT resets it.
    const WPARAM at = static_cast<WPARAM>(position & 0xFFFF);
    ::SendMessage(edit, EM_SETSEL, at, static_cast<LPARAM>(at));
    ::SendMessage(edit, EM_SCROLLCARET, 0, 0);
  }
  // This is the caret as it was before a correction, not the position Check returned.
  entry.format.last_caret = caret;
}

// serving and out are kept as pointers and written in OnOK, so they must live until the dialog
// closes. Either may be null as far as OnOK is concerned.
CDlgPortions::CDlgPortions(CWnd* parent, DialogPlacement placement, const CFK* key, LONG* serving,
                           const LONG* name_number, PortionListEntry* out)
    : FoodDialog(kPortionsTemplate, parent, placement, key, serving, name_number), serving_out_(serving), out_(out) {
  size_entry_.format.SetIntDec(4, 1);
  singular_entry_.format = CNumberFormat(nullptr, "_", 20);
  plural_entry_.format = CNumberFormat(nullptr, "_", 20);
}

// The entries are freed only here, because the list lines refer to them for as long as the dialog
// is open.
CDlgPortions::~CDlgPortions() { KLRemoveAllPortion(&designations_); }

// Takes the result of LB_GETCURSEL as it is: -1 for no selection gives null, and so does a line
// past the end.
PortionListEntry* CDlgPortions::EntryOf(int line) const {
  if (line < 0) return nullptr;
  const LRESULT data = SendItemMessage(m_hWnd, kDesignationList, LB_GETITEMDATA, static_cast<WPARAM>(line), 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<PortionListEntry*>(data);
}

int CDlgPortions::SelectedDesignation() const {
  return static_cast<int>(SendItemMessage(m_hWnd, kDesignationList, LB_GETCURSEL, 0, 0));
}

// Sets members and fields together. The members hold the last names taken over, which
// ChangeDesignation quotes as the old ones while the fields may already hold new input.
void CDlgPortions::SetTexts(const CString& singular, const CString& plural) {
  singular_ = singular;
  plural_ = plural;
  SetDlgItemText(kSingularEdit, singular_);
  SetDlgItemText(kPluralEdit, plural_);
}

BOOL CDlgPortions::OnInitDialog() {
  CDialog::OnInitDialog();
  // EM_LIMITTEXT limits what the user can type, not what SetDlgItemText puts in.
  for (const int id : {kSingularEdit, kPluralEdit}) SendDlgItemMessage(id, EM_LIMITTEXT, kStoredNameLength);
  {
    const WaitCursor wait;
    SetWindowText(kDesignationTitle);
    FoodHeaderDetails serving;
    serving.original_size = original_size_;
    PlaceWithHeader(kPortionsHeader, false, &serving);
    // The header may report a size of its own; zero or less keeps the previous value.
    if (serving.original_size > 0) original_size_ = serving.original_size;

    CPointerArray sizes;
    LONG current = 0;
    KLGetPortionsList(&key_, &sizes, serving_, serving.unit_id, &current);

    SetDlgItemText(kDesignationsLabel, "vorhandene Portionsbezeichnungen:");
    SetDlgItemText(kDesignationEditLabel, "Bearbeiten:");
    SetDlgItemText(kSingularLabel, "Einzahl");
    SetDlgItemText(kPluralLabel, "Mehrzahl");
    SetDlgItemText(kNewDesignation, "Neue Portion");
    SetDlgItemText(kAddDesignation, "Hinzuf\xFCgen");
    SetDlgItemText(kChangeDesignation, "\xC4ndern");
    SetDlgItemText(kSizesLabel,
                   "vorhandene Portionsgr\xF6\xDF"
                   "en [ g ]:");
    SetDlgItemText(kSizeEditLabel, "Bearbeiten:");
    SetDlgItemText(kSizeUnit, "g");
    SetDlgItemText(kNewSize,
                   "Neue Portiongr\xF6\xDF"
                   "e");
    SetDlgItemText(kPortionsBack,
                   "<- Zur\xFC"
                   "ck");
    SetDlgItemText(kPortionsNext, "Weiter ->");
    SetDlgItemText(IDOK, "Fertigstellen");
    SetDlgItemText(IDCANCEL, "Abbrechen");
    SetDlgItemText(kPortionsHelp, "Hilfe");
    // These controls belong to the second page. The size list and its label follow further down,
    // once the list is filled.
    for (const int id : {kSizeEditLabel, kNewSize, kSizeEdit, kSizeUnit, static_cast<int>(IDOK)})
      ShowItem(m_hWnd, id, false);
    EnableItem(m_hWnd, kPortionsBack, false);
    SendDlgItemMessage(kDesignationList, LB_RESETCONTENT);
    SendDlgItemMessage(kSizeList, LB_RESETCONTENT);

    // Attaching the fields turns the format check on, so it also covers the texts set from here
    // on.
    size_entry_.edit = GetDlgItem(kSizeEdit);
    singular_entry_.edit = GetDlgItem(kSingularEdit);
    plural_entry_.edit = GetDlgItem(kPluralEdit);

    for (int i = 0; i < sizes.GetCount(); ++i) {
      const CString text = FormatAmountText(*static_cast<const double*>(sizes.GetAt(i)));
      SendDlgItemMessage(kSizeList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    int size_line = -1;
    // current is an index into sizes, but a sorting list box may order its lines differently, so
    // the line is found by its text. With sizes 20 and 150 and current 0, a text-sorted list has
    // 150 on top and the wanted line is 1.
    if (current >= 0 && current < sizes.GetCount()) {
      const CString wanted = FormatAmountText(*static_cast<const double*>(sizes.GetAt(current)));
      for (int i = 0; i < sizes.GetCount() && size_line < 0; ++i)
        if (ListLineText(m_hWnd, kSizeList, i) == wanted) size_line = i;
    }
    // An unmatched size falls back to the first line. With no sizes at all, the size field stays
    // empty until ShowSizePage fills it.
    if (size_line < 0 && sizes.GetCount() > 0) size_line = 0;
    if (size_line >= 0) {
      SendDlgItemMessage(kSizeList, LB_SETCURSEL, static_cast<WPARAM>(size_line));
      ShowSizeLine(size_line);
    }
    ShowItem(m_hWnd, kSizeList, false);
    ShowItem(m_hWnd, kSizesLabel, false);

    KLGetAllPortion(&designations_);
    for (int i = 0; i < designations_.GetCount(); ++i) {
      auto* entry = static_cast<PortionListEntry*>(designations_.GetAt(i));
      const int line = static_cast<int>(
          SendDlgItemMessage(kDesignationList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->m_singular.c_str())));
      SendDlgItemMessage(kDesignationList, LB_SETITEMDATA, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(entry));
    }
    // Shows the default names, which remain if there is no designation to take over.
    SetTexts(singular_, plural_);

    const int lines = static_cast<int>(SendDlgItemMessage(kDesignationList, LB_GETCOUNT));
    // The start line is the unit numbered -1, or the first line if there is none. The designation
    // named by the food's header, if listed, replaces this choice in the loop below.
    int first = 0;
    for (int line = 0; line < lines; ++line)
      if (EntryOf(line)->m_unit_id == -1) {
        first = line;
        break;
      }
    SendDlgItemMessage(kDesignationList, LB_SETCURSEL, static_cast<WPARAM>(first));
    TakeOverDesignation(lines > 0 ? first : -1);
    for (int line = 0; line < lines; ++line) {
      if (EntryOf(line)->m_singular == serving.singular) {
        SetTexts(serving.singular, serving.plural);
        SendDlgItemMessage(kDesignationList, LB_SETCURSEL, static_cast<WPARAM>(line));
        TakeOverDesignation(line);
        break;
      }
    }
    KLRemovePortionsList(&sizes);
  }
  // Enter now presses "Weiter"; each page change moves this default along.
  SendMessage(DM_SETDEFID, kPortionsNext);
  GotoDlgCtrl(GetDlgItem(kDesignationList));
  // FALSE keeps the focus set just above; with TRUE Windows would move it to its own choice.
  return FALSE;
}

// Also ends the new mode: a known unit can be changed but not added. Without an entry nothing is
// touched, not even the buttons.
void CDlgPortions::TakeOverDesignation(int line) {
  const PortionListEntry* entry = EntryOf(line);
  if (!entry) return;
  SetTexts(entry->m_singular, entry->m_plural);
  unit_id_ = entry->m_unit_id;
  new_mode_ = false;
  EnableItem(m_hWnd, kNewDesignation, true);
  EnableItem(m_hWnd, kChangeDesignation, true);
  EnableItem(m_hWnd, kAddDesignation, false);
}

// A valid line copies its text into the edit field. Any other number, such as the -1 from
// ShowSizePage, proposes the original size, or 10 if that is not above zero.
void CDlgPortions::ShowSizeLine(int line) {
  const int lines = static_cast<int>(SendDlgItemMessage(kSizeList, LB_GETCOUNT));
  if (line >= 0 && line < lines) {
    const CString text = ListLineText(m_hWnd, kSizeList, line);
    if (!text.IsEmpty()) SetDlgItemText(kSizeEdit, text);
    return;
  }
  SetDlgItemText(kSizeEdit, FormatAmountText(original_size_ > 0 ? original_size_ : 10.0));
}

// The list keeps its old selection meanwhile. If the new name is not added in the end, OnOK still
// works with that selected designation.
void CDlgPortions::StartNewDesignation() {
  new_mode_ = true;
  EnableItem(m_hWnd, kNewDesignation, false);
  EnableItem(m_hWnd, kChangeDesignation, false);
  EnableItem(m_hWnd, kAddDesignation, true);
  // AddDesignation passes this 0 to KLKUPortion, whereas a change passes the number of the
  // existing unit.
  unit_id_ = 0;
  SetTexts(CString(), CString());
  GotoDlgCtrl(GetDlgItem(kSingularEdit));
}

// Fills the field only; plural_ keeps its value until the name is added or changed.
void CDlgPortions::FillEmptyPlural() {
  if (!TextOf(*this, kPluralEdit).IsEmpty()) return;
  SetDlgItemText(kPluralEdit, TextOf(*this, kSingularEdit));
}

int CDlgPortions::AddDesignation() {
  const CString singular = TextOf(*this, kSingularEdit);
  bool added = false;
  // A nonzero test result skips the question and ends like a refusal, with 0.
  if (!KLKUPortionTest(0, singular)) {
    const CString question = "Wollen Sie die neue Portionsbezeichnung '" + singular + "' dazunehmen?";
    if (win::ShowMessageBox(m_hWnd, question, kDesignationCaption, MB_YESNO | MB_ICONINFORMATION) == IDYES) {
      CString plural = TextOf(*this, kPluralEdit);
      if (plural.IsEmpty()) {
        plural = singular;
        SetDlgItemText(kPluralEdit, plural);
      }
      const LONG number = KLKUPortion(unit_id_, singular, plural);
      // 0 means that no unit was stored; list and fields stay as they are.
      if (number == 0) return 0;
      auto* entry = new PortionListEntry;
      entry->Set(&key_, number, singular, plural, 0, 0, 10.0, 0, nullptr, 0, 0);
      // designations_ takes ownership, and the list line below only points to the entry.
      designations_.Add(entry);
      const int line = static_cast<int>(
          SendDlgItemMessage(kDesignationList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(singular.c_str())));
      SendDlgItemMessage(kDesignationList, LB_SETITEMDATA, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(entry));
      SendDlgItemMessage(kDesignationList, LB_SETCURSEL, static_cast<WPARAM>(line));
      // Picks up the new unit number and leaves the new mode.
      TakeOverDesignation(line);
      added = true;
    }
  }
  if (added) return 1;
  // Not added: the typed singular stays, and the plural field goes back to plural_, which is empty
  // after StartNewDesignation.
  singular_ = singular;
  SetDlgItemText(kPluralEdit, plural_);
  return 0;
}

void CDlgPortions::ChangeDesignation() {
  const CString singular = TextOf(*this, kSingularEdit);
  CString plural = TextOf(*this, kPluralEdit);
  const CString question = "Wollen Sie die Portionsbezeichnung von '" + singular_ + "/" + plural_ + "' nach '" +
                           singular + "/" + plural + "' \xE4ndern?";
  // A refusal leaves the members untouched and the typed text in the fields.
  if (win::ShowMessageBox(m_hWnd, question, kDesignationCaption, MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
  if (plural.IsEmpty()) {
    plural = singular;
    SetDlgItemText(kPluralEdit, plural);
  }
  singular_ = singular;
  plural_ = plural;
  KLKUPortion(unit_id_, singular_, plural_);
  const int lines = static_cast<int>(SendDlgItemMessage(kDesignationList, LB_GETCOUNT));
  for (int line = 0; line < lines; ++line) {
    PortionListEntry* entry = EntryOf(line);
    // The line is found by unit number, not by the list's selection.
    if (!entry || entry->m_unit_id != unit_id_) continue;
    entry->m_singular = singular_;
    entry->m_plural = plural_;
    // A list box cannot change the text of a line, so the line is removed and added again,
    // possibly at another place. The entry pointer was fetched beforehand because the item data
    // goes with the line; the entry itself stays in designations_.
    SendDlgItemMessage(kDesignationList, LB_DELETESTRING, static_cast<WPARAM>(line));
    const int again = static_cast<int>(
        SendDlgItemMessage(kDesignationList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(singular_.c_str())));
    SendDlgItemMessage(kDesignationList, LB_SETITEMDATA, static_cast<WPARAM>(again), reinterpret_cast<LPARAM>(entry));
    SendDlgItemMessage(kDesignationList, LB_SETCURSEL, static_cast<WPARAM>(again));
    entry->m_changed = 1;
    // The line numbers have shifted by now, and going on could meet the moved line again.
    break;
  }
}

void CDlgPortions::ShowSizePage() {
  const CString singular = TextOf(*this, kSingularEdit);
  // In new mode with an empty name nothing is asked or stored here; the check for empty fields
  // further down then brings back the selected designation.
  if (new_mode_ && !singular.IsEmpty()) {
    FillEmptyPlural();
    // The page changes even when the addition is refused; new_mode_ then stays set.
    if (AddDesignation()) new_mode_ = false;
  } else if (const PortionListEntry* entry = EntryOf(SelectedDesignation())) {
    // Only a name that differs from the stored entry leads to the question in ChangeDesignation.
    if (!singular.IsEmpty() && (singular != entry->m_singular || TextOf(*this, kPluralEdit) != entry->m_plural)) {
      FillEmptyPlural();
      ChangeDesignation();
    }
  }
  SetWindowText(kSizeTitle);
  for (const int id : kFirstPage) ShowItem(m_hWnd, id, false);
  for (const int id : kSecondPage) ShowItem(m_hWnd, id, true);
  EnableItem(m_hWnd, kPortionsBack, true);
  // The designation stays readable on the size page but can no longer be edited.
  EnableItem(m_hWnd, kSingularEdit, false);
  EnableItem(m_hWnd, kPluralEdit, false);
  if (TextOf(*this, kSingularEdit).IsEmpty() || TextOf(*this, kPluralEdit).IsEmpty())
    TakeOverDesignation(SelectedDesignation());
  if (TextOf(*this, kSizeEdit).IsEmpty()) ShowSizeLine(-1);
  SendMessage(DM_SETDEFID, IDOK);
  GotoDlgCtrl(GetDlgItem(kSizeList));
}

void CDlgPortions::ShowDesignationPage() {
  for (const int id : kSecondPage) ShowItem(m_hWnd, id, false);
  SetWindowText(kDesignationTitle);
  for (const int id : kFirstPage) ShowItem(m_hWnd, id, true);
  // The back button was hidden with the second page; on the first it is shown again, but disabled.
  ShowItem(m_hWnd, kPortionsBack, true);
  EnableItem(m_hWnd, kSingularEdit, true);
  EnableItem(m_hWnd, kPluralEdit, true);
  EnableItem(m_hWnd, kPortionsBack, false);
  SendMessage(DM_SETDEFID, kPortionsNext);
  GotoDlgCtrl(GetDlgItem(kDesignationList));
}

// Replaces the first configured decimal character by the point that atof reads in the C locale:
// with a comma set, "12,5" becomes 12.5, where atof alone would stop at 12. Text without a leading
// number gives 0.
double CDlgPortions::ReadSize(const CString& text) const {
  CString number = text;
  const LONG decimal = KTGetIniDecimalChar();
  const int at = decimal > 0 && decimal < 256 ? number.Find(static_cast<char>(decimal)) : -1;
  if (at >= 0) number.SetAt(at, '.');
  return std::atof(number);
}

void CDlgPortions::OnOK() {
  double size = ReadSize(TextOf(*this, kSizeEdit));
  const int size_line = static_cast<int>(SendDlgItemMessage(kSizeList, LB_GETCURSEL));
  // The size is sought in order: the edit field, the selected list line, then original_size_. An
  // empty field with the line "150" selected gives 150.
  if (!(size > 0) && size_line >= 0) size = ReadSize(ListLineText(m_hWnd, kSizeList, size_line));
  // Only zero is replaced; a negative number stays and is turned down by the test before storing.
  if (size == 0) size = original_size_;
  const PortionListEntry* chosen = EntryOf(SelectedDesignation());
  LONG stored = 0;
  if (size > 0 && chosen) stored = KLTestAndOverTake(&key_, chosen, size);
  // Only a stored serving is handed back: a failed store leaves the caller's serving and entry as they were.
  if (stored == 0) {
    EndDialog(IDCANCEL);
    return;
  }
  // chosen cannot be null here, since stored is set only when there is one. The whole entry is
  // copied first, then the fields belonging to this food overwrite the copy.
  if (out_) {
    *out_ = *chosen;
    out_->m_key = key_;
    out_->m_portion = 1;
    out_->m_grams = size;
  }
  if (serving_out_) *serving_out_ = stored;
  EndDialog(IDOK);
}

void CDlgPortions::Help() {
  // The "Weiter" button is shown on the first page only, so its style bit tells which page is
  // open.
  const bool first_page = (::GetWindowStyle(::GetDlgItem(m_hWnd, kPortionsNext)) & WS_VISIBLE) != 0;
  win::ShowMessageBox(m_hWnd, first_page ? kDesignationHelp : kSizeHelp, first_page ? kDesignationTitle : kSizeTitle,
                      MB_OK | MB_ICONQUESTION);
}

BOOL CDlgPortions::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  // Every notification of the two lists ends here; those other than a selection change have no
  // effect.
  if (id == kDesignationList || id == kSizeList) {
    if (code == LBN_SELCHANGE && id == kDesignationList) TakeOverDesignation(SelectedDesignation());
    if (code == LBN_SELCHANGE && id == kSizeList)
      ShowSizeLine(static_cast<int>(SendDlgItemMessage(kSizeList, LB_GETCURSEL)));
    return TRUE;
  }
  if (id == kSingularEdit || id == kPluralEdit || id == kSizeEdit) {
    // EN_UPDATE arrives before the field draws its changed text, so a correction replaces the
    // input before it is seen.
    if (code == EN_UPDATE)
      OnInputFormatUpdate(id == kSizeEdit ? size_entry_ : id == kSingularEdit ? singular_entry_ : plural_entry_);
    // On entering an empty plural field during a new designation, the singular is offered with the
    // caret behind it, ready for an ending: "Glas" puts the caret at 4.
    if (code == EN_SETFOCUS && id == kPluralEdit && new_mode_ && TextOf(*this, kPluralEdit).IsEmpty()) {
      const CString singular = TextOf(*this, kSingularEdit);
      SetDlgItemText(kPluralEdit, singular);
      SendDlgItemMessage(kPluralEdit, EM_SETSEL, static_cast<WPARAM>(singular.GetLength()), singular.GetLength());
    }
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kNewDesignation:
        StartNewDesignation();
        return TRUE;
      case kAddDesignation:
        AddDesignation();
        return TRUE;
      case kChangeDesignation:
        ChangeDesignation();
        return TRUE;
      case kPortionsNext:
        ShowSizePage();
        return TRUE;
      case kPortionsBack:
        ShowDesignationPage();
        return TRUE;
      case kPortionsHelp:
        Help();
        return TRUE;
      default:
        break;
    }
  }
  // OK and Cancel are not handled above and take their usual way through the base class.
  return CDialog::OnCommand(wparam, lparam);
}
