/*
 * Lets the user find a key step by step in a browser grid and hands the selection to a callback or
 * keeps the chosen key in the dialog. OnCreate makes the grid's window, OnInitDialog measures the
 * buttons and shows the first level, and from then on the grid steers the dialog through small
 * calls such as PostCommand and MakeDefault. The commands go the other way, to the grid. Sizing
 * code waits for initialised_, because it needs the measured button sizes.
 */
#include "selection/insert_by_key_dialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "brunok/portions.h"
#include "brunok/startup.h"
#include "common/arrays/growable_arrays.h"
#include "frame/library.h"
#include "framework/exceptions.h"
#include "gui/gdi.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "pelgra/pelgra.h"
#include "selection/key_browser_grid.h"
#include "tamsil/tamsil.h"

namespace {

// The seven bitmap buttons; a caption is drawn only where it has a place.
constexpr CaptionedButtonFace kButtons[] = {
    {IDOK, "ENTER", "Ok", {48, 12}},
    {IDCANCEL, "ESC", "Abbruch", {36, 12}},
    {kBackButton,
     "LEFT",
     "Zur\xFC"
     "ck",
     {36, 12}},
    {kForwardButton, "RIGHT", "Weiter", {16, 12}},
    {kHelpButton, "HELP", "&Hilfe", {48, 12}},
    {kSecondHelpButton, "HELP2", nullptr, {0, 0}},
    {kNutrientsButton, "I", nullptr, {0, 0}},
};

constexpr LONG kInsertByKeyHelp = 102;

// The serving-list number of a food in the caller's document, by the document's type.
LONG ServingNumber(const CFK& context, const CFK& key) {
  // The type of the document decides which lookup applies; a type without a serving list gives 0.
  switch (context.GetTypeChar()) {
    case 'C':
    case 'F':
      return KLGetSVLNummerFromVerzehr(&context, &key);
    case 'E':
    case 'H':
      return KLGetSVLNummerFromPlan(&context, &key, -1);
    case 'R':
      return KLGetSVLNummerFromRez(&context, &key);
    case 'S':
      return KLGetSVLNummerFromStdd(&context, &key);
    default:
      return 0;
  }
}

// Deletes the keys as well as the array's entries, since RemoveAll alone would leak them. Use it
// only on arrays that own CFK objects, such as those from CollectSelectedKeys.
void FreeKeys(CPointerArray& keys) {
  for (int i = 0; i < keys.GetCount(); ++i) delete static_cast<CFK*>(keys.GetAt(i));
  keys.RemoveAll();
}

// The high bit means that the key is down.
bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

}  // namespace

CFK BlankFoodKey() { return CFK("", 'b'); }

// The code is the seven characters at 8 to 14 of the raw key, and only for the listed types. The
// test for a zero type is needed because strchr also finds the terminating zero.
CString CodeTextOf(const CFK& key) {
  const char type = key.GetTypeChar();
  if (!type || !std::strchr("?BRUXb", type)) return CString();
  return CString(std::string(key.RawText() + 8, 7).c_str());
}

// The bitmap is drawn first and the captions over it. A second caption appears only together with
// a first one.
void CaptionedBitmapButton::DrawItem(LPDRAWITEMSTRUCT draw) {
  CBitmapButton::DrawItem(draw);
  if (caption_.IsEmpty()) return;
  CDC* dc = CDC::FromHandle(draw->hDC);
  if (!dc) return;
  dc->SetBkColor(RGB(192, 192, 192));
  if (draw->itemState & ODS_DISABLED) dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  // Drawn as a label: "&Hilfe" underlines its H instead of showing the ampersand.
  CRect line(draw->rcItem.left + at_.x, draw->rcItem.top + at_.y, draw->rcItem.right, draw->rcItem.bottom);
  dc->DrawText(caption_, &line, DT_LEFT | DT_TOP | DT_SINGLELINE);
  if (second_caption_.IsEmpty()) return;
  CRect second(draw->rcItem.left + second_at_.x, draw->rcItem.top + second_at_.y, draw->rcItem.right,
               draw->rcItem.bottom);
  dc->DrawText(second_caption_, &second, DT_LEFT | DT_TOP | DT_SINGLELINE);
}

// The bitmaps are found by name: "ENTER" loads ENTER-UP, ENTER-DOWN and ENTER-FOCUS. If loading
// fails, a resource exception ends the setup. A face without a caption shows its bitmap alone.
void SetUpCaptionedButton(CaptionedBitmapButton& button, const CaptionedButtonFace& face, CDialog& dialog) {
  button.SubclassDlgItem(static_cast<UINT>(face.id), &dialog);
  const CString base = face.bitmaps;
  if (!button.LoadBitmaps((base + "-UP").c_str(), (base + "-DOWN").c_str(), (base + "-FOCUS").c_str()))
    AfxThrowResourceException();
  button.SizeToContent();
  if (face.caption) button.SetCaption(face.caption, face.at);
}

// The context key is copied, with a blank one for null. The grid object exists from here on, but
// its window only from OnCreate; that is why other methods test m_hWnd.
InsertByKeyDialog::InsertByKeyDialog(CWnd* parent, const CFK* context_key, KeyListCallback callback, LPARAM user,
                                     int database_mode, int multi_select)
    : CDialog(static_cast<UINT>(kInsertByKeyTemplate), parent),
      parent_(parent),
      context_key_(context_key ? *context_key : BlankFoodKey()),
      callback_(callback),
      user_(user),
      database_mode_(database_mode),
      chosen_key_(BlankFoodKey()) {
  grid_ = std::make_unique<KeyBrowserGrid>(this, multi_select);
}

InsertByKeyDialog::~InsertByKeyDialog() = default;

int InsertByKeyDialog::OnCreate() {
  const int result = CDialog::OnCreate();
  CRect window;
  GetWindowRect(&window);
  // Widens the window to minimum_width_ where the template is narrower, and centres it with that
  // width.
  const int width = std::max(static_cast<int>(window.Width()), minimum_width_);
  CRect around;
  if (parent_ && parent_->m_hWnd)
    parent_->GetWindowRect(&around);
  else
    around = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  MoveWindow(around.left + (around.Width() - width) / 2, around.top + (around.Height() - window.Height()) / 2, width,
             window.Height(), FALSE);
  Statics().ActiveDialogWnd = m_hWnd;
  // For now the grid takes the whole client area; LayOut makes room for the buttons once they can
  // be measured.
  GetClientRect(&grid_rect_);
  grid_->CreateGrid(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, grid_rect_, this, kKeyBrowserGridId);
  return result;
}

void InsertByKeyDialog::SubclassButtons() {
  // Buttons and faces are matched by index, so buttons_ must not have more elements than kButtons.
  for (std::size_t i = 0; i < buttons_.size(); ++i) SetUpCaptionedButton(buttons_[i], kButtons[i], *this);
}

BOOL InsertByKeyDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SubclassButtons();
  SetWindowText(T(5328000));
  SetDlgItemText(IDOK, "Ok");
  SetDlgItemText(IDCANCEL, "Abbruch");
  SetDlgItemText(kBackButton,
                 "<- Zur\xFC"
                 "ck");
  SetDlgItemText(kForwardButton, "Weiter ->");
  SetDlgItemText(kHelpButton, "&Hilfe");
  SetDlgItemText(kSecondHelpButton, "&Hilfe");
  SetDlgItemText(kNutrientsButton, "S&toffe");
  SetDlgItemText(kKeyLabelStatic,
                 "Schl\xFC"
                 "ssel:");

  // The first level has no way back and nothing to accept yet, so Forward takes the place of Ok
  // and is the default button.
  for (const int id : {kBackButton, static_cast<int>(IDOK), kNutrientsButton, kSecondHelpButton, kAddNutrientsButton})
    controls_.Show(id, false);
  MakeDefault(kForwardButton);
  controls_.Show(kHelpButton, true);

  const CRect ok = controls_.Place(IDOK);
  button_width_ = ok.Width() - 4;
  button_height_ = ok.Height();
  CRect client;
  GetClientRect(&client);
  // The width at opening becomes the lower limit that WindowProc enforces later.
  minimum_client_width_ = client.Width();
  LayOut(client.Width(), client.Height());
  SetKeyDisplay("_");

  // The provider table (on a server installation the server's, no file) marks the newer key layout.
  if (BrunokTableExists(100006))
    grid_->ShowKeyTypes(-1);
  else
    grid_->ShowArts(-1, ' ', "  ");
  if (grid_->GetRowCount() > 0) grid_->MoveToRow(0);
  // Set only now that the sizes are known; before this, OnSize would lay out with unmeasured
  // buttons.
  initialised_ = 1;
  FocusGrid();
  KTSetDlgHwndForPlan(m_hWnd);
  return FALSE;
}

// Keeps one button height free above the grid and 8 pixels above and below the buttons: with h 24
// and cy 400 the grid runs from 24 to 360 and the buttons from 368 to 392. In a very low window
// the grid shrinks to nothing instead of turning upside down.
void InsertByKeyDialog::LayOut(int cx, int cy) {
  const int w = button_width_;
  const int h = button_height_;
  grid_rect_ = RECT{0, h, cx, std::max(h, cy - h - 16)};
  if (grid_->m_hWnd) grid_->MoveWindow(grid_rect_, TRUE);
  const int y = cy - 8 - h;
  // Four widths and three gaps of 16, centred: w 80 and cx 500 give x0 66 and slots at 66, 162,
  // 258 and 354.
  const int x0 = (cx - 4 * w - 48) / 2;
  const auto slot = [&](int s) { return x0 + s * (w + 16); };
  const auto place = [&](int id, int x) { controls_.Move(id, x, y, gui::ControlLayer::kKeepSize, h, true); };
  place(kBackButton, slot(0));
  // Forward and Ok share slot 1 and the two help buttons slot 3, so only one of each pair may be
  // visible at a time.
  place(kForwardButton, slot(1));
  place(IDOK, slot(1));
  place(IDCANCEL, slot(2));
  place(kHelpButton, slot(3));
  place(kSecondHelpButton, slot(3));
  // Right-aligned with the end of slot 3, because this button keeps its own width.
  place(kNutrientsButton, x0 + 4 * w + 48 - controls_.Size(kNutrientsButton).cx);
}

void InsertByKeyDialog::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (initialised_) {
    LayOut(cx, cy);
    grid_->Relayout();
  }
  Invalidate();
  UpdateWindow();
}

LRESULT InsertByKeyDialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_WINDOWPOSCHANGING && initialised_ && lparam) {
    // The dialog never gets narrower than it opened.
    auto* position = reinterpret_cast<WINDOWPOS*>(lparam);
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The limit is a client width but the message carries the window width, so the frame is added:
    // limit 400 and frame 8 turn a request for 380 into 408. With SWP_NOSIZE the width in the
    // message has no meaning and is left alone.
    const int frame = window.Width() - client.Width();
    if ((position->flags & SWP_NOSIZE) == 0 && position->cx - frame < minimum_client_width_)
      position->cx = minimum_client_width_ + frame;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

void InsertByKeyDialog::OnDestroy() {
  if (ended_by_double_click_ && callback_ && user_ && parent_ && parent_->m_hWnd) {
    // The second click of the double click must not reach the caller's window.
    MSG pending;
    // Each call removes at most one message, so two at most are dropped. The range covers mouse
    // moves and the left, right and middle buttons.
    for (int i = 0; i < 2; ++i) ::PeekMessage(&pending, parent_->m_hWnd, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE);
  }
  CDialog::OnDestroy();
  Statics().ActiveDialogWnd = 0;
}

// ---- what the grid asks ----

void InsertByKeyDialog::PostCommand(int id) {
  // Posted, not sent: the grid can call this from its own handler and finish before the command
  // changes or ends the dialog.
  PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(::GetDlgItem(m_hWnd, id)));
}

void InsertByKeyDialog::MakeDefault(int id) { SetDefID(static_cast<UINT>(id)); }

void InsertByKeyDialog::SetKeyDisplay(const char* text) { SetDlgItemText(kKeyDisplayStatic, text); }

// Does nothing unless all three controls exist. The right part starts one pixel after the left:
// origin 10 and key width 100 put it at 111.
void InsertByKeyDialog::PlaceKeyBar(int key_width) {
  if (!controls_.Has(kKeyBarLeft) || !controls_.Has(kKeyBarRight) || !controls_.Has(kKeyBarOrigin)) return;
  const CRect base = controls_.Place(kKeyBarOrigin);
  const CRect bar = controls_.Place(kKeyBarLeft);
  const CRect rest = controls_.Place(kKeyBarRight);
  controls_.Move(kKeyBarLeft, base.left, bar.top, key_width, bar.Height(), true);
  controls_.Move(kKeyBarRight, base.left + key_width + 1, rest.top, rest.Width(), rest.Height(), true);
}

// Windows paints nothing while redraw is off, so switching it on must repaint the whole dialog.
void InsertByKeyDialog::SetRedraw(bool on) {
  ::SendMessage(m_hWnd, WM_SETREDRAW, on ? TRUE : FALSE, 0);
  if (on) {
    Invalidate();
    UpdateWindow();
  }
}

// A null list tells the callback that this is a double click and not the list of keys that OnOK
// passes. False means there is no callback.
bool InsertByKeyDialog::CallDoubleClickCallback() {
  if (!callback_) return false;
  callback_(nullptr, user_);
  return true;
}

// ---- commands ----

void InsertByKeyDialog::FocusGrid() {
  if (grid_->m_hWnd) grid_->Area().SetFocus();
}

// If the grid doesn't accept the current row, the dialog stays open and nothing is stored.
void InsertByKeyDialog::OnOK() {
  if (!grid_->AcceptCurrent()) return;
  chosen_key_ = grid_->CurrentKey();
  code_text_ = CodeTextOf(chosen_key_);
  // The keys are deleted right after the call, so the callback must copy what it wants to keep. In
  // database mode the selection is not passed on and only chosen_key_ remains.
  if (!database_mode_ && callback_) {
    CPointerArray keys;
    grid_->CollectSelectedKeys(&keys);
    callback_(&keys, user_);
    FreeKeys(keys);
  }
  EndDialog(IDOK);
}

void InsertByKeyDialog::OnCancel() {
  // Cleared before it is copied, so that the key last looked at doesn't pass for a choice.
  grid_->ClearCurrentKey();
  chosen_key_ = grid_->CurrentKey();
  code_text_.Empty();
  EndDialog(IDCANCEL);
}

void InsertByKeyDialog::ShowNutrients() {
  if (grid_->Level() != 5) return;
  // Read before the calls below, so that letting go of the key in the meantime doesn't change the
  // outcome.
  const bool shift = ShiftDown();
  CPointerArray keys;
  grid_->CollectSelectedKeys(&keys);
  // Runs parallel to keys: number i belongs to key i.
  std::vector<LONG> numbers;
  for (int i = 0; i < keys.GetCount(); ++i)
    numbers.push_back(ServingNumber(context_key_, *static_cast<CFK*>(keys.GetAt(i))));
  // Several keys, or Shift with even one, go to the multiple display; a single key without Shift
  // gets the plain one, taken from the current row.
  if (keys.GetCount() > 1 || shift) {
    grid_->AcceptCurrent();
    CPointerArray number_list;
    // The number itself is stored in the pointer, so this array owns nothing and must not go
    // through FreeKeys.
    for (const LONG n : numbers) number_list.Add(reinterpret_cast<void*>(static_cast<INT_PTR>(n)));
    KDNutrientDisplayMultiAdd(m_hWnd, &keys, &number_list, 1, shift ? 1 : 0);
  } else if (grid_->GetCurrentRow() >= 0) {
    const CFK key = grid_->RowKey(grid_->GetCurrentRow());
    KDNutrientDisplay(m_hWnd, &key, 0, 1, 0, 0);
  }
  FreeKeys(keys);
  FocusGrid();
}

// Works like ShowNutrients with Shift held down, but passes no serving numbers.
void InsertByKeyDialog::AddNutrients() {
  if (grid_->Level() != 5) return;
  CPointerArray keys;
  grid_->CollectSelectedKeys(&keys);
  grid_->AcceptCurrent();
  KDNutrientDisplayMultiAdd(m_hWnd, &keys, nullptr, 1, 1);
  FreeKeys(keys);
  FocusGrid();
}

// Back, Forward and Help return the focus to the grid, so that the keyboard goes on working there.
// Ok and Cancel reach their handlers through the base class.
BOOL InsertByKeyDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  switch (LOWORD(wparam)) {
    case kBackButton:
      grid_->Back();
      FocusGrid();
      return TRUE;
    case kForwardButton:
      grid_->Forward(0);
      FocusGrid();
      return TRUE;
    case kHelpButton:
    case kSecondHelpButton:
      KTAufrufHilfe(m_hWnd, kInsertByKeyHelp);
      FocusGrid();
      return TRUE;
    case kNutrientsButton:
      ShowNutrients();
      return TRUE;
    case kAddNutrientsButton:
      AddNutrients();
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}
