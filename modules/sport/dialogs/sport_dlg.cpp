/*
 * Runs the dialog that shows a person's sport activities beside the sports they can be made from.
 * The sports own the activities and the list items only point at them, so adding, editing and
 * removing act on the objects in m_sports at once, before OK is pressed. A change is followed by
 * new totals for the period and, except after a removal, by the day rule, which also guards OK.
 * Both lists need the person before they draw, because the item texts are made for that person.
 */
#include "modules/sport/dialogs/sport_dlg.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/ddx.h"
#include "gui_controls/up_down.h"
#include "modules/sport/dialogs/sport_parameter_dlg.h"
#include "modules/sport/sport_dialog_rules.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr COLORREF kSelectedBack = RGB(0, 0, 128);
constexpr COLORREF kSelectedText = RGB(255, 255, 255);
constexpr COLORREF kOddBack = RGB(0, 255, 0);
// Pixels from the top of an item to its second line of text, which leaves 17 of the 33 pixels for
// that line.
constexpr int kSecondLine = 16;
constexpr LONG kHelpTopic = 130;

const CSportListItem* ItemOf(const DRAWITEMSTRUCT& draw) {
  return reinterpret_cast<const CSportListItem*>(draw.itemData);
}

std::vector<int> Selected(const CListBox& list) {
  // GetSelCount gives LB_ERR, which is -1, for a list without multiple selection; max turns that
  // into an empty result instead of a huge size.
  std::vector<int> items(static_cast<size_t>(std::max(list.GetSelCount(), 0)));
  if (!items.empty()) list.GetSelItems(static_cast<int>(items.size()), items.data());
  return items;
}

}  // namespace

void CSportListBox::MeasureItem(LPMEASUREITEMSTRUCT measure) { measure->itemHeight = kSportItemHeight; }

void CSportListBox::DrawItem(LPDRAWITEMSTRUCT draw) {
  const CSportListItem* item = ItemOf(*draw);
  // Windows sends -1 to have the focus of an empty list drawn, and an item's data is not yet set
  // between its insertion and SetItemDataPtr.
  if (draw->itemID == static_cast<UINT>(-1) || !item) return;
  CDC* dc = CDC::FromHandle(draw->hDC);
  const CRect rect(draw->rcItem);
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  const int index = static_cast<int>(draw->itemID);
  const COLORREF back = selected             ? kSelectedBack
                        : GreenRow(index)    ? kOddBack
                                             : ::GetSysColor(COLOR_WINDOW);
  const COLORREF text = selected ? kSelectedText : ::GetSysColor(COLOR_WINDOWTEXT);
  dc->FillSolidRect(&rect, back);
  if (IconHandle* icon = item->GetIcon()) dc->DrawIcon(rect.left, rect.top, icon);
  const CString shown = item->GetDisplayText(person_);
  // A tab splits the display text into the two lines; without one the whole text goes on the
  // first.
  const int tab = shown.Find('\t');
  const CString first = tab < 0 ? shown : shown.Left(tab);
  const CString second = tab < 0 ? CString() : shown.Mid(tab + 1);
  const COLORREF old_back = dc->SetBkColor(back);
  const COLORREF old_text = dc->SetTextColor(text);
  const int old_mode = dc->SetBkMode(OPAQUE);
  dc->TextOut(rect.left + kSportItemHeight, rect.top, first);
  if (!second.IsEmpty()) dc->TextOut(rect.left + kSportItemHeight, rect.top + kSecondLine, second);
  dc->SetBkMode(old_mode);
  dc->SetTextColor(old_text);
  dc->SetBkColor(old_back);
  if (draw->itemState & ODS_FOCUS) dc->DrawFocusRect(&rect);
}

CSportDialog::CSportDialog(CWnd* parent, const CKDPersonInfo* person)
    : CDialog(kTemplate, parent), person_(person) {}

void CSportDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kActivities, activities_);
  DDX_Control(dx, kSports, sports_);
}

BOOL CSportDialog::OnInitDialog() {
  // The person is set ahead of the base call, which attaches the lists to their controls through
  // DoDataExchange, so that it is there for the first drawing.
  activities_.SetPerson(person_);
  sports_.SetPerson(person_);
  CDialog::OnInitDialog();
  KAPushPARADOXWnd(m_hWnd);
  pushed_ = true;
  // Lists that keep their texts for type-ahead are not asked for their height again: it is set here.
  activities_.SetItemHeight(0, kSportItemHeight);
  sports_.SetItemHeight(0, kSportItemHeight);
  SetWindowText(T(2700000));
  const struct {
    int id;
    LONG text;
  } texts[] = {{kPerLabel, 2700001},      {kSportsLabel, 2700002},    {kParameters, 2700003}, {kOff, 2700004},
               {kOn, 2700005},            {IDCANCEL, 2700006},        {kHelp, 2700007},       {kDurationLabel, 2701000},
               {kSurchargeLabel, 2701001}, {kTotalLabel, 2701002},    {kDailyLabel, 2701003}};
  for (const auto& text : texts) controls_.SetText(text.id, T(text.text));
  // Has to come before ShowTotals, which divides by the period.
  m_period = std::clamp(m_period, kMinPeriod, kMaxPeriod);
  ShowPeriod();
  ShowTotals();
  for (CSport* sport : m_sports)
    for (const auto& activity : sport->m_activities) InsertActivity(*activity);
  for (CSport* sport : m_sports) {
    // In a sorted list the new item need not be the last, so its data goes to the index AddString
    // returns.
    const int index = sports_.AddString(sport->GetDisplayText(person_));
    sports_.SetItemDataPtr(index, static_cast<CSportListItem*>(sport));
  }
  EnableButtons();
  return TRUE;
}

void CSportDialog::OnDestroy() {
  CDialog::OnDestroy();
  // The flag pairs this pop with the push in OnInitDialog: none without a push, and no second one.
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
}

void CSportDialog::ShowPeriod() {
  CString number;
  number.Format("%d", m_period);
  controls_.SetText(kPeriodEdit, number);
  controls_.SetText(kPeriodLabel, T(m_period == 1 ? 2700008 : 2700009));
}

void CSportDialog::ShowTotals() {
  const LONG minutes = TotalDuration(m_sports);
  const double joules = TotalEnergy(m_sports, person_);
  controls_.SetText(kTotalDuration, DurationText(minutes));
  // Whole minutes, the rest dropped: 100 minutes over 7 days show as 14. The energy below is
  // divided as a double.
  controls_.SetText(kDailyDuration, DurationText(minutes / m_period));
  controls_.SetText(kTotalEnergy, EnergyText(joules));
  controls_.SetText(kDailyEnergy, EnergyText(joules / m_period));
}

void CSportDialog::EnableButtons() {
  const bool activity = activities_.GetSelCount() > 0;
  controls_.Enable(kParameters, activity);
  controls_.Enable(kOff, activity);
  controls_.Enable(kOn, sports_.GetSelCount() > 0);
}

bool CSportDialog::DayRuleBroken() {
  if (!BreaksDayRule(TotalDuration(m_sports), m_period)) return false;
  win::ShowMessageBox(m_hWnd, T(2700050), T(9000000), MB_ICONERROR);
  return true;
}

// Keeps the list in the byte order of the display texts: the item goes before the first greater
// text and so behind equal ones. With "A" and "C" listed, "B" stops at index 1; when no text is
// greater, -1 appends it.
void CSportDialog::InsertActivity(CSportActivity& activity) {
  const CString text = activity.GetDisplayText(person_);
  int at = 0;
  const int count = activities_.GetCount();
  for (; at < count; ++at) {
    const auto* other = static_cast<const CSportListItem*>(activities_.GetItemDataPtr(at));
    if (other && std::strcmp(other->GetDisplayText(person_).c_str(), text.c_str()) > 0) break;
  }
  const int index = activities_.InsertString(at < count ? at : -1, text);
  activities_.SetItemDataPtr(index, static_cast<CSportListItem*>(&activity));
}

int CSportDialog::EditActivity(CSportActivity& activity) {
  CString period;
  period.Format("%d %s", m_period, T(m_period == 1 ? 2700008 : 2700009));
  // The parameter dialog works on a copy of the values, so after a cancel the activity is as it
  // was; after OK the three values that can change are copied back.
  CSportParameterDialog dialog(this, person_, activity, period);
  if (dialog.DoModal() != IDOK) return 0;
  activity.m_variant = dialog.m_result.m_variant;
  activity.m_minutes = dialog.m_result.m_minutes;
  activity.m_speed = dialog.m_result.m_speed;
  return 1;
}

void CSportDialog::AddActivities() {
  bool kept = false;
  for (const int index : Selected(sports_)) {
    // The data was stored as a CSportListItem pointer, so the void pointer must go back to that
    // type before the cast down to CSport.
    auto* sport = static_cast<CSport*>(static_cast<CSportListItem*>(sports_.GetItemDataPtr(index)));
    if (!sport) continue;
    // The activity has to exist in its sport before it can be edited, so it is made with 0 minutes
    // first and enters the list only after OK.
    CSportActivity& activity = sport->AddActivity(0, 0, sport->m_hasSpeed ? sport->m_default : 0);
    if (EditActivity(activity)) {
      InsertActivity(activity);
      kept = true;
    } else {
      // A cancelled new activity goes again.
      auto& own = sport->m_activities;
      own.erase(std::find_if(own.begin(), own.end(), [&](const auto& held) { return held.get() == &activity; }));
    }
  }
  if (!kept) return;
  ShowTotals();
  // Only a message here: the new activities stay, and OnOK refuses to close until the rule holds.
  DayRuleBroken();
  EnableButtons();
}

void CSportDialog::RemoveActivities() {
  std::vector<int> chosen = Selected(activities_);
  // Runs from the last chosen item to the first, because a deletion moves up the items behind it:
  // with 1 and 3 chosen, deleting 3 first leaves 1 valid.
  for (auto at = chosen.rbegin(); at != chosen.rend(); ++at) {
    auto* activity = static_cast<CSportActivity*>(static_cast<CSportListItem*>(activities_.GetItemDataPtr(*at)));
    // The item goes before the activity is erased below, so that the list does not keep a pointer
    // to a destroyed object.
    activities_.DeleteString(static_cast<UINT>(*at));
    if (!activity) continue;
    auto& own = activity->m_sport->m_activities;
    const auto held = std::find_if(own.begin(), own.end(), [&](const auto& item) { return item.get() == activity; });
    if (held != own.end()) own.erase(held);
  }
  ShowTotals();
  EnableButtons();
}

void CSportDialog::EditSelected() {
  bool changed = false;
  for (const int index : Selected(activities_)) {
    auto* activity = static_cast<CSportActivity*>(static_cast<CSportListItem*>(activities_.GetItemDataPtr(index)));
    if (activity && EditActivity(*activity)) changed = true;
  }
  if (!changed) return;
  ShowTotals();
  DayRuleBroken();
  // DrawItem asks each activity for its text anew, so a repaint is enough to show the edited
  // values.
  activities_.Invalidate();
}

void CSportDialog::StepPeriod(int delta) {
  // While the rule is already broken a negative step is refused with the message. A step that
  // itself breaks the rule is kept and reported by the check at the end.
  if (delta < 0 && DayRuleBroken()) return;
  m_period = ::StepPeriod(m_period, delta);
  ShowPeriod();
  ShowTotals();
  DayRuleBroken();
}

BOOL CSportDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  if ((id == kOn && code == BN_CLICKED) || (id == kSports && code == LBN_DBLCLK)) {
    AddActivities();
    return TRUE;
  }
  if ((id == kOff && code == BN_CLICKED) || (id == kActivities && code == LBN_DBLCLK)) {
    RemoveActivities();
    return TRUE;
  }
  if (id == kParameters && code == BN_CLICKED) {
    EditSelected();
    return TRUE;
  }
  if (id == kHelp && code == BN_CLICKED) {
    KTAufrufHilfe(m_hWnd, kHelpTopic);
    return TRUE;
  }
  if ((id == kActivities || id == kSports) && code == LBN_SELCHANGE) {
    EnableButtons();
    return TRUE;
  }
  return CDialog::OnCommand(wparam, lparam);
}

BOOL CSportDialog::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMUPDOWN*>(lparam);
  // Other notifications carry other structures, so just the common header is read until the code
  // is known. The result of 1 set below stops the spin from moving its own position, as m_period
  // holds the value.
  if (!change || change->hdr.code != UDN_DELTAPOS || change->hdr.idFrom != static_cast<UINT_PTR>(kPeriodSpin))
    return CDialog::OnNotify(wparam, lparam, result);
  StepPeriod(change->iDelta);
  *result = 1;
  return TRUE;
}

void CSportDialog::OnOK() {
  if (DayRuleBroken()) return;
  EndDialog(IDOK);
}
