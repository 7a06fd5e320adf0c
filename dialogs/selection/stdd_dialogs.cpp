/*
 * Runs two modal dialogs over the standard plans and turns chosen list lines back into foodstuff
 * keys. Lines are plain text, the key first and then tab-separated fields, and OK parses the key
 * out of that text, so line format and parsing must change together. The plan choice travels
 * through Statics().StddChoiceKey: the constructor puts the preselection there, OnInitDialog reads
 * and blanks it, OnOK stores the choice and ChooseStandardPlan picks it up. The foods dialog loads
 * one plan, asks for another while that fails, and answers through a static text, the caller's
 * positions or a static key array.
 */
#include "selection/stdd_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "brunok/selection_lists.h"
#include "common/arrays/growable_arrays.h"
#include "common/numbers/quantity.h"
#include "frame/library.h"
#include "framework/cstring.h"
#include "gui/gdi.h"
#include "gui/system_metrics.h"
#include "selection/insert_by_key_dialog.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr LONG kHelpFileId = 11200000;
constexpr LONG kChoiceHelp = 107;
constexpr LONG kFoodsHelp = 104;

CString HelpFile() {
  char path[260] = {};
  KTGetTrueTableName(kHelpFileId, path);
  return path;
}

void CentreOn(CWnd* dialog, CWnd* parent) {
  CRect window;
  dialog->GetWindowRect(&window);
  CRect around;
  // Half the spare room goes to each side: a dialog 400 wide over a parent from 100 to 900 starts
  // at 100 + (800 - 400) / 2 = 300.
  if (parent && parent->m_hWnd)
    parent->GetWindowRect(&around);
  else
    around = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  dialog->MoveWindow(around.left + (around.Width() - window.Width()) / 2,
                     around.top + (around.Height() - window.Height()) / 2, window.Width(), window.Height(), FALSE);
}

// Up to max parts of the text between blanks.
std::vector<std::string> Parts(const std::string& text, std::size_t max) {
  std::vector<std::string> parts;
  std::string current;
  // The added blank closes the last part. Runs of blanks make no empty parts, and one part too
  // many gives an empty result instead of a cut one: with max 3, "S 00 A1" gives three parts, "S
  // 00 A1 X" none.
  for (const char c : text + ' ') {
    if (c != ' ') {
      current += c;
    } else if (!current.empty()) {
      if (parts.size() == max) return {};
      parts.push_back(current);
      current.clear();
    }
  }
  return parts;
}

// A count other than one or three, so also the empty answer for too many parts, leaves the blank
// key. Reading parts[0][0] relies on Parts storing no empty part.
CFK KeyOfParts(const std::vector<std::string>& parts) {
  CFK key = BlankFoodKey();
  if (parts.size() == 1) {
    key.SetFromText(parts[0].c_str(), 'b');
  } else if (parts.size() == 3) {
    key.SetParts(parts[0][0], parts[1].c_str(), parts[2].c_str(), "    ");
  }
  return key;
}

// The text of a line up to its first tab, and between its first and second tab.
std::string Field(const CString& line, int index) {
  std::string text = line.str();
  for (int i = 0; i < index; ++i) {
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos) return "";
    text = text.substr(tab + 1);
  }
  return text.substr(0, text.find('\t'));
}

CString LineText(CListBox& list, int index) {
  CString text;
  list.GetText(index, text);
  return text;
}

// The ident of a standard plan key: the text after the last blank for the types g and S.
CString PlanIdent(const CFK& key) {
  const char type = key.GetTypeChar();
  if (type != 'g' && type != 'S') return CString();
  return key.GetNameSuffix();
}

void FreeKeys(CPointerArray& keys) {
  for (int i = 0; i < keys.GetCount(); ++i) delete static_cast<CFK*>(keys.GetAt(i));
  keys.RemoveAll();
}

}  // namespace

CFK KeyOfLine(const CString& line) { return KeyOfParts(Parts(line.Left(12).str(), 3)); }

// ---- the standard plan choice ----

CStddWahl::CStddWahl(const char* type, const char* provider, const char* preselected, CWnd* parent)
    : CDialog(static_cast<UINT>(kStddChoiceTemplate), parent), parent_(parent), help_file_(HelpFile()) {
  // Form 2 keys are put together from type, provider and ident, form 1 keys from a single text
  // under type g; OnOK reads the chosen line accordingly.
  form_ = KTTestIfNewFK(type, provider) ? 2 : 1;
  CFK& chosen = Statics().StddChoiceKey;
  chosen = BlankFoodKey();
  if (!preselected) return;
  if (form_ == 2) {
    if (type[0] != 'S')
      win::ShowMessageBox(0, "Fehler", (CString("CStddWahl::CStddWahl falscher Type ") + type).c_str(), MB_OK);
    chosen.SetParts(type[0], provider, preselected, "    ");
  } else {
    chosen.SetFromText(preselected, 'g');
  }
}

BOOL CStddWahl::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText("Standardprotokolle");
  SetDlgItemText(1103, "Protokoll");
  SetDlgItemText(IDOK, "Ok");
  SetDlgItemText(IDCANCEL, "Abbruch");
  SetDlgItemText(kStddHelpButton, "Hilfe");
  list_.SubclassDlgItem(kStddChoiceList, this);
  list_.ResetContent();
  int stops[] = {55, 200};
  list_.SetTabStops(2, stops);
  CPointerArray* plans = nullptr;
  if (!KLGetStddList(&plans) || !plans) {
    // The choice never shows: the box stands over the window that asked for it.
    win::ShowMessageBox(parent_ && parent_->m_hWnd ? parent_->m_hWnd : m_hWnd,
                        "Es sind keine Standardpl\xE4ne vorhanden.", "Hinweis", MB_OK);
    EndDialog(IDCANCEL);
    return FALSE;
  }
  const CString wanted = Statics().StddChoiceKey.GetDisplayText();
  int selected = -1;
  for (int i = 0; i < plans->GetCount(); ++i) {
    const auto* plan = static_cast<const StddListEntry*>(plans->GetAt(i));
    const CString shown = plan->Key.GetDisplayText();
    list_.AddString((shown + "\t" + plan->Text).c_str());
    if (selected < 0 && shown.CompareNoCase(wanted.c_str()) == 0) selected = i;
  }
  if (list_.GetCount() > 0) list_.SetCurSel(selected >= 0 ? selected : 0);
  KLDelStddList(plans);
  // Blanked once the wanted text has been taken, so that an OK without a selected line does not
  // hand the preselection back as if it had been chosen.
  Statics().StddChoiceKey = BlankFoodKey();
  KTSetDlgHwndForPlan(m_hWnd);
  list_.SetFocus();
  return FALSE;
}

void CStddWahl::OnOK() {
  const int line = list_.GetCurSel();
  if (line >= 0) {
    const std::string text = Field(LineText(list_, line), 0);
    CFK key;
    // KeyOfLine would give a lone part type b, while a plan needs type g, so that case is built
    // here. Form 1 takes at most eight characters of the key field.
    if (form_ == 1) {
      key.SetFromText(text.substr(0, 8).c_str(), 'g');
    } else {
      const std::vector<std::string> parts = Parts(text, 3);
      key = parts.size() == 1 ? CFK(parts[0].c_str(), 'g') : KeyOfParts(parts);
    }
    Statics().StddChoiceKey = key;
  }
  EndDialog(IDOK);
}

BOOL CStddWahl::OnCommand(WPARAM wparam, LPARAM lparam) {
  if (LOWORD(wparam) == kStddHelpButton) {
    if (!help_file_.IsEmpty()) KTAufrufHilfe(m_hWnd, kChoiceHelp);
    return TRUE;
  }
  return CDialog::OnCommand(wparam, lparam);
}

void CStddWahl::OnDestroy() {
  CDialog::OnDestroy();
  Statics().ActiveDialogWnd = 0;
}

const char* ChooseStandardPlan(const char* type, char* provider, const char* preselected, HWND parent) {
  LibraryStatics& statics = Statics();
  CStddWahl dialog(type ? type : "", provider ? provider : "", preselected, CWnd::FromHandle(parent));
  if (dialog.DoModal() != IDOK) return statics.EmptyText;
  const CFK& chosen = statics.StddChoiceKey;
  // The provider goes back only when the caller's pair is of the new form. Two characters and the
  // closing zero are written, so the buffer must hold three bytes.
  if (type && provider && KTTestIfNewFK(type, provider)) {
    const CString chosen_provider = chosen.GetProvider();
    std::strncpy(provider, chosen_provider.c_str(), 2);
    provider[2] = '\0';
  }
  if (chosen.GetTypeChar() != 'g' && chosen.GetTypeChar() != 'S') return statics.EmptyText;
  // The answer points into the raw text of the static key, not into a copy, so it must be used or
  // copied before another choice overwrites that key. A raw text ending in " PLAN1" gives "PLAN1";
  // one without a blank, such as "gPLAN1", loses just its type letter.
  const char* blank = std::strrchr(chosen.RawText(), ' ');
  return blank ? blank + 1 : chosen.RawText() + 1;
}

// ---- the foods of a standard plan ----

StddPlanFoodsDialog::StddPlanFoodsDialog(const CFK* plan_key, CFK* caller_key, int multiple, CWnd* parent,
                                         SavenoKeyListCallback list_callback, SavenoPositionCallback position_callback,
                                         LPARAM user, CPointerArray* positions)
    : CDialog(static_cast<UINT>(kStddFoodsTemplate), parent),
      plan_key_(plan_key ? *plan_key : BlankFoodKey()),
      caller_key_(caller_key),
      multiple_(multiple),
      parent_(parent),
      list_callback_(list_callback),
      position_callback_(position_callback),
      user_(user),
      positions_(positions),
      help_file_(HelpFile()) {}

StddPlanFoodsDialog::~StddPlanFoodsDialog() = default;

int StddPlanFoodsDialog::OnCreate() {
  const int result = CDialog::OnCreate();
  CentreOn(this, parent_);
  Statics().ActiveDialogWnd = m_hWnd;
  return result;
}

// The lines own their FoodListEntry copies through the item data, so this must run before the list
// is emptied or destroyed. Setting each pointer to null keeps a second call from deleting twice,
// and the handle test covers a dialog whose list was not attached yet.
void StddPlanFoodsDialog::FreeItemData() {
  if (!list_.m_hWnd) return;
  for (int i = 0; i < list_.GetCount(); ++i) {
    delete static_cast<FoodListEntry*>(list_.GetItemDataPtr(i));
    list_.SetItemDataPtr(i, nullptr);
  }
}

// Loads plan_key_ into the list. On failure it returns before touching the old lines, which
// ChooseAnotherPlan relies on to keep the previous plan on screen. A key whose display text is
// blank fails without a message.
bool StddPlanFoodsDialog::Fill() {
  CPointerArray* positions = nullptr;
  if (!KLGetLMStddList(&plan_key_, &positions) || !positions) {
    CString shown = plan_key_.GetDisplayText();
    shown.Trim(" \t\r\n");
    if (!shown.IsEmpty())
      win::ShowMessageBox(m_hWnd,
                          (CString("Das Standardprotokoll \"") + shown +
                           "\" ist leer oder nicht vorhanden.\nW\xE4hlen Sie bitte einen anderen.")
                              .c_str(),
                          "Hinweis", MB_OK);
    return false;
  }
  FreeItemData();
  list_.ResetContent();
  for (int i = 0; i < positions->GetCount(); ++i) {
    const auto* position = static_cast<const StddListEntry*>(positions->GetAt(i));
    CString line = position->Key.GetDisplayText() + "\t" + position->Text;
    FoodListEntry* copy = nullptr;
    if (position->Portion) {
      CQuantity amount('.', 3, 1);
      amount.SetUnit("g");
      amount.m_value = position->Portion->Grams;
      char formatted[41] = {};
      amount.Format(formatted, sizeof formatted);
      line += CString("\t") + position->Portion->UnitSingular + "\t" + formatted;
      // Copied because the library's positions are released at the end of Fill, while the line
      // needs its portion until OK. A position without one carries null.
      copy = new FoodListEntry;
      copy->CopyFrom(*position->Portion);
    }
    const int index = list_.AddString(line.c_str());
    if (index >= 0)
      list_.SetItemDataPtr(index, copy);
    else
      delete copy;
  }
  if (list_.GetCount() > 0) {
    SetDefID(IDOK);
    if (multiple_)
      list_.SetSel(0, TRUE);
    else
      list_.SetCurSel(0);
  }
  SetWindowText((CString("Standardprotokoll ") + " [" + plan_key_.GetDisplayText() + "]").c_str());
  KLDelStddList(positions);
  return true;
}

// False means that no plan was chosen; true says only that the choice was answered, not that the
// list changed. Choosing the current plan again reloads nothing, and a plan that does not fill
// puts the old key back, so plan_key_ and the lines stay in step. The caller's key follows only
// after a successful fill.
bool StddPlanFoodsDialog::ChooseAnotherPlan() {
  const char type[2] = {plan_key_.GetTypeChar(), '\0'};
  char provider[3] = {};
  const CString key_provider = plan_key_.GetProvider();
  std::strncpy(provider, key_provider.c_str(), 2);
  const CString ident = PlanIdent(plan_key_);
  const CString answer = SavenoStddPlanWahl(type, provider, ident.c_str(), m_hWnd);
  if (answer.IsEmpty()) return false;
  CFK candidate;
  if (KTTestIfNewFK(type, provider))
    candidate.SetParts(type[0], provider, answer.c_str(), "    ");
  else
    candidate.SetFromText(answer.c_str(), 'g');
  if (candidate != plan_key_) {
    const CFK previous = plan_key_;
    plan_key_ = candidate;
    if (Fill()) {
      if (caller_key_) *caller_key_ = plan_key_;
    } else {
      plan_key_ = previous;
    }
  }
  return true;
}

BOOL StddPlanFoodsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(1105, "BLS");
  SetDlgItemText(1106, "Bezeichnung laut BLS");
  CRect heading;
  ::GetWindowRect(::GetDlgItem(m_hWnd, 1106), &heading);
  ScreenToClient(&heading);
  ::MoveWindow(::GetDlgItem(m_hWnd, 1106), heading.left + 28, heading.top, heading.Width(), heading.Height(), TRUE);
  SetDlgItemText(IDOK, "Ok");
  SetDlgItemText(IDCANCEL, "Abbruch");
  SetDlgItemText(kStddHelpButton, "Hilfe");
  SetDlgItemText(kStddAllButton, "Alle");
  SetDlgItemText(kStddNoneButton, "Keine");
  SetDlgItemText(kStddOtherPlanButton, "Standardprotokoll...");
  const int shown = multiple_ ? kStddMultiList : kStddSingleList;
  const int hidden = multiple_ ? kStddSingleList : kStddMultiList;
  ::ShowWindow(::GetDlgItem(m_hWnd, hidden), SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, kStddAllButton), multiple_ ? SW_SHOW : SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, kStddNoneButton), multiple_ ? SW_SHOW : SW_HIDE);
  list_.SubclassDlgItem(static_cast<UINT>(shown), this);
  int stops[] = {55, 200, 255};
  list_.SetTabStops(3, stops);
  // An empty or missing plan leads to the plan choice until one fills the list or none is chosen.
  for (bool filled = Fill(); !filled;) {
    // ChooseAnotherPlan restores the key when the new plan does not fill, so a changed key means a
    // filled list. Picking the same empty plan again leaves the key equal, and the choice comes up
    // once more.
    const CFK before = plan_key_;
    if (!ChooseAnotherPlan()) {
      EndDialog(IDCANCEL);
      return FALSE;
    }
    filled = plan_key_ != before;
  }
  list_.SetFocus();
  KTSetDlgHwndForPlan(m_hWnd);
  return FALSE;
}

std::vector<int> StddPlanFoodsDialog::SelectedLines() {
  std::vector<int> lines;
  if (multiple_) {
    const int count = list_.GetSelCount();
    if (count > 0) {
      lines.resize(static_cast<std::size_t>(count));
      list_.GetSelItems(count, lines.data());
    }
    std::sort(lines.begin(), lines.end());
  } else if (list_.GetCurSel() >= 0) {
    lines.push_back(list_.GetCurSel());
  }
  return lines;
}

// Single selection answers in StddFoodResult and calls no callback. With multiple selection a
// position callback takes precedence over a list callback, and without either the keys still land
// in StddMultiSelection.
void StddPlanFoodsDialog::OnOK() {
  LibraryStatics& statics = Statics();
  const std::vector<int> lines = SelectedLines();
  if (!multiple_) {
    // The code of the line's key: a new-form line begins with its type and provider.
    const CString code = lines.empty() ? CString() : KeyOfLine(LineText(list_, lines[0])).GetKeyTail();
    // At most seven characters are kept, with the zero behind the last one: a code of 5 ends at
    // index 5, one of 9 at index 7. Without a selected line the text becomes empty.
    std::strncpy(statics.StddFoodResult, code.c_str(), 7);
    statics.StddFoodResult[std::min(code.GetLength(), 7)] = '\0';
  } else if (position_callback_) {
    if (positions_) {
      // The former entries are deleted together with their foods, so whatever the caller leaves in
      // this array must have been allocated with new.
      for (int i = 0; i < positions_->GetCount(); ++i) {
        auto* entry = static_cast<StddPositionEntry*>(positions_->GetAt(i));
        if (!entry) continue;
        delete entry->Food;
        delete entry;
      }
      positions_->RemoveAll();
      for (const int line : lines) {
        const CString text = LineText(list_, line);
        auto* entry = new StddPositionEntry;
        entry->Key = KeyOfLine(text);
        entry->Number = -1;
        std::strncpy(entry->Name, Field(text, 1).c_str(), sizeof entry->Name - 1);
        if (const auto* food = static_cast<const FoodListEntry*>(list_.GetItemDataPtr(line))) {
          entry->Food = new FoodListEntry;
          entry->Food->CopyFrom(*food);
        }
        positions_->Add(entry);
      }
    }
    position_callback_(positions_, user_);
  } else {
    CPointerArray& selection = statics.StddMultiSelection;
    // The keys of the previous OK live until here, so a receiver that keeps pointers from the
    // callback must copy the keys instead.
    FreeKeys(selection);
    for (const int line : lines) selection.Add(new CFK(KeyOfLine(LineText(list_, line))));
    if (list_callback_) list_callback_(&selection, user_);
  }
  EndDialog(IDOK);
}

BOOL StddPlanFoodsDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  if ((id == kStddSingleList || id == kStddMultiList) && HIWORD(wparam) == LBN_DBLCLK) {
    // A double click first calls the list callback with null and then runs the normal OK. With
    // multiple selection and no position callback the receiver is therefore called twice, and null
    // tells the first call from the second.
    if (list_callback_) list_callback_(nullptr, user_);
    OnOK();
    return TRUE;
  }
  switch (id) {
    case kStddHelpButton:
      if (!help_file_.IsEmpty()) KTAufrufHilfe(m_hWnd, kFoodsHelp);
      return TRUE;
    case kStddAllButton:
      if (list_.GetCount() > 0) list_.SetSel(-1, TRUE);
      return TRUE;
    case kStddNoneButton:
      if (list_.GetCount() > 0) list_.SetSel(-1, FALSE);
      return TRUE;
    case kStddOtherPlanButton:
      ChooseAnotherPlan();
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}

void StddPlanFoodsDialog::OnDestroy() {
  // Comes first because the item data is reached through the list window, which still exists at
  // this point.
  FreeItemData();
  CDialog::OnDestroy();
  Statics().ActiveDialogWnd = 0;
}

void FoodListEntry::CopyFrom(const StddPosPortion& source) { *static_cast<StddPosPortion*>(this) = source; }
