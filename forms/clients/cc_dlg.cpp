/*
 * Runs one window with three linked lists (categories, clients, sessions) that serves either
 * clients or plans, depending on catering_mode_. Filling goes downwards: RefillCategories fills
 * the categories and calls FillClientList, which calls FillSessionList. current_key_ is the state
 * they share: it says which row to land on, and the session fill writes the chosen row's key back
 * to it. Button clicks, command keys and mode switches meet in RunButton, which refuses ids that
 * UpdateButtons has disabled. The lists must exist before a mode is entered and filled, which is
 * the order OnInitDialog follows.
 */
#include "clients/cc_dlg.h"

#include <cstring>

#include "brunok/clients.h"
#include "brunok/clipboard.h"
#include "brunok/recipes.h"
#include "clients/cc_dlg_parts.h"
#include "common/grid/grid_edit.h"
#include "forms_dialog_ids.h"
#include "gui/dc.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "lintra/lintra.h"
#include "lists/category_list.h"
#include "menu/client_keys.h"
#include "menu/menu_dlg.h"
#include "registry/form_descriptor.h"
#include "registry/open_forms.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

using cc_form::Decimal;
using cc_form::kBlankNumber;
using cc_form::kBlankSession;
using cc_form::kFocusAfterCancelTimer;
using cc_form::kFocusRememberedTimer;
using cc_form::kFocusSessionsTimer;
using cc_form::kNoClientName;
using cc_form::MakeKey;
using cc_form::Trimmed;

// Colours for column 0 of rows waiting to be moved, one for normal and one for highlighted rows.
// Both fill methods reset them on the old rows and set them again from the clipboard.
constexpr COLORREF kCutText = RGB(192, 128, 128);
constexpr COLORREF kCutHighlight = RGB(225, 255, 100);

// One owner-drawn button of the form: its bitmaps, captions by mode with the caption's left inset, the
// shortcut label and the hints by mode.
struct FormButtonEntry {
  int id;
  const char* bitmap;
  bool has_disabled;
  // Null leaves the button without a table caption. The export button has none here because
  // UpdateExportCaption chooses its text by focused list and mode.
  const char* caption;
  const char* plan_caption;
  short inset;
  const char* label;
  // 0 means no hint; SetModeTexts then leaves the button's hint alone.
  int hint;
  int plan_hint;
};

// clang-format off
constexpr FormButtonEntry kButtons[] = {
    {IDC_CC_NEW_CLIENT, "BTN_NEW_M", false, "Neu", "Neu", 10, "F4", 15201002, 15201033},
    {IDC_CC_CHANGE_CLIENT, "BTN_KEY_L", false, "Klient-Nr.\n\xE4ndern", "Gruppe\n\xE4ndern", 26, "F2", 15201000, 15201032},
    {IDC_CC_DELETE_CLIENT, "BTN_DELETE_M", false, "L\xF6schen", "L\xF6schen", 28, "Strg + F6", 15201003, 15201034},
    {IDC_CC_EXPORT_CLIENT, "BTN_FLOPPY_XL", false, nullptr, nullptr, 22, "F12", 15201005, 15201030},
    {IDC_CC_SEARCH_CLIENT, "BTN_LUPE_M", false, "Klient\nSuchen", "Plan\nSuchen", 32, "F3", 15201001, 15201031},
    {IDC_CC_CLIENT_PROGRESS, "BTN_CURVE", false, "Verlauf", "F\xFCr Plan nicht\nvorgesehen", 0, "Strg + F3", 0, 0},
    {IDC_CC_NEW_SESSION, "BTN_NEW_M", false, "Neu", "Neu", 10, "F5", 15201022, 15201041},
    {IDC_CC_CHANGE_SESSION, "BTN_KEY_M", false, "\xC4ndern", "Plan-Nr.\n\xC4ndern", 26, "F6", 15201023, 15201042},
    {IDC_CC_DELETE_SESSION, "BTN_DELETE_M", false, "L\xF6schen", "L\xF6schen", 28, "Strg + Entf", 15201024, 15201043},
    {IDC_CC_NEW_CATEGORY, "BTN_NEW_M", false, "Neu", "Neu", 10, "F8", 15201027, 15201027},
    {IDC_CC_CHANGE_CATEGORY, "BTN_KEY_M", false, "\xC4ndern", "\xC4ndern", 26, "F7", 15201026, 15201026},
    {IDC_CC_DELETE_CATEGORY, "BTN_DELETE_M", false, "L\xF6schen", "L\xF6schen", 28, "Strg + F9", 15201025, 15201044},
    {IDC_CC_COPY_CLIENTS, "BTN_COPY_XS", false, nullptr, nullptr, 0, "Strg + C", 15201017, 15201036},
    {IDC_CC_CUT_CLIENTS, "BTN_CUT_XS", false, nullptr, nullptr, 0, "Strg + X", 15201016, 15201035},
    {IDC_CC_PASTE_CLIENTS, "BTN_PASTE_XS", true, nullptr, nullptr, 0, "Strg + V", 15201018, 15201037},
    {IDC_CC_COPY_SESSIONS, "BTN_COPY_XS", false, nullptr, nullptr, 0, nullptr, 15201020, 15201039},
    {IDC_CC_CUT_SESSIONS, "BTN_CUT_XS", false, nullptr, nullptr, 0, nullptr, 15201019, 15201038},
    {IDC_CC_PASTE_SESSIONS, "BTN_PASTE_XS", true, nullptr, nullptr, 0, nullptr, 15201021, 15201040},
    {IDC_CC_PLANS, "BTN_BLANK_L", true, "Pl\xE4ne, GV", "Pl\xE4ne, GV", 0, nullptr, 0, 0},
    {IDC_CC_CLIENTS, "BTN_BLANK_L", true, "Klienten", "Klienten", 0, nullptr, 0, 0},
};
// clang-format on

CCCDlg*& TheForm() {
  // Holds the registered form without owning it: CreateForm sets the pointer and the destructor
  // clears it.
  static CCCDlg* form = nullptr;
  return form;
}

}  // namespace

// Null while no form is registered, so callers must check the result.
CCCDlg* OpenClientManagement() { return TheForm(); }

// The clipboard gets the form twice, once as owner of the lists and once as owner of buttons and
// messages. Any nonzero mode becomes 1, because ChangeMode later compares catering_mode_ for
// equality.
CCCDlg::CCCDlg(CWnd* parent, LONG mode, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, CWnd* frame)
    : CListFormDlg(kClientManagementTemplate, parent, x, y, width, height, view, menu, frame), mode_(mode) {
  clipboard_ = std::make_unique<CCClipboard>(this, this);
  // Takes the cut state over from the library, so rows cut before this form was opened still count
  // as cut and are marked when the lists are filled.
  clipboard_->copy_mode_ = KLGetCutMode() ? 0 : 1;
  catering_mode_ = mode ? 1 : 0;
  // -1 stands for no list: ListOf(-1) returns null, so SetListFocus(-1, -1) moves no focus until a
  // list has been remembered.
  focused_list_ = -1;
  previous_focused_list_ = -1;
  LoadCurrentClientKeys(&last_client_key_, &last_catering_key_);
  MakeButtons(kButtons);
}

// Clears the global pointer only if it names this form, so destroying an unregistered one leaves a
// registered one reachable. The grid windows are destroyed here while their list objects still
// exist; the unique_ptr members go only after this body.
CCCDlg::~CCCDlg() {
  if (TheForm() == this) TheForm() = nullptr;
  if (categories_ && categories_->GetSafeHwnd()) categories_->DestroyWindow();
  if (clients_ && clients_->GetSafeHwnd()) clients_->DestroyWindow();
  if (sessions_ && sessions_->GetSafeHwnd()) sessions_->DestroyWindow();
  SaveLastKeys();
}

// Registers the form only once its window exists; after a failed creation the earlier pointer
// stays and the caller still owns the object.
BOOL CCCDlg::CreateForm() {
  if (!CreateFormWindow()) return FALSE;
  TheForm() = this;
  return TRUE;
}

// The pointer stays owned by the form. It is null for an unknown id and also before OnInitDialog
// has made the lists.
CCCList* CCCDlg::ListOf(int id) {
  switch (id) {
    case kCategoryListId:
      return categories_.get();
    case kClientListId:
      return clients_.get();
    case kSessionListId:
      return sessions_.get();
    default:
      return nullptr;
  }
}

// Builds in dependency order: button faces and lists, then the layout, then the mode with its
// texts, and the data last. FALSE tells Windows not to set the default focus, since Refresh has
// already focused a list.
BOOL CCCDlg::OnInitDialog() {
  CDataFormDlg::OnInitDialog();
  for (const FormButtonEntry& entry : kButtons) Button(entry.id)->LoadFaces(entry.bitmap, entry.has_disabled);
  for (const FormButtonEntry& entry : kButtons) {
    CFormButton* button = Button(entry.id);
    if (entry.caption) button->SetCaption(entry.caption, entry.inset, 0);
    if (entry.label) button->SetText(entry.label);
  }

  const int row_height = ::GetSystemMetrics(SM_CYMENU) + 2;
  categories_ = std::make_unique<CCCList>(kCategoryListId, this, 2, row_height);
  clients_ = std::make_unique<CCCList>(kClientListId, this, 2, row_height);
  sessions_ = std::make_unique<CCCList>(kSessionListId, this, 6, row_height);
  struct Made {
    CCCList* list;
    const char** headings;
  };
  for (const Made& made : {Made{categories_.get(), category_headings_}, Made{clients_.get(), client_headings_},
                           Made{sessions_.get(), session_headings_}}) {
    // The list deletes the array of its heading texts.
    made.list->heading_texts_ = new const char*[made.list->column_count_];
    // Copies only the pointers, so the texts must outlive the list. SetModeTexts later replaces
    // the client and session entries in the same array.
    for (int c = 0; c < made.list->column_count_; ++c) made.list->heading_texts_[c] = made.headings[c];
    made.list->CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 200}, this, made.list->list_id_);
    // Row -1 is the heading row of the grid.
    for (int c = 0; c < made.list->column_count_; ++c) made.list->SetCellText(c, -1, made.headings[c]);
  }
  sessions_->SetCellAlignment(0, -1, 4);

  AdjustForWindowsVersion();
  Relayout(place_x_, place_y_, place_width_, place_height_);

  // Both paste buttons start disabled. The flags set below let UpdateButtons, reached through
  // Refresh, enable the right one if the category allows it.
  EnableButton(IDC_CC_PASTE_CLIENTS, 0);
  EnableButton(IDC_CC_PASTE_SESSIONS, 0);
  // Modes 7 and 9 are kClipboardClients and kClipboardSessions. With mode 7, for example,
  // client_clipboard_ becomes 1 and only the client paste button can be enabled; any other mode
  // leaves both flags untouched.
  const LONG clip_mode = KLClipGetMode();
  if (clip_mode == 7) {
    clipboard_->client_clipboard_ = 1;
    clipboard_->session_clipboard_ = 0;
  } else if (clip_mode == 9) {
    clipboard_->client_clipboard_ = 0;
    clipboard_->session_clipboard_ = 1;
  }

  // Enters the mode directly, because ChangeMode would return at once: the constructor has already
  // set catering_mode_ to the wanted value.
  if (catering_mode_)
    EnterCateringMode();
  else
    EnterClientMode();
  SetModeTexts();
  if (catering_mode_) {
    last_catering_key_ = current_key_;
    SetWindowText("Planverwaltung");
    controls_.Show(IDC_CC_CLIENT_PROGRESS, false);
  } else {
    last_client_key_ = current_key_;
    SetWindowText("Klientenverwaltung");
  }
  // The two mode buttons stay hidden; the mode is changed from outside through SwitchMode, which
  // still uses their ids.
  controls_.Show(IDC_CC_PLANS, false);
  controls_.Show(IDC_CC_CLIENTS, false);
  controls_.Show(IDC_CC_CLOSE, true);
  Refresh();
  initialising_ = 0;
  return FALSE;
}

// Parks the current key as the last plan key and brings back the last client key, but only if that
// one has type 'C'; otherwise current_key_ stays. The lists are not refilled here, so the caller
// must do that afterwards.
void CCCDlg::EnterClientMode() {
  if (auto* menu = dynamic_cast<CMenuDlg*>(Forms().menu)) menu->SetCaptionSet(1);
  SetWindowText("Klientenverwaltung");
  controls_.Show(IDC_CC_CLIENT_PROGRESS, true);
  // Set before SaveLastKeys and SetModeTexts, because both read the mode.
  catering_mode_ = 0;
  const char type = current_key_.GetTypeChar();
  if (type == 'C' || type == 'F') last_catering_key_ = current_key_;
  if (last_client_key_.GetTypeChar() == 'C') current_key_ = last_client_key_;
  SaveLastKeys();
  SetModeTexts();
}

// The counterpart of EnterClientMode: the current key is parked as the last client key, and the
// last plan key returns only if its type is 'F'. Refilling is again left to the caller.
void CCCDlg::EnterCateringMode() {
  if (auto* menu = dynamic_cast<CMenuDlg*>(Forms().menu)) menu->SetCaptionSet(0);
  SetWindowText("Planverwaltung");
  controls_.Show(IDC_CC_CLIENT_PROGRESS, false);
  catering_mode_ = 1;
  const char type = current_key_.GetTypeChar();
  if (type == 'C' || type == 'F') last_client_key_ = current_key_;
  if (last_catering_key_.GetTypeChar() == 'F') current_key_ = last_catering_key_;
  SaveLastKeys();
  SetModeTexts();
}

// Writes what the constructor reads back with LoadCurrentClientKeys, so a form opened later can
// return to the same rows.
void CCCDlg::SaveLastKeys() {
  StoreCurrentClientKeys(catering_mode_, &last_client_key_, &last_catering_key_, &current_key_);
}

// Expects exactly 0 or 1: a value such as 2 would never equal catering_mode_ and would switch and
// refill each time. The lists are refilled after the mode change because their keys are built for
// the new mode.
void CCCDlg::ChangeMode(int catering) {
  if (catering_mode_ == catering) return;
  // Saved and put back instead of cleared, so a call made during initialisation does not end that
  // state early.
  const int initialising = initialising_;
  initialising_ = 1;
  if (catering)
    EnterCateringMode();
  else
    EnterClientMode();
  RefillCategories();
  SetListFocus(-1, -1);
  initialising_ = initialising;
}

// Turns any nonzero mode into the plans button, so ChangeMode gets the 0 or 1 it needs.
void CCCDlg::SwitchMode(LONG mode) { RunButton(mode ? IDC_CC_PLANS : IDC_CC_CLIENTS); }

// Gives the text column whatever the fixed columns leave. In client mode a width of 500 leaves 500
// - 54 - 80 - 64 - 20 = 282; in plan mode, with a first column of 48, it leaves 288. Date and text
// change places between the modes, and so do their widths and alignments.
void CCCDlg::SetSessionWidths() {
  // Relayout may call this before the lists exist. The session grid is created last, so once its
  // window is there the other two are there as well.
  if (!sessions_ || !sessions_->GetSafeHwnd()) return;
  const int width = sessions_->GetWidthWithoutScrollBar();
  const int first = catering_mode_ ? 48 : 54;
  const int rest = width - first - 80 - 2 * 32 - 20;
  sessions_->SetColumnWidth(0, first);
  sessions_->SetColumnWidth(1, catering_mode_ ? rest : 80);
  sessions_->SetColumnWidth(2, catering_mode_ ? 80 : rest);
  sessions_->SetColumnWidth(3, 32);
  sessions_->SetColumnWidth(4, 32);
  sessions_->SetColumnWidth(5, 20);
  sessions_->SetCellAlignment(1, -1, catering_mode_ ? 1 : 4);
  sessions_->SetCellAlignment(2, -1, catering_mode_ ? 4 : 1);
  sessions_->SetCellAlignment(3, -1, 2);
  sessions_->SetCellAlignment(4, -1, 2);
  for (CCCList* list : {categories_.get(), clients_.get()}) {
    list->SetColumnWidth(0, 100);
    list->SetColumnWidth(1, list->GetWidthWithoutScrollBar() - 100);
  }
}

// Adapts headings, captions and hints to the mode. Headings are written both to the lists' heading
// arrays and to the visible heading cells, and the two must stay the same.
void CCCDlg::SetModeTexts() {
  if (!sessions_) return;
  SetSessionWidths();
  UpdateExportCaption();
  const bool plans = catering_mode_ != 0;
  session_headings_[0] = plans ? "Plan" : "Termin";
  session_headings_[1] = plans ? "Planname" : "Datum";
  session_headings_[2] = plans ? "Datum" : "Beschreibung";
  client_headings_[0] = plans ? "Gruppe" : "Nummer";
  client_headings_[1] = plans ? "Bezeichnung" : "Name";
  for (int c = 0; c < 6; ++c) sessions_->heading_texts_[c] = session_headings_[c];
  for (int c = 0; c < 2; ++c) clients_->heading_texts_[c] = client_headings_[c];
  for (int c = 0; c < 6; ++c) sessions_->SetCellText(c, -1, session_headings_[c]);
  for (int c = 0; c < 2; ++c) clients_->SetCellText(c, -1, client_headings_[c]);
  // Must match the column FillSessionList writes the date to: 2 for plans, 1 for clients.
  sessions_->date_column_ = plans ? 2 : 1;
  for (const FormButtonEntry& entry : kButtons) {
    CFormButton* button = Button(entry.id);
    const char* caption = plans ? entry.plan_caption : entry.caption;
    // This compares pointers, not texts. If two equal literals have different addresses, the same
    // caption is merely set once more.
    if (caption && entry.caption != entry.plan_caption) button->SetCaption(caption, entry.inset, 0);
    const int hint = plans ? entry.plan_hint : entry.hint;
    // The export button is left out because UpdateExportCaption, called above, has already set its
    // hint.
    if (hint && entry.id != IDC_CC_EXPORT_CLIENT) button->SetHint(hint, m_pFrame);
  }
  // These are the buttons whose caption depends on the mode. A table entry that gets two different
  // captions needs its id here too, or its new text may not be painted at once.
  for (const int id : {IDC_CC_SEARCH_CLIENT, IDC_CC_EXPORT_CLIENT, IDC_CC_CLIENT_PROGRESS, IDC_CC_CHANGE_CLIENT,
                       IDC_CC_CHANGE_SESSION})
    RepaintWindow(controls_.Item(id));
  sessions_->InvalidateAll();
  clients_->InvalidateAll();
}

// The category and client lists share one caption; the session list and no focus at all share the
// other. In plan mode with the client list focused, the button reads "Plangruppen-Export" on two
// lines.
void CCCDlg::UpdateExportCaption() {
  CFormButton* button = Button(IDC_CC_EXPORT_CLIENT);
  if (!button || !button->GetSafeHwnd()) return;
  const bool upper = focused_list_ == kCategoryListId || focused_list_ == kClientListId;
  const char* caption = catering_mode_ ? (upper ? "Plangruppen-\nExport" : "Plan-\nExport")
                                       : (upper ? "Klient-\nExport" : "Termin-, Sitzungs-\nExport");
  button->SetCaption(caption, 22, 0);
  button->SetHint(catering_mode_ ? 15201030 : 15201005, m_pFrame);
  RepaintWindow(button->m_hWnd);
}

// With list_id -1 the remembered list is taken. If that gives no list, the focus stays where it
// is, but the export caption is still brought up to date.
void CCCDlg::SetListFocus(int list_id, int hint_list) {
  if (list_id == -1) list_id = focused_list_;
  if (CCCList* list = ListOf(list_id)) {
    list->SetFocus();
    list->Activate(hint_list);
  }
  UpdateExportCaption();
}

// Reloads all three lists from the database. Unlike ChangeMode it sets initialising_ to 0 at the
// end whatever it was before, so OnInitDialog calls it as its last big step.
int CCCDlg::Refresh() {
  initialising_ = 1;
  RefillCategories();
  // Posted, so the frames are drawn only after the current message has been handled.
  PostMessage(WM_USER, KM_DRAW_FRAMES, 0);
  DisableMoveWhenZoomed();
  // Repeated after the refill: RefillCategories sets the buttons before the client and session
  // lists are filled, and several buttons depend on those row counts.
  UpdateCategoryLock(*this);
  initialising_ = 0;
  return 1;
}

// Rebuilds the current key with the mode's type character, so that the category list can select
// it. In the raw key text the number takes 8 characters from offset 3 and the session 4 from
// offset 11.
void CCCDlg::RefillCategories() {
  const char t = TypeChar();
  const CFK selection = MakeKey(t, current_key_.GetProvider(), CString(current_key_.RawText() + 3, 8),
                                CString(current_key_.RawText() + 11, 4));
  CFK category(nullptr, t);
  int found = 0;
  // When nothing was filled, rows of the previous mode or state must not stay, since the client
  // fill below reads the current category from this list.
  if (FillCategoryList(categories_.get(), t, &category, &found, &selection) <= 0 && categories_->GetRowCount() > 0)
    categories_->DeleteAllRows();
  UpdateCategoryLock(*this);
  FillClientList(MakeKey(t, CurrentText(categories_.get(), 0), kBlankNumber, kBlankSession));
  // Focuses the deepest list that has rows: sessions, else clients, else categories. If all three
  // are empty, the focus does not move.
  if (sessions_->GetRowCount() > 0)
    SetListFocus(kSessionListId, -1);
  else if (clients_->GetRowCount() > 0)
    SetListFocus(kClientListId, -1);
  else if (categories_->GetRowCount() > 0)
    SetListFocus(kCategoryListId, -1);
  // A refill starts the Ctrl+A alternation of ToggleSelection from the beginning.
  categories_->select_all_state_ = 0;
}

// Gives an empty string for a missing list, an empty one or one without a current row, so callers
// can build a key without checking first.
CString CCCDlg::CurrentText(CCCList* list, int column) {
  if (!list || list->GetRowCount() <= 0 || list->GetCurrentRow() < 0) return CString();
  return list->GetCellText(column, list->GetCurrentRow());
}

void CCCDlg::FillClientList() {
  FillClientList(MakeKey(TypeChar(), CurrentText(categories_.get(), 0), kBlankNumber, kBlankSession));
}

// The fill replaces the local key with that of the chosen session; that result is dropped here,
// but current_key_ keeps it.
void CCCDlg::FillSessionList() {
  CFK client = MakeKey(TypeChar(), CurrentText(categories_.get(), 0), CurrentText(clients_.get(), 0), kBlankSession);
  FillSessionList(&client);
}

// Uses only the provider of the given key; the type comes from the mode. It then chooses a row,
// fills that client's sessions and updates the counts. A non-null list from the library must go
// back through BrunokClientRemoveList on every way out.
void CCCDlg::FillClientList(const CFK& category) {
  // Takes the cut colours off before the rows are deleted; the loop below marks anew whatever the
  // clipboard still holds.
  for (int row = 0; row < clients_->GetRowCount(); ++row) {
    clients_->SetCellTextColor(0, row, RGB(0, 0, 0));
    clients_->SetCellHighlightTextColor(0, row, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  clients_->DeleteAllRows();
  clients_->ClearSelection();
  const char t = TypeChar();
  const CFK wanted = MakeKey(t, category.GetProvider(), kBlankNumber, kBlankSession);
  CPointerArray* list = BrunokClientGetList(&wanted);
  // Without a list there is nothing to release. The sessions are emptied too, as they would
  // otherwise belong to a client no longer shown.
  if (!list) {
    clients_->SetRowCount(0);
    sessions_->SetRowCount(0);
    clients_->ClearSelection();
    sessions_->ClearSelection();
    ShowCounts(category);
    return;
  }
  const int count = list->GetSize();
  clients_->SetRowCount(count);
  // Rows are looked up in the clipboard only while cut rows are pending; copied rows get no mark.
  const bool marking = clipboard_->copy_mode_ == 0 && KLClipGetSize() > 0;
  for (int i = 0; i < count; ++i) {
    const auto* entry = static_cast<const ClientListEntry*>(list->GetAt(i));
    if (marking && KLClipFind(&entry->Key)) {
      clients_->SetCellTextColor(0, i, kCutText);
      clients_->SetCellHighlightTextColor(0, i, kCutHighlight);
      // A cut row becomes the current one. If rows 2 and 5 are cut, row 5 is handled last and its
      // number decides the selection below.
      current_key_ = entry->Key;
      clients_->GotoRow(0, i);
    }
    clients_->SetCellText(0, i, entry->Key.GetIdentTrimmed());
    // Only keys of type 'C' get the placeholder for a blank name; a catering group without a name
    // keeps its own text.
    const bool blank = entry->Key.GetTypeChar() == 'C' && Trimmed(entry->Name).IsEmpty();
    clients_->SetCellText(1, i, blank ? kNoClientName : static_cast<const char*>(entry->Name));
  }
  if (count == 0) {
    clients_->DeleteAllRows();
    sessions_->SetRowCount(0);
    ShowCounts(category);
    BrunokClientRemoveList(list);
    return;
  }
  // The cells were filled with the same trimmed number, so a plain comparison finds the row. If
  // current_key_ has no number, or one not in this category, row 0 is chosen.
  const CString number = current_key_.GetIdentTrimmed();
  int row = 0;
  if (!number.IsEmpty())
    for (int i = 0; i < count; ++i)
      if (clients_->GetCellText(0, i) == number) {
        row = i;
        break;
      }
  clients_->GotoRow(0, row);
  const auto* entry = static_cast<const ClientListEntry*>(list->GetAt(row));
  CFK client =
      MakeKey(entry->Key.GetTypeChar(), entry->Key.GetProvider(), CString(entry->Key.RawText() + 3, 8), kBlankSession);
  // Replaces client with the key of the chosen session if there is one, so the counts that follow
  // are asked for that key.
  FillSessionList(&client);
  ShowCounts(client);
  clients_->select_all_state_ = 0;
  BrunokClientRemoveList(list);
}

// Fills the sessions of one client and chooses a row. On return *client and current_key_ both hold
// the chosen session's full key; with no sessions both stay as they were.
void CCCDlg::FillSessionList(CFK* client) {
  // This runs inside other fills, so the earlier value is restored on both ways out instead of
  // being set to 0.
  const int initialising = initialising_;
  initialising_ = 1;
  for (int row = 0; row < sessions_->GetRowCount(); ++row) {
    sessions_->SetCellTextColor(0, row, RGB(0, 0, 0));
    sessions_->SetCellHighlightTextColor(0, row, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  sessions_->DeleteAllRows();
  sessions_->ClearSelection();
  const CFK wanted = MakeKey(TypeChar(), client->GetProvider(), CString(client->RawText() + 3, 8), kBlankSession);
  CPointerArray* list = BrunokClientGetSessionList(&wanted, 1);
  if (!list) {
    sessions_->SetRowCount(0);
    sessions_->ClearSelection();
    ShowCounts(*client);
    initialising_ = initialising;
    return;
  }
  const int count = list->GetSize();
  sessions_->SetRowCount(count);
  sessions_->date_column_ = catering_mode_ ? 2 : 1;
  const bool marking = clipboard_->copy_mode_ == 0 && KLClipGetSize() > 0;
  int marked = -1;
  for (int i = 0; i < count; ++i) {
    const auto* entry = static_cast<const ClientListEntry*>(list->GetAt(i));
    if (marking && KLClipFind(&entry->Key)) {
      sessions_->SetCellTextColor(0, i, kCutText);
      sessions_->SetCellHighlightTextColor(0, i, kCutHighlight);
      current_key_ = entry->Key;
      // Remembers the last cut row; it takes precedence over the session in current_key_.
      marked = i;
    }
    sessions_->SetCellText(0, i, CString(entry->Key.RawText() + 11, 4));
    sessions_->SetCellText(catering_mode_ ? 2 : 1, i, entry->Date);
    sessions_->SetCellText(catering_mode_ ? 1 : 2, i, entry->Name);
    // A count of zero is shown as an empty cell, here and in the next column.
    sessions_->SetCellText(3, i,
                           entry->ConsumptionCount ? static_cast<const char*>(Decimal(entry->ConsumptionCount)) : "");
    sessions_->SetCellText(4, i, entry->PlanCount ? static_cast<const char*>(Decimal(entry->PlanCount)) : "");
    // The list entry does not carry the mark; the session's record does.
    ClientDataRecord record;
    // Reads one record for each row, so long lists cost as many reads. A failed read counts as
    // unmarked, and so does any value other than 1.
    const double mark = BrunokClientGetData(&entry->Key, &record) && record.Session21 == 1 ? 1 : 0;
    sessions_->SetCellValue(5, i, "", mark);
  }
  if (count > 0) {
    // Order of choice: the last cut row, then the session named by current_key_, then a default.
    // Of 5 sessions without a match, client mode takes the last (row 4) and plan mode the first
    // (row 0).
    int row = marked;
    if (row < 0) {
      const CString session(current_key_.RawText() + 11, 4);
      for (int i = 0; i < count && row < 0; ++i)
        if (sessions_->GetCellText(0, i) == session) row = i;
      if (row < 0) row = catering_mode_ ? 0 : count - 1;
    }
    sessions_->GotoRow(0, row);
    // Copies the key out of the entry, which must happen before the list is released below.
    current_key_ = static_cast<const ClientListEntry*>(list->GetAt(row))->Key;
    *client = current_key_;
  } else {
    sessions_->DeleteAllRows();
  }
  sessions_->select_all_state_ = 0;
  BrunokClientRemoveList(list);
  // Comes after GotoRow, because the position shown is read from the current row.
  ShowCounts(*client);
  initialising_ = initialising;
}

// Shows the position in the list before the total from the database: current row index 2 with 7
// sessions gives "3 / 7". An empty list shows 0 as its position.
void CCCDlg::ShowCounts(const CFK& key) {
  int by_type = 0, by_category = 0, by_client = 0;
  BrunokGetClientMenuNumbers(&key, &by_type, &by_category, &by_client);
  controls_.SetText(IDC_CC_TYPE_COUNT, Decimal(by_type));
  controls_.SetText(IDC_CC_CATEGORY_COUNT, Decimal(by_category));
  const int rows = sessions_ ? sessions_->GetRowCount() : 0;
  const int current = rows > 0 ? sessions_->GetCurrentRow() + 1 : 0;
  controls_.SetText(IDC_CC_SESSION_COUNT, Decimal(current) + " / " + Decimal(by_client));
}

CString CCCDlg::TodayText() { return ZentorGetGerDateFromCTime(KTGetToday()); }

// Stores whether the current category may be changed and passes it on to the buttons. Call it
// again when the category or the row counts change, since the buttons depend on both.
int CCCDlg::UpdateCategoryLock(CCCDlg& form) {
  form.category_editable_ = form.categories_ ? form.categories_->IsCurrentCategoryChangeable() : 0;
  UpdateButtons(form, form.category_editable_);
  return form.category_editable_;
}

// Here e says whether the category is editable, and c is the stricter value for changing the
// category and adding to it.
void CCCDlg::UpdateButtons(CCCDlg& form, int e) {
  CCCList* categories = form.categories_.get();
  // c equals e if the category is locked or KTEditProtCategorys() allows it; otherwise an A0
  // provider gives 0 and any other 1. With e = 1, no such permission and an A0 provider, c is 0:
  // new and paste are disabled while deleting the category stays enabled.
  const int c = KTEditProtCategorys() || !e ? e : (categories && categories->IsCurrentA0Provider() ? 0 : 1);
  form.EnableButton(IDC_CC_CHANGE_CATEGORY, c);
  form.EnableButton(IDC_CC_DELETE_CATEGORY, e);
  if (!categories || (categories->GetRowCount() > 0 && !CFormList::HasNoTwoDigitRow(categories))) {
    form.EnableButton(IDC_CC_NEW_CLIENT, c);
    form.EnableButton(IDC_CC_NEW_SESSION, c);
    form.EnableButton(IDC_CC_PASTE_CLIENTS, c && form.clipboard_->client_clipboard_);
    form.EnableButton(IDC_CC_PASTE_SESSIONS, c && form.clipboard_->session_clipboard_);
  } else {
    // With no category rows, or none that HasNoTwoDigitRow accepts as two-digit, creating is
    // allowed whatever the lock says. The paste buttons are only switched on here, by the
    // clipboard's own mode, and never off.
    form.EnableButton(IDC_CC_NEW_CLIENT, 1);
    form.EnableButton(IDC_CC_NEW_SESSION, 1);
    const LONG mode = KLClipGetMode();
    if (mode == 7)
      form.EnableButton(IDC_CC_PASTE_CLIENTS, 1);
    else if (mode == 9)
      form.EnableButton(IDC_CC_PASTE_SESSIONS, 1);
  }
  const bool sessions = form.sessions_ && form.sessions_->GetRowCount() > 0;
  // Changing, deleting and cutting need both rows and an editable category. Copying needs only
  // rows, so it also works in a locked one.
  for (const int id : {IDC_CC_CHANGE_SESSION, IDC_CC_DELETE_SESSION, IDC_CC_CUT_SESSIONS})
    form.EnableButton(id, sessions ? e : 0);
  form.EnableButton(IDC_CC_COPY_SESSIONS, sessions ? 1 : 0);
  const bool clients = form.clients_ && form.clients_->GetRowCount() > 0;
  form.EnableButton(IDC_CC_EXPORT_CLIENT, clients ? 1 : 0);
  form.EnableButton(IDC_CC_CLIENT_PROGRESS, clients ? 1 : e);
  for (const int id : {IDC_CC_CHANGE_CLIENT, IDC_CC_DELETE_CLIENT, IDC_CC_CUT_CLIENTS})
    form.EnableButton(id, clients ? e : 0);
  form.EnableButton(IDC_CC_COPY_CLIENTS, clients ? 1 : 0);
}

int CCCDlg::HandleKey(UINT* key, int phase) {
  int processed = 0;
  return HandleKey(key, &processed, phase);
}

// Phase 0 is the key-down, where commands run; other phases only swallow keys already dealt with.
// A result of 1 means the key is used up. Setting *key to 0 also keeps it from anyone who reads it
// later, and processed may be null.
int CCCDlg::HandleKey(UINT* key, int* processed, int phase) {
  if (!key) return 0;
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  const UINT k = *key;
  if (phase != 0) {
    if (k == VK_TAB || k == VK_ESCAPE || k == VK_F1) return 1;
    if (k == VK_RETURN) {
      *key = 0;
      if (processed) *processed = 1;
    }
    return 0;
  }
  // Returns 1 even if RunButton refuses a disabled button, so the key is used up either way.
  auto run = [this](int id) {
    RunButton(id);
    return 1;
  };
  switch (k) {
    case VK_TAB: {
      *key = 0;
      if (processed) *processed = 0;
      const bool back = IsShiftDown() != 0;
      // Tab goes from categories to clients to sessions and round again, Shift+Tab the other way.
      // With no list focused, next stays -1: nothing moves, but the key is still used up.
      int next = -1;
      switch (focused_list_) {
        case kCategoryListId:
          next = back ? kSessionListId : kClientListId;
          break;
        case kClientListId:
          next = back ? kCategoryListId : kSessionListId;
          break;
        case kSessionListId:
          next = back ? kClientListId : kCategoryListId;
          break;
        default:
          break;
      }
      if (next != -1) SetListFocus(next, focused_list_);
      return 1;
    }
    case VK_RETURN:
      *key = 0;
      if (processed) *processed = 1;
      return 0;
    // Moves the focus to the menu button of the current mode; without a menu window the key is
    // used up with no effect.
    case VK_ESCAPE:
      if (Forms().menu_window)
        if (const HWND button = ::GetDlgItem(Forms().menu_window, catering_mode_ ? IDC_MENU_PLANS : IDC_MENU_CLIENTS))
          ::SetFocus(button);
      return 1;
    // Plain Delete is left alone; only Ctrl+Delete removes sessions.
    case VK_DELETE:
      return ctrl ? run(IDC_CC_DELETE_SESSION) : 0;
    case 'A':
    case 'a':
      // The toggle is posted, so the selection changes after this key message is finished. The
      // result 0 lets the key travel on.
      if (!ctrl) return 0;
      if (focused_list_ == kCategoryListId)
        PostMessage(WM_USER, KM_TOGGLE_CATEGORIES, 0);
      else if (focused_list_ == kSessionListId)
        PostMessage(WM_USER, KM_TOGGLE_SESSIONS, 0);
      else if (focused_list_ == kClientListId)
        PostMessage(WM_USER, KM_TOGGLE_CLIENTS, 0);
      return 0;
    // Key-downs name the letters by their capitals; lower-case codes are F-keys here.
    case 'C':
      // Ctrl+C, Ctrl+V and Ctrl+X act on clients even while the session list has the focus;
      // sessions are copied, cut and pasted with their own buttons.
      return ctrl ? run(IDC_CC_COPY_CLIENTS) : 0;
    case 'V':
      return ctrl ? run(IDC_CC_PASTE_CLIENTS) : 0;
    case 'X':
      return ctrl ? run(IDC_CC_CUT_CLIENTS) : 0;
    case VK_F1:
      KTAufrufHilfe(m_hWnd, LintraGetHelpID());
      return 1;
    case VK_F2:
      return run(IDC_CC_CHANGE_CLIENT);
    case VK_F3:
      return run(ctrl ? IDC_CC_CLIENT_PROGRESS : IDC_CC_SEARCH_CLIENT);
    case VK_F4:
      return run(IDC_CC_NEW_CLIENT);
    case VK_F5:
      return run(IDC_CC_NEW_SESSION);
    case VK_F6:
      return run(ctrl ? IDC_CC_DELETE_CLIENT : IDC_CC_CHANGE_SESSION);
    case VK_F7:
      return run(IDC_CC_CHANGE_CATEGORY);
    case VK_F8:
      return run(IDC_CC_NEW_CATEGORY);
    case VK_F9:
      return ctrl ? run(IDC_CC_DELETE_CATEGORY) : 0;
    case VK_F12:
      return run(IDC_CC_EXPORT_CLIENT);
    default:
      return 0;
  }
}

namespace {

// The keys the in-place editor leaves to the form: on key-down the form's commands, Tab and Ctrl+A; of
// the key-ups and characters only Tab, since a character code may equal an F-key's. Enter, Esc, Delete
// and the text keys (Ctrl+C, X and V included) stay the editor's.
bool IsFormKeyInEditor(UINT key, LONG phase) {
  if (phase != 0) return key == VK_TAB;
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_TAB:
    case 'A':
    case 'a':
    case VK_F1:
    case VK_F2:
    case VK_F3:
    case VK_F4:
    case VK_F5:
    case VK_F6:
    case VK_F7:
    case VK_F8:
    case VK_F12:
      return true;
    // Form keys only together with Ctrl, as in HandleKey. Plain Delete must stay with the editor,
    // where it edits text.
    case VK_F9:
    case VK_DELETE:
      return ctrl;
    default:
      return false;
  }
}

// The key is passed as the address of a local copy, so setting it to 0 further on does not reach
// the editor; only the return value does.
int EditorKeyHook(UINT key, UINT flags, int key_up) {
  return MyTCCEditControl(&key, 1, static_cast<LONG>(flags), key_up);
}

}  // namespace

// Returns 0, leaving the key to the editor, if no form is open, the key is null or the key is not
// one of the form's.
LONG ClientManagementEditKey(UINT* key, LONG, LONG, LONG phase) {
  CCCDlg* form = OpenClientManagement();
  if (!form || !key || !IsFormKeyInEditor(*key, phase)) return 0;
  return form->HandleKey(key, static_cast<int>(phase));
}

// A null editor, or one that is not a CGridEditor, is ignored.
void CCCDlg::InstallEditKeys(CWnd* editor) {
  if (auto* grid_editor = dynamic_cast<CGridEditor*>(editor)) grid_editor->SetKeyHook(EditorKeyHook);
}

// Passes the present state on and then flips it, so repeated Ctrl+A alternates between the two
// kinds of selection. Each list keeps its own state.
void CCCDlg::ToggleSelection(CCCList* list) {
  if (!list) return;
  list->SelectCurrentOrAll(list->select_all_state_);
  list->select_all_state_ = !list->select_all_state_;
}

// The :: is needed: without it the name would find this member instead of the free function.
void CCCDlg::DrawListFrames(CDC* dc) {
  ::DrawListFrames(this, dc, {categories_.get(), clients_.get(), sessions_.get()});
}

void CCCDlg::OnPaint() {
  // Must be created even if little is drawn: it validates the window area, and without it Windows
  // would keep sending WM_PAINT.
  CPaintDC dc(this);
  DrawListFrames(&dc);
}

// FALSE lets navigation keys go on to the lists; the dialog's own key handling would otherwise
// take them first.
BOOL CCCDlg::PreTranslateMessage(MSG* message) {
  if (IsListNavigationKey(message, {categories_.get(), clients_.get(), sessions_.get()})) return FALSE;
  return CDataFormDlg::PreTranslateMessage(message);
}

// WM_USER carries the form's own commands in wparam. Unknown commands are answered with 0 and do
// not reach the base class.
LRESULT CCCDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_USER) return CDataFormDlg::WindowProc(message, wparam, lparam);
  switch (wparam) {
    case KM_DRAW_FRAMES: {
      // This drawing happens outside WM_PAINT, so it needs a client DC rather than a CPaintDC.
      CClientDC dc(this);
      DrawListFrames(&dc);
      ActivateShellForm();
      return 0;
    }
    case KM_FOCUS_LIST:
      SetListFocus(-1, -1);
      return 0;
    case KM_TOGGLE_CATEGORIES:
      ToggleSelection(categories_.get());
      return 0;
    case KM_TOGGLE_CLIENTS:
      ToggleSelection(clients_.get());
      return 0;
    case KM_TOGGLE_SESSIONS:
      ToggleSelection(sessions_.get());
      return 0;
    case KM_REFRESH:
      Refresh();
      return 0;
    default:
      return 0;
  }
}

// The focus timers fire once: the timer is stopped first, then the focus is set and the windows
// are enabled again. Only kFocusSessionsTimer names a list; the other two return to the remembered
// one.
void CCCDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    case kFocusRememberedTimer:
    case kFocusAfterCancelTimer:
    case kFocusSessionsTimer:
      KillTimer(id);
      SetListFocus(id == kFocusSessionsTimer ? kSessionListId : -1, -1);
      EnableAllWindows(1);
      return;
    default:
      CDataFormDlg::OnTimer(id);
      return;
  }
}

// The arguments are not used: the form keeps its stored place and only lays out its contents
// again.
void CCCDlg::MoveWithShellFrame(int, int, int) { Relayout(kKeepValue, kKeepValue, kKeepValue, kKeepValue); }

LONG CCCDlg::LayOut(int left, int top, int width, int height) {
  Relayout(left, top, width, height);
  return 1;
}

BOOL CCCDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  // The close button has no entry in kButtons, so it is tested for by its id.
  if (HIWORD(wparam) == BN_CLICKED && (Button(id) || id == IDC_CC_CLOSE)) {
    RunButton(id);
    return TRUE;
  }
  return CDataFormDlg::OnCommand(wparam, lparam);
}

// The one place where commands start. Keys get here without a click, so the enabled state must be
// checked again; the mode and close buttons are exempt from that.
void CCCDlg::RunButton(int id) {
  if (id != IDC_CC_PLANS && id != IDC_CC_CLIENTS && id != IDC_CC_CLOSE && !controls_.IsEnabled(id)) return;
  switch (id) {
    case IDC_CC_PLANS:
      ChangeMode(1);
      return;
    case IDC_CC_CLIENTS:
      ChangeMode(0);
      return;
    case IDC_CC_CLOSE:
      // The form must not be deleted inside its own handler: the menu closes it.
      if (::IsWindow(menu_dialog_)) ::PostMessage(menu_dialog_, WM_USER, kClientManagementTemplate, 0);
      return;
    case IDC_CC_NEW_CATEGORY:
      NewCategory();
      return;
    case IDC_CC_CHANGE_CATEGORY:
      ChangeCategory();
      return;
    case IDC_CC_DELETE_CATEGORY:
      DeleteCategoriesOfList();
      return;
    case IDC_CC_NEW_CLIENT:
      NewClient(1);
      return;
    case IDC_CC_CHANGE_CLIENT:
      RenumberClientOfList();
      return;
    case IDC_CC_DELETE_CLIENT:
      DeleteClients();
      return;
    case IDC_CC_NEW_SESSION:
      NewSession();
      return;
    case IDC_CC_CHANGE_SESSION:
      RenumberSession();
      return;
    case IDC_CC_DELETE_SESSION:
      DeleteSessions();
      return;
    case IDC_CC_EXPORT_CLIENT:
      Export();
      return;
    case kCopyClientsButton:
    case kCutClientsButton:
      // The comparison gives copy_flag directly: 1 for the copy button, 0 for the cut button.
      clipboard_->CopyOrCut(kClientListId, id == kCopyClientsButton);
      return;
    case kCopySessionsButton:
    case kCutSessionsButton:
      clipboard_->CopyOrCut(kSessionListId, id == kCopySessionsButton);
      return;
    case kPasteClientsButton:
      clipboard_->PasteClients();
      return;
    case kPasteSessionsButton:
      clipboard_->PasteSessions();
      return;
    case IDC_CC_SEARCH_CLIENT:
      Search();
      return;
    case IDC_CC_CLIENT_PROGRESS:
      ShowProgress();
      return;
    default:
      return;
  }
}

// Places everything from the window's current size. Buttons keep their size, while the lists take
// the remaining space. With a width of 1000 and a margin of 5, each half holds a list 1000 / 2 -
// 10 = 490 wide.
void CCCDlg::Relayout(LONG x, LONG y, LONG width, LONG height) {
  const CSize area = PlaceWindow(x, y, width, height);
  const int w = area.cx, h = area.cy;
  const int m = margin_;
  auto bw = [this](int id) { return static_cast<int>(controls_.Size(id).cx); };
  auto bh = [this](int id) { return static_cast<int>(controls_.Size(id).cy); };
  auto place = [this](int id, int px, int py, int pw, int ph) { controls_.Move(id, px, py, pw, ph, true); };
  auto place_button = [&](int id, int px, int py) { place(id, px, py, bw(id), bh(id)); };
  // Heights of the buttons that determine the height of their rows; the lists are shortened by
  // these amounts.
  const int h77 = bh(IDC_CC_CHANGE_CATEGORY), h18 = bh(IDC_CC_CHANGE_CLIENT), h72 = bh(IDC_CC_CLIENTS),
            h74 = bh(IDC_CC_CHANGE_SESSION);
  const int list_width = w / 2 - 2 * m;
  // The form may be laid out before its lists are made; the buttons are still placed then.
  if (categories_ && categories_->GetSafeHwnd()) {
    categories_->MoveWindow(m, m, list_width, h / 4);
    // Ends at h - 2 * m - h18, one margin above the bottom button row. The session list likewise
    // ends one margin above its own row.
    clients_->MoveWindow(m, h / 4 + h77 + 3 * m, list_width, h - 5 * m - h / 4 - h77 - h18);
    sessions_->MoveWindow(w / 2 + m, h72 + 2 * m, list_width, h - 4 * m - h74 - h72);
  }
  const int right = m + list_width;
  // Category row.
  const int row_y = h / 4 + 2 * m;
  // Right-aligned rows are built from right to left: x_at moves by a margin plus the next button's
  // width before that button is placed.
  int x_at = right - bw(IDC_CC_DELETE_CATEGORY);
  place_button(IDC_CC_DELETE_CATEGORY, x_at, row_y);
  x_at -= m + bw(IDC_CC_NEW_CATEGORY);
  place_button(IDC_CC_NEW_CATEGORY, x_at, row_y);
  x_at -= m + bw(IDC_CC_CHANGE_CATEGORY);
  place_button(IDC_CC_CHANGE_CATEGORY, x_at, row_y);
  const int static_height = 14;
  place(IDC_CC_TYPE_COUNT, m, row_y, 120, static_height);
  place(IDC_CC_CATEGORY_COUNT, m, row_y + h77 - static_height, 120, static_height);
  // Bottom row of the clients.
  const int bottom_y = h - m - h18;
  x_at = m;
  for (const int id : {IDC_CC_CUT_CLIENTS, IDC_CC_COPY_CLIENTS, IDC_CC_PASTE_CLIENTS}) {
    // Lower buttons are lined up with the bottom edge of the row, not with its top.
    place_button(id, x_at, bottom_y + h18 - bh(id));
    x_at += bw(id) + m;
  }
  x_at = right + 2 - bw(IDC_CC_DELETE_CLIENT);
  place_button(IDC_CC_DELETE_CLIENT, x_at, bottom_y);
  x_at -= m + bw(IDC_CC_NEW_CLIENT);
  place_button(IDC_CC_NEW_CLIENT, x_at, bottom_y);
  x_at -= m + bw(IDC_CC_CHANGE_CLIENT);
  place_button(IDC_CC_CHANGE_CLIENT, x_at, bottom_y);
  // Top right.
  const int frame_width = ::GetSystemMetrics(SM_CXDLGFRAME);
  x_at = w - m - frame_width - bw(IDC_CC_EXPORT_CLIENT);
  place_button(IDC_CC_EXPORT_CLIENT, x_at, m);
  x_at -= m + bw(IDC_CC_SEARCH_CLIENT);
  place_button(IDC_CC_SEARCH_CLIENT, x_at, m);
  x_at -= m + bw(IDC_CC_CLIENT_PROGRESS);
  place_button(IDC_CC_CLIENT_PROGRESS, x_at, m);
  const int square = bh(IDC_CC_PLANS);
  x_at -= m + square;
  place(IDC_CC_CLOSE, x_at, m, square, square);
  place(IDC_CC_SESSION_COUNT, w / 2 + m, m + bh(IDC_CC_EXPORT_CLIENT) - static_height, 120, static_height);
  place_button(IDC_CC_CLIENTS, w / 2 + m, m);
  place_button(IDC_CC_PLANS, w / 2 + m + bw(IDC_CC_CLIENTS) + m, m);
  // Session row.
  const int session_y = h - m - h74;
  x_at = w - m - frame_width - bw(IDC_CC_DELETE_SESSION);
  place_button(IDC_CC_DELETE_SESSION, x_at, session_y);
  for (const int id :
       {IDC_CC_NEW_SESSION, IDC_CC_CHANGE_SESSION, IDC_CC_PASTE_SESSIONS, IDC_CC_COPY_SESSIONS, IDC_CC_CUT_SESSIONS}) {
    x_at -= m + bw(id);
    place_button(id, x_at, session_y + h74 - bh(id));
  }
  // Must follow the moves above, since the column widths are computed from the lists' new width.
  SetSessionWidths();
  Invalidate(TRUE);
  UpdateWindow();
}

void CCCDlg::OpenClientData(const CFK& key) { OpenClientDataForKey(key, shell_frame_, shell_view_, menu_dialog_); }

namespace {

// The unique_ptr destroys the form if its window cannot be created. On success ownership passes to
// the caller.
CFormDlg* MakeClientManagement(const FormPlace& place) {
  auto form = std::make_unique<CCCDlg>(CWnd::FromHandle(place.parent), place.mode, place.left, place.top, place.width,
                                       place.height, place.view, place.menu, CWnd::FromHandle(place.frame));
  if (!form->CreateForm()) return nullptr;
  return form.release();
}

// A null form or one of another class is ignored.
void SwitchClientManagement(CFormDlg* form, LONG mode) {
  if (auto* management = dynamic_cast<CCCDlg*>(form)) management->SwitchMode(mode);
}

// Takes the key from the client list's current row before storing, because current_key_ may differ
// from it. Without a client list window nothing is stored.
void StoreClientManagementKey(CFormDlg* form) {
  auto* management = dynamic_cast<CCCDlg*>(form);
  if (!management || !management->Clients() || !management->Clients()->GetSafeHwnd()) return;
  management->current_key_ = management->Clients()->GetCurrentKey();
  management->StoreKeys();
}

}  // namespace

// Ties two menu buttons to the same form. Their values 0 and 1 agree with how the constructor and
// SwitchMode read a mode: 0 for clients, anything else for plans.
void InstallClientManagementForm() {
  FormDescriptor descriptor;
  descriptor.slot = FormSlot::kClientManagement;
  descriptor.menu_buttons = {{IDC_MENU_CLIENTS, 0}, {IDC_MENU_PLANS, 1}};
  descriptor.kind.make = MakeClientManagement;
  descriptor.kind.switch_mode = SwitchClientManagement;
  descriptor.kind.store_current_key = StoreClientManagementKey;
  InstallForm(descriptor);
}
