/*
 * Builds dialogs from templates, runs them modally or modelessly, and gives access to their
 * controls by id. The modal and modeless paths meet in CreateFromTemplate, which places the
 * window, makes the controls and sends WM_INITDIALOG; OnInitDialog then loads the fields through
 * UpdateData. OnOK saves the fields and calls EndDialog, whose recorded code DoModal returns after
 * destroying the window. WindowProc keeps the default button, the focus and the position of a box
 * not yet shown in step with this state. The colours at the end are shared by all dialogs.
 */
#include "gui_controls/dialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "control_support.h"
#include "framework/exceptions.h"
#include "gui/qt_interaction.h"
#include "gui/resources.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui/window_placement.h"
#include "gui_controls/button.h"
#include "gui_controls/combo_box.h"
#include "gui_controls/edit.h"
#include "gui_controls/list_box.h"
#include "gui_controls/static.h"
#include "gui_display/application.h"
#include "win/interaction.h"
#include "win/trace.h"
#include "gui_display/display_host.h"

namespace {

// The window or one of its descendants.
bool Within(HWND window, HWND inner) {
  // The walk starts at inner itself, so a window counts as within itself, and a null inner gives
  // false.
  for (; inner; inner = ::GetParent(inner))
    if (inner == window) return true;
  return false;
}

// Fields of the classic look take a sunken border for the client edge of a template.
DWORD ControlStyle(const gui::DialogControlTemplate& control) {
  DWORD style = control.style;
  if ((control.ex_style & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) &&
      (control.class_name == "EDIT" || control.class_name == "LISTBOX"))
    style |= WS_BORDER;
  return style;
}

// A dialog box rather than a form: a top-level dialog with a caption that runs modally or has the
// dialog frame. Boxes are placed by the dialog manager's rules; forms place themselves.
bool IsDialogBox(DWORD style, bool modal) {
  // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask is compared; a
  // window with just a border would otherwise pass.
  return !(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION && (modal || (style & DS_MODALFRAME));
}

// Inside the work area with the window manager's frame, shrunk to it where the box lets itself be.
CRect FitDialogBox(HWND dialog, const RECT& rect) {
  MINMAXINFO limits{};
  // The dialog is asked for its smallest size, so the fit can respect it. Before the window exists
  // the handle is 0 and the minimum stays 0 by 0.
  if (dialog) ::SendMessage(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  return gui::KeepInWorkArea(rect, gui::DecorationMargins(), gui::WorkArea(),
                             SIZE{limits.ptMinTrackSize.x, limits.ptMinTrackSize.y});
}

// Centring styles win over the template's position. Otherwise the position is relative to the
// owner's client area unless DS_ABSALIGN is set: an owner client origin of (200,150) and a
// template position of (10,20) pixels give (210,170).
CRect PlaceTopLevel(const gui::DialogTemplate& dialog_template, HWND owner, bool modal) {
  CRect rect = gui::DialogUnitsToPixels(dialog_template.rect);
  if (dialog_template.style & (DS_CENTER | DS_CENTERMOUSE)) {
    RECT around{};
    if (owner) ::GetWindowRect(owner, &around);
    rect = gui::CentreOn(SIZE{rect.Width(), rect.Height()}, around, gui::WorkArea());
  } else if (owner && !(dialog_template.style & DS_ABSALIGN)) {
    POINT origin{0, 0};
    ::ClientToScreen(owner, &origin);
    rect.OffsetRect(origin.x, origin.y);
  }
  if (IsDialogBox(dialog_template.style, modal)) rect = FitDialogBox(0, rect);
  return rect;
}

// An object over a control's handle that leaves the control alone when it ends.
template <typename Wrapper>
class StandIn : public Wrapper {
 public:
  explicit StandIn(HWND control) { this->m_hWnd = control; }
  // This runs before the base destructor, which therefore finds no handle to act on.
  ~StandIn() override { this->m_hWnd = 0; }
};

// Picks the wrapper by window class, so callers may cast the result to the matching control type.
// An unlisted class gets a plain CWnd.
std::unique_ptr<CWnd> MakeStandIn(HWND control) {
  const std::string cls = GetWindowClassName(control);
  if (cls == "BUTTON") return std::make_unique<StandIn<CButton>>(control);
  if (cls == "EDIT") return std::make_unique<StandIn<CEdit>>(control);
  if (cls == "LISTBOX") return std::make_unique<StandIn<CListBox>>(control);
  if (cls == "COMBOBOX") return std::make_unique<StandIn<CComboBox>>(control);
  if (cls == "STATIC") return std::make_unique<StandIn<CStatic>>(control);
  return std::make_unique<StandIn<CWnd>>(control);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

CDialog::CDialog() = default;

CDialog::CDialog(UINT template_id, CWnd* parent)
    : m_nIDHelp(template_id), m_nIDTemplate(static_cast<int>(template_id)), m_pParentWnd(parent) {}

// A small integer may arrive disguised as a string pointer. It has to be recognised before
// anything reads it as text, because it points at no string.
CDialog::CDialog(LPCTSTR template_name, CWnd* parent) : m_pParentWnd(parent) {
  if (template_name && IS_INTRESOURCE(template_name)) {
    m_nIDTemplate = static_cast<int>(reinterpret_cast<UINT_PTR>(template_name));
    m_nIDHelp = static_cast<UINT>(m_nIDTemplate);
  } else if (template_name) {
    m_strTemplateName = template_name;
  }
}

CDialog::~CDialog() = default;

// A name takes precedence over the number, so code that switches to a number has to empty the
// name.
const gui::DialogTemplate* CDialog::FindTemplate() const {
  if (!m_strTemplateName.IsEmpty()) return gui::FindDialogTemplate(m_strTemplateName.c_str());
  return gui::FindDialogTemplate(m_nIDTemplate);
}

// Returns FALSE if the object already has a window, if creation fails, or if the dialog is
// destroyed while it initialises. ended_ and end_result_ tell DoModal whether it ended by itself
// in that last case.
BOOL CDialog::CreateFromTemplate(const gui::DialogTemplate& dialog_template, CWnd* parent, bool modal) {
  gui::RegisterStandardControls();
  if (m_hWnd) return FALSE;
  // Reset before CreateEx, since messages handled during creation already read modal_ and shown_.
  // The reset also lets one object be run repeatedly.
  modal_ = modal;
  ended_ = false;
  shown_ = false;
  end_result_ = IDCANCEL;
  default_id_ = IDOK;
  if (!m_nIDTemplate) m_nIDTemplate = dialog_template.id;
  const bool child = (dialog_template.style & WS_CHILD) != 0;
  HWND relative = parent ? parent->m_hWnd : 0;
  // A modal dialog without a parent is owned by the window in front, which it disables while it runs.
  if (!relative && modal && !child) relative = ::GetForegroundWindow();
  // Climbs from a control or child window to the outermost window, so the dialog isn't tied to a
  // mere part of it.
  if (!child)
    while (relative && ::GetParent(relative)) relative = ::GetParent(relative);
  const CRect rect =
      child ? gui::DialogUnitsToPixels(dialog_template.rect) : PlaceTopLevel(dialog_template, relative, modal);
  // The window stays hidden until its controls exist and WM_INITDIALOG has run; the template's own
  // WS_VISIBLE is consulted again at the end.
  DWORD style = dialog_template.style & ~WS_VISIBLE;
  if (!child) style |= WS_POPUP;
  // The window is made against the handle, whether or not an object holds it.
  StandIn<CWnd> relative_object(relative);
  if (!CreateEx(dialog_template.ex_style, gui::kDialogClass, dialog_template.caption, style, rect,
                relative ? &relative_object : parent, 0))
    return FALSE;
  // A form places itself as its frame does, caption and borders counted in its rectangle.
  if (!child && (style & WS_CAPTION) == WS_CAPTION && !IsDialogBox(style, modal)) gui::CountFrameInRect(m_hWnd);
  const HFONT font = gui::controls::TemplateFont(dialog_template.font_face, dialog_template.font_points);
  ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // The first default push button in template order sets the default id. Without one it stays
  // IDOK.
  bool default_found = false;
  for (const gui::DialogControlTemplate& control : dialog_template.controls) {
    WindowDescription description;
    description.class_name = control.class_name;
    description.title = control.text.str();
    description.parent = m_hWnd;
    description.style = ControlStyle(control);
    description.rect = gui::DialogUnitsToPixels(control.rect);
    description.id = static_cast<UINT>(control.id);
    const HWND made = gui::CreateWindowOfClass(description);
    // A control that can't be made is left out, and the dialog still opens.
    if (!made) continue;
    ::SendMessage(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!default_found && control.class_name == "BUTTON" && (control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      default_id_ = static_cast<UINT>(control.id);
      default_found = true;
    }
  }
  const HWND first = gui::NextDlgTabItem(m_hWnd, 0, false);
  // Remembered to find out below whether the initialisation moved the window.
  RECT placed{};
  ::GetWindowRect(m_hWnd, &placed);
  // A nonzero answer asks for the focus to be set here; zero means the handler has set it. The
  // handler may also have destroyed the window, hence the second test.
  if (::SendMessage(m_hWnd, WM_INITDIALOG, first, 0) && m_hWnd) {
    // Looked up again because the handler may have enabled, disabled or hidden controls since
    // first was found.
    const HWND target = gui::NextDlgTabItem(m_hWnd, 0, false);
    if (target) gui::GotoDlgCtrl(m_hWnd, target);
  }
  if (!m_hWnd) return FALSE;
  // As the class framework does: a modal dialog that neither placed nor showed itself while it
  // initialised, and whose template does not place it, opens centred on its owner.
  RECT initialised{};
  ::GetWindowRect(m_hWnd, &initialised);
  // Only the upper left corner is compared, so a dialog that merely resized itself is still
  // centred.
  if (modal && !child && !IsWindowVisible() && !(dialog_template.style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) &&
      initialised.left == placed.left && initialised.top == placed.top)
    CenterWindow();
  // A modeless dialog that ended during its initialisation must not appear after all.
  if (!modal && (dialog_template.style & WS_VISIBLE) && !ended_) ShowWindow(SW_SHOW);
  return TRUE;
}

// Returns the code given to EndDialog, or -1 if there is no template or no window could be made.
// The members outlive the window, so callers can read the exchanged values afterwards.
INT_PTR CDialog::DoModal() {
  const gui::DialogTemplate* dialog_template = FindTemplate();
  if (!dialog_template) {
    win::Trace("dialog", ("no template " + std::to_string(m_nIDTemplate) + " " + m_strTemplateName.str()).c_str());
    return -1;
  }
  const gui::DialogTemplate copy = *dialog_template;  // a registration during the run must not pull it away
  if (!CreateFromTemplate(copy, m_pParentWnd, true)) return ended_ ? end_result_ : -1;
  int result = end_result_;
  // If the initialisation already ended the dialog, no loop is started and its code is returned
  // directly.
  if (!ended_) {
    if (!gui::DialogsRunInteractively()) {
      win::DialogRequest request;
      request.template_id = copy.id;
      GetWindowText(request.title);
      request.window = m_hWnd;
      // Captures this object, so the request is good only for the duration of the ModalDialog
      // call.
      request.has_ended = [this] { return ended_; };
      result = win::Interaction().ModalDialog(request);
      // A driven dialog ends with the code its own handlers gave.
      if (ended_) result = end_result_;
    } else {
      const int run = window::DoModal(m_hWnd);
      // The code recorded by EndDialog takes precedence over the loop's own result.
      result = ended_ ? end_result_ : run;
    }
  }
  DestroyWindow();
  return result;
}

BOOL CDialog::Create(UINT template_id, CWnd* parent) {
  m_nIDTemplate = static_cast<int>(template_id);
  // FindTemplate prefers the name, so one left over from the constructor would hide the new
  // number.
  m_strTemplateName.Empty();
  // A null parent keeps the one given earlier, for instance to the constructor.
  if (parent) m_pParentWnd = parent;
  const gui::DialogTemplate* dialog_template = FindTemplate();
  return dialog_template ? CreateFromTemplate(*dialog_template, m_pParentWnd, false) : FALSE;
}

BOOL CDialog::Create(LPCTSTR template_name, CWnd* parent) {
  if (template_name && IS_INTRESOURCE(template_name))
    return Create(static_cast<UINT>(reinterpret_cast<UINT_PTR>(template_name)), parent);
  // A null name empties the stored one, and FindTemplate then falls back to the number.
  m_strTemplateName = template_name ? template_name : "";
  if (parent) m_pParentWnd = parent;
  const gui::DialogTemplate* dialog_template = FindTemplate();
  return dialog_template ? CreateFromTemplate(*dialog_template, m_pParentWnd, false) : FALSE;
}

BOOL CDialog::CreateIndirect(const gui::DialogTemplate& dialog_template, CWnd* parent) {
  if (parent) m_pParentWnd = parent;
  return CreateFromTemplate(dialog_template, m_pParentWnd, false);
}

// The first exchange also attaches the DDX_Control members, so an override that uses them has to
// call this first. TRUE leaves the initial focus to CreateFromTemplate.
BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A refused field leaves the dialog open, with the focus already moved there by the exchange.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The result is recorded before the window is looked at, so it counts even without one. A modeless
// dialog is merely hidden; its window lives on until it is destroyed.
void CDialog::EndDialog(int result) {
  ended_ = true;
  end_result_ = result;
  if (!m_hWnd) return;
  if (modal_)
    ::EndDialog(m_hWnd, result);
  else
    ShowWindow(SW_HIDE);
}

// Only CUserException, which CDataExchange::Fail raises, becomes FALSE; a missing control throws a
// different exception. Fields exchanged before the failing one keep their new values.
BOOL CDialog::UpdateData(BOOL save_and_validate) {
  CDataExchange dx(this, save_and_validate);
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

// max_count includes the terminator: with 4, at most three characters are copied. A missing
// control yields an empty string, so the buffer is readable afterwards.
int CDialog::GetDlgItemText(int id, LPTSTR text, int max_count) const {
  if (!text || max_count <= 0) return 0;
  const HWND item = ::GetDlgItem(m_hWnd, id);
  if (!item) {
    text[0] = '\0';
    return 0;
  }
  return static_cast<int>(
      ::SendMessage(item, WM_GETTEXT, static_cast<WPARAM>(max_count), reinterpret_cast<LPARAM>(text)));
}

// The control's length is asked for first, so the text isn't cut to a fixed size.
int CDialog::GetDlgItemText(int id, CString& text) const {
  text.Empty();
  const HWND item = ::GetDlgItem(m_hWnd, id);
  if (!item) return 0;
  const LRESULT length = ::SendMessage(item, WM_GETTEXTLENGTH, 0, 0);
  std::string buffer(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
  const LRESULT n = ::SendMessage(item, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  text = CString(buffer.c_str(), static_cast<int>(std::max<LRESULT>(n, 0)));
  return text.GetLength();
}

void CDialog::SetDlgItemText(int id, LPCTSTR text) {
  if (const HWND item = ::GetDlgItem(m_hWnd, id))
    ::SendMessage(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

// 0 is both a valid number and the failure result, so translated is what tells them apart. A
// signed result travels in a UINT: "-5" comes back as 4294967291 and has to be cast to int.
UINT CDialog::GetDlgItemInt(int id, BOOL* translated, BOOL is_signed) const {
  if (translated) *translated = FALSE;
  CString text;
  if (!::GetDlgItem(m_hWnd, id)) return 0;
  GetDlgItemText(id, text);
  text.Trim();
  if (text.IsEmpty()) return 0;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  if (is_signed) {
    const long long value = std::strtoll(begin, &end, 10);
    // "12a" leaves end at the a and fails. "3000000000" fails here as too large but passes the
    // unsigned branch.
    if (*end || errno || value < INT32_MIN || value > INT32_MAX) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(static_cast<int>(value));
  }
  // strtoull accepts a minus sign and wraps the value around instead of failing, so it is refused
  // beforehand.
  if (*begin == '-') return 0;
  const unsigned long long value = std::strtoull(begin, &end, 10);
  if (*end || errno || value > UINT32_MAX) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(value);
}

void CDialog::SetDlgItemInt(int id, UINT value, BOOL is_signed) {
  // The longest text, "-2147483648", takes 12 bytes with its terminator.
  char text[16];
  if (is_signed)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  else
    std::snprintf(text, sizeof text, "%u", value);
  SetDlgItemText(id, text);
}

void CDialog::CheckDlgButton(int id, UINT check) { SendDlgItemMessage(id, BM_SETCHECK, check, 0); }

UINT CDialog::IsDlgButtonChecked(int id) const {
  const HWND item = ::GetDlgItem(m_hWnd, id);
  return item ? static_cast<UINT>(::SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

// Both ends of the id range are included and gaps are skipped. A check_id outside the range leaves
// the whole group unchecked.
void CDialog::CheckRadioButton(int first_id, int last_id, int check_id) {
  for (int id = first_id; id <= last_id; ++id)
    if (::GetDlgItem(m_hWnd, id)) SendDlgItemMessage(id, BM_SETCHECK, id == check_id ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Returns the lowest checked id in the range, or 0 if none is checked.
int CDialog::GetCheckedRadioButton(int first_id, int last_id) {
  for (int id = first_id; id <= last_id; ++id)
    if (IsDlgButtonChecked(id)) return id;
  return 0;
}

CWnd* CDialog::GetDlgItem(int id) const { return ItemObject(::GetDlgItem(m_hWnd, id)); }

CWnd* CDialog::ItemObject(HWND control) const {
  if (!control || !::IsWindow(control)) return nullptr;
  if (CWnd* object = CWnd::FromHandle(control)) return object;
  std::unique_ptr<CWnd>& stand_in = stand_ins_[control];
  if (!stand_in) stand_in = MakeStandIn(control);
  return stand_in.get();
}

// The result is 0 for a missing control, which can't be told from a control that answered 0.
LRESULT CDialog::SendDlgItemMessage(int id, UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND item = ::GetDlgItem(m_hWnd, id);
  return item ? ::SendMessage(item, message, wparam, lparam) : 0;
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control) gui::GotoDlgCtrl(m_hWnd, control->m_hWnd);
}

void CDialog::GotoDlgCtrl(HWND control) { gui::GotoDlgCtrl(m_hWnd, control); }

void CDialog::NextDlgCtrl() const { gui::GotoDlgCtrl(m_hWnd, gui::NextDlgTabItem(m_hWnd, ::GetFocus(), false)); }

void CDialog::PrevDlgCtrl() const { gui::GotoDlgCtrl(m_hWnd, gui::NextDlgTabItem(m_hWnd, ::GetFocus(), true)); }

CWnd* CDialog::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
  return ItemObject(gui::NextDlgTabItem(m_hWnd, control ? control->m_hWnd : 0, previous != FALSE));
}

CWnd* CDialog::GetNextDlgGroupItem(CWnd* control, BOOL previous) const {
  if (!control) return nullptr;
  return ItemObject(gui::NextDlgGroupItem(m_hWnd, control->m_hWnd, previous != FALSE));
}

void CDialog::MapDialogRect(LPRECT rect) const {
  if (rect) *rect = gui::DialogUnitsToPixels(*rect);
}

// Goes through the message so that WindowProc also changes the look of the buttons.
void CDialog::SetDefID(UINT id) { ::SendMessage(m_hWnd, DM_SETDEFID, id, 0); }

// The id is in the low word; the high word carries DC_HASDEFID.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }

BOOL CDialog::PreTranslateMessage(MSG* message) { return IsDialogMessage(message); }

BOOL CDialog::IsDialogMessage(MSG* message) {
  // Messages for windows that belong to another dialog are left alone, so each dialog handles only
  // its own keys.
  if (!message || !m_hWnd || gui::DialogOf(message->hwnd) != m_hWnd) return FALSE;
  return gui::IsDialogMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case DM_GETDEFID:
      return MAKELPARAM(static_cast<int>(default_id_), static_cast<int>(DC_HASDEFID));
    case DM_SETDEFID: {
      const UINT id = static_cast<UINT>(wparam);
      const HWND old_button = ::GetDlgItem(m_hWnd, static_cast<int>(default_id_));
      const HWND new_button = ::GetDlgItem(m_hWnd, static_cast<int>(id));
      // Only a default push button is turned back into a plain one, and only if another control
      // takes over. Naming the same id again therefore changes nothing.
      if (old_button && old_button != new_button && GetWindowClassName(old_button) == "BUTTON" &&
          (::GetWindowStyle(old_button) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        ::SendMessage(old_button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      if (new_button && GetWindowClassName(new_button) == "BUTTON" &&
          (::GetWindowStyle(new_button) & BS_TYPEMASK) == BS_PUSHBUTTON)
        ::SendMessage(new_button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      // Stored even if no button has this id.
      default_id_ = id;
      return TRUE;
    }
    case WM_NEXTDLGCTL:
      // With a nonzero low word in lparam, wparam is the handle of the control to go to. Otherwise
      // wparam gives the direction, and nonzero means backwards.
      if (LOWORD(static_cast<UINT_PTR>(lparam)))
        gui::GotoDlgCtrl(m_hWnd, static_cast<HWND>(wparam));
      else
        gui::GotoDlgCtrl(m_hWnd, gui::NextDlgTabItem(m_hWnd, ::GetFocus(), wparam != 0));
      return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
      // Keys that reach the dialog window itself get the same dialog handling as those sent to its
      // controls; what it declines goes on to the base class.
      if (gui::IsDialogMessage(m_hWnd, message, wparam, lparam)) return 0;
      break;
    case WM_ACTIVATE:
      // As the dialog manager does: the focused control is kept while another window is active and gets
      // the focus back with the activation (else the first control that takes it).
      if (LOWORD(static_cast<UINT_PTR>(wparam)) == 0) {
        const HWND focus = ::GetFocus();
        // A focus outside the dialog doesn't overwrite the control remembered earlier.
        if (Within(m_hWnd, focus)) kept_focus_ = focus;
        return 0;
      }
      if (::IsIconic(m_hWnd) || HoldsControlFocus()) return 0;
      FocusKeptControl();
      return 0;
    case WM_SETFOCUS:
      // The dialog itself hands the focus on to its control, as the dialog manager does: a form raised
      // by another window's command answers keys at once.
      if (::GetFocus() == m_hWnd && !::IsIconic(m_hWnd)) FocusKeptControl();
      break;
    case WM_WINDOWPOSCHANGING: {
      // The base class goes first, so that its changes to the position are fitted as well.
      const LRESULT result = CWnd::WindowProc(message, wparam, lparam);
      // Until a box first shows, the place it gives itself is fitted, so that what it lays out from its
      // size is on the screen; once shown, where the user drags it is the user's, and where it follows a
      // partner while hidden is the partner's.
      auto* position = reinterpret_cast<WINDOWPOS*>(lparam);
      if (position && m_hWnd && !shown_ && !IsWindowVisible() && IsDialogBox(GetStyle(), modal_)) {
        const CRect fitted = FitDialogBox(
            m_hWnd, RECT{position->x, position->y, position->x + position->cx, position->y + position->cy});
        position->x = fitted.left;
        position->y = fitted.top;
        position->cx = fitted.Width();
        position->cy = fitted.Height();
      }
      return result;
    }
    case WM_SHOWWINDOW:
      // Hiding doesn't reset this: after the first showing, the position is no longer fitted until
      // the window is created anew.
      if (wparam) shown_ = true;
      break;
    case WM_NCDESTROY:
      stand_ins_.clear();
      kept_focus_ = 0;
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wparam, lparam);
}

// The focus on the dialog window itself doesn't count, since no control would receive the keys.
bool CDialog::HoldsControlFocus() const {
  const HWND focus = ::GetFocus();
  return focus != m_hWnd && Within(m_hWnd, focus);
}

// Tries the remembered control, then the first tab stop, then the dialog itself. A control that
// has since been hidden, disabled or removed is passed over, and so is the null handle when none
// is remembered.
void CDialog::FocusKeptControl() {
  if (const HWND kept = kept_focus_;
      kept != m_hWnd && Within(m_hWnd, kept) && ::IsWindowVisible(kept) && ::IsWindowEnabled(kept))
    ::SetFocus(kept);
  else if (const HWND first = gui::NextDlgTabItem(m_hWnd, 0, false))
    gui::GotoDlgCtrl(m_hWnd, first);
  else if (::GetFocus() != m_hWnd)
    ::SetFocus(m_hWnd);
}

BOOL CDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  // lparam is nonzero for notifications from controls. Of those only a click counts, so a change
  // in a field whose id happens to equal IDOK doesn't close the dialog; menu and accelerator
  // commands pass with lparam 0.
  if (code != BN_CLICKED && lparam != 0) return FALSE;
  if (id == static_cast<UINT>(IDOK)) {
    OnOK();
    return TRUE;
  }
  if (id == static_cast<UINT>(IDCANCEL)) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

// Closing is sent as a click on Cancel, so it takes the same route through OnCommand and OnCancel,
// overrides included.
void CDialog::OnClose() {
  ::SendMessage(m_hWnd, WM_COMMAND, MakeCommandWparam(IDCANCEL, BN_CLICKED),
                static_cast<LPARAM>(::GetDlgItem(m_hWnd, IDCANCEL)));
}

void CDialog::OnPaint() {
  CPaintDC dc(this);
  CRect rect;
  GetClientRect(&rect);
  dc.FillSolidRect(&rect, gui::DialogBackColor());
}

BOOL CDialog::OnEraseBkgnd(CDC* dc) {
  if (!dc) return TRUE;
  CRect rect;
  GetClientRect(&rect);
  dc->FillSolidRect(&rect, gui::DialogBackColor());
  // TRUE reports the background as done, so it isn't erased a second time.
  return TRUE;
}

namespace gui {
namespace {

struct DialogColors {
  // Needed because 0 is a real colour, black, and can't stand for "not set".
  bool set = false;
  COLORREF back = 0;
  COLORREF text = 0;
};

// Created on first use, so colours can be set even while other static objects are still being
// initialised.
DialogColors& Colors() {
  static DialogColors colors;
  return colors;
}

}  // namespace

// Applies to the whole program and repaints nothing; open dialogs show the new colours at their
// next painting.
void SetDialogColors(COLORREF back, COLORREF text) { Colors() = DialogColors{true, back, text}; }

// Without colours of its own the program follows the system colour, asked for on every call so
// that a change there takes effect.
COLORREF DialogBackColor() { return Colors().set ? Colors().back : GetSysColor(COLOR_BTNFACE); }

COLORREF DialogTextColor() { return Colors().set ? Colors().text : GetSysColor(COLOR_BTNTEXT); }

// DoModal asks this to choose between its own message loop and handing the dialog to the
// interaction sink. All three conditions must hold, so a program with a display but a different
// sink still counts as unattended.
bool DialogsRunInteractively() {
  // The program that shows its windows installs the Qt sink; tests and unattended runs keep theirs.
  return !win::IsHeadless() && gui::HasDisplay() && dynamic_cast<QtInteractionSink*>(&win::Interaction());
}

}  // namespace gui
