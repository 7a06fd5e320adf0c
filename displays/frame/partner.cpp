/*
 * Pairs three kinds of window so that one can open, replace or switch back to another. One table
 * gives each kind its command numbers and start setting; a second holds a registration function
 * per kind, through which a window makes itself known to its partner. A user's wish enters at
 * Request, which opens the window directly, switches back to the partner or posts the kind to it,
 * and OnPartnerMessage takes such codes at the other end. The state of the pair is the partner
 * pointer with its kind; both are cleared when a modal run returns and during a switch back.
 */
#include "frame/partner.h"

#include <array>
#include <string>

#include "frame/module_tag.h"
#include "gui_controls/dialog.h"
#include "pelgra/pelgra.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

struct KindEntry {
  const char* name;
  int focus_command;
  int hide_partner_command;
  LONG start_setting;
};
// By kind 1 to 3.
constexpr std::array<KindEntry, 3> kKinds = {{
    {"KD_PARTNER_ALLERGY", 1110, 1111, 1},
    {"KD_PARTNER_NUTRIENT", 1010, 1009, 0},
    {"KD_PARTNER_ENERGY", 1020, 1009, 2},
}};

// Null for KD_PARTNER_NONE and anything else outside 1 to 3; the functions that index by kind - 1
// test this first, so a wrong kind can't reach past the arrays.
const KindEntry* EntryOf(LONG kind) {
  return kind >= 1 && kind <= 3 ? &kKinds[static_cast<std::size_t>(kind - 1)] : nullptr;
}

std::array<PartnerRegistration, 3>& Registrations() {
  // The display's own is this library's export; the other two windows install theirs.
  static std::array<PartnerRegistration, 3> registrations{nullptr, &PelgraSetPartner, nullptr};
  return registrations;
}

bool Visible(const CWnd* window) { return window && window->m_hWnd && ::IsWindowVisible(window->m_hWnd); }

}  // namespace

void SetPartnerRegistration(LONG kind, PartnerRegistration registration) {
  if (EntryOf(kind)) Registrations()[static_cast<std::size_t>(kind - 1)] = registration;
}

void RegisterWithPartnerKind(LONG kind, HWND window) {
  if (!EntryOf(kind)) return;
  if (const PartnerRegistration registration = Registrations()[static_cast<std::size_t>(kind - 1)])
    registration(window);
}

int FocusCommandOf(LONG kind) { return EntryOf(kind) ? EntryOf(kind)->focus_command : 0; }
int HidePartnerCommandOf(LONG kind) { return EntryOf(kind) ? EntryOf(kind)->hide_partner_command : 0; }
// An unknown kind answers 0, which is also the display's value, so the result can't tell the two
// apart.
LONG StartSettingFor(LONG kind) { return EntryOf(kind) ? EntryOf(kind)->start_setting : 0; }

PartnerLink::PartnerLink(Host& host, LONG own_kind, CWnd* parent, CWnd* partner, LONG partner_kind, CWnd* hide)
    : host_(host), own_kind_(own_kind), parent_(parent), partner_(partner), partner_kind_(partner_kind), hide_(hide) {}

HWND PartnerLink::ParentHandle() const { return parent_ ? parent_->m_hWnd : 0; }
HWND PartnerLink::OwnHandle() const { return host_.PartnerDialog().m_hWnd; }

void PartnerLink::Box(const char* text) const { win::ShowMessageBox(OwnHandle(), text, kPelgraModule, MB_OK); }

void PartnerLink::Register() {
  if (!partner_ || partner_kind_ == KD_PARTNER_NONE) return;
  if (partner_kind_ == own_kind_) {
    Box("Partner Fehler");
    return;
  }
  RegisterWithPartnerKind(partner_kind_, OwnHandle());
}

void PartnerLink::SetPartner(CWnd* partner) {
  partner_ = partner;
  if (!partner) partner_kind_ = KD_PARTNER_NONE;
}

void PartnerLink::OpenFromHere(LONG kind, LPARAM view, HWND partner, HWND hide, LONG partner_kind) {
  KTSetIniInteger(kStartWindowSetting, StartSettingFor(kind));
  host_.OpenPartnerWindow(kind, static_cast<LONG>(view), ParentHandle(), partner, hide, partner_kind);
  SetPartner(nullptr);
}

// Take an allergy dialog (1) whose partner is the display (2): a request for 2 switches back to
// the display; a request for 3 posts 3 to it, and the display ends the dialog's run and opens the
// relation window itself.
void PartnerLink::Request(LONG kind, LPARAM view) {
  if (kind == own_kind_ || !EntryOf(kind)) return;
  if (!partner_) {
    if (!parent_) return;
    // Set before the modal run: the opened window's registration ends in SetPartner, which leaves
    // the kind alone for a non-null partner.
    partner_kind_ = kind;
    OpenFromHere(kind, view, OwnHandle(), 0, own_kind_);
  } else if (partner_kind_ == kind) {
    SwitchBack(kind, view);
  } else {
    partner_->PostMessage(kPartnerMessage, static_cast<WPARAM>(kind), kind == KD_PARTNER_NUTRIENT ? view : 0);
  }
}

void PartnerLink::SwitchBack(LONG kind, LPARAM view) {
  CWnd* partner = partner_;
  if (kind == KD_PARTNER_NUTRIENT) partner->PostMessage(kPartnerMessage, KD_PARTNER_NUTRIENT_SWITCH_MODE, view);
  KTSetDlgHwndForPlan(partner->m_hWnd);
  partner->ShowWindow(SW_SHOW);
  ::SetWindowPos(partner->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  partner->PostMessage(WM_COMMAND, static_cast<WPARAM>(FocusCommandOf(kind)), 0);
  // Forgotten before OnCancel, so that a cancel passing through OnCancelOrOk finds no partner and
  // doesn't close the window just shown.
  SetPartner(nullptr);
  RegisterWithPartnerKind(kind, 0);
  host_.PartnerDialog().OnCancel();
}

void PartnerLink::EndPartnersRun() {
  if (!partner_) return;
  if (auto* dialog = dynamic_cast<CDialog*>(partner_))
    dialog->EndDialog(-1);
  else
    ::EndDialog(partner_->m_hWnd, -1);
}

bool PartnerLink::OnPartnerMessage(WPARAM code, LPARAM value) {
  const auto kind = static_cast<LONG>(code);
  if (kind >= KD_PARTNER_ALLERGY && kind <= KD_PARTNER_ENERGY) {
    if (kind == own_kind_) {
      Box((std::string(EntryOf(kind)->name) + " try call itself").c_str());
      return true;
    }
    // EndDialog only marks the partner's modal loop to end; the loop returns after this handler,
    // and the code posted below is left for the loop outside it.
    EndPartnersRun();
    host_.PartnerDialog().PostMessage(kPartnerMessage, code + kPartnerOpenOffset, value);
    return true;
  }
  // The second step of a request: 3 came in, 13 was posted, and 13 - 10 = 3 is the kind opened
  // now.
  if (code > kPartnerOpenOffset && code <= kPartnerOpenOffset + KD_PARTNER_ENERGY) {
    const auto opened = static_cast<LONG>(code - kPartnerOpenOffset);
    if (opened == own_kind_) return true;
    // This window is passed both as partner and as the window to hide, so the new window's OnShown
    // hides it; Request passes 0 there.
    OpenFromHere(opened, value, OwnHandle(), OwnHandle(), own_kind_);
    host_.FocusHelper();
    return true;
  }
  if (code >= KD_PARTNER_ALLERGY_SWITCH_MODE && code <= KD_PARTNER_ENERGY_SWITCH_MODE) {
    if (static_cast<LONG>(code - KD_PARTNER_ALLERGY_SWITCH_MODE + 1) == own_kind_)
      host_.SwitchMode(value);
    else
      Box("KD_PARTNER_xx_SWITCH_MODE should not happen");
    return true;
  }
  if (code == kChildClosedCode) {
    child_closed_ = true;
    return true;
  }
  return false;
}

void PartnerLink::HidePartner() {
  if (Visible(partner_)) partner_->ShowWindow(SW_HIDE);
}

void PartnerLink::OnShown() {
  if (Visible(partner_)) {
    // The number belongs to this window's own hidden button, hence own_kind_; that is why two
    // kinds can share 1009.
    host_.PartnerDialog().PostMessage(WM_COMMAND, static_cast<WPARAM>(HidePartnerCommandOf(own_kind_)), 0);
    host_.TakeSizeMode();
  }
  if (hide_) {
    if (hide_->m_hWnd) hide_->ShowWindow(SW_HIDE);
    // Cleared even without a handle, so a later show doesn't hide that window again.
    hide_ = nullptr;
  }
}

void PartnerLink::OnMoved(bool initialised) {
  // Only a hidden partner follows, so that SwitchBack, which shows it without moving it, brings it
  // up where this window stood.
  if (!initialised || !partner_ || !partner_->m_hWnd || Visible(partner_)) return;
  RECT rect{};
  ::GetWindowRect(OwnHandle(), &rect);
  partner_->MoveWindow(rect);
}

void PartnerLink::OnClosing() {
  if (!child_closed_) return;
  CDialog& dialog = host_.PartnerDialog();
  dialog.ShowWindow(SW_SHOW);
  dialog.ShowWindow(SW_HIDE);
}

void PartnerLink::OnDestroyed() {
  if (!closer_) return;
  if (parent_ && parent_->m_hWnd) ::SendMessage(parent_->m_hWnd, kPartnerMessage, kChildClosedCode, 0);
  closer_ = false;
}

void PartnerLink::OnCancelOrOk() {
  // The partner's own close sends its WM_CLOSE back here: that one closes nothing further.
  if (!closing_) {
    closing_ = true;
    if (partner_ && partner_->m_hWnd) ::SendMessage(partner_->m_hWnd, WM_CLOSE, 0, 0);
  }
  // Of a pair with one window hidden, only the visible one records itself as last used.
  if (::IsWindowVisible(OwnHandle())) host_.WriteStartSetting();
}
