#pragma once
// The partner protocol of the library's three windows (allergy dialog, nutrient display, relation window):
// a window asked for another kind opens it modally as its partner, or, when a partner is already there,
// switches back to it or has it rebuild the pair around the requested window. Codes between partners are
// posted as message 0x400 (only 10099 is sent, from WM_DESTROY), so that a modal run has ended before the
// window opened in its place runs. Every window holds one PartnerLink and forwards its messages to it.

#include "framework/cstring.h"
#include "framework/types.h"
#include "window/window_model.h"

class CDialog;
class CWnd;

enum PartnerKind : LONG { KD_PARTNER_NONE = 0, KD_PARTNER_ALLERGY = 1, KD_PARTNER_NUTRIENT = 2, KD_PARTNER_ENERGY = 3 };

inline constexpr UINT kPartnerMessage = WM_USER;
inline constexpr WPARAM KD_PARTNER_ALLERGY_SWITCH_MODE = 111;
inline constexpr WPARAM KD_PARTNER_NUTRIENT_SWITCH_MODE = 112;
inline constexpr WPARAM KD_PARTNER_ENERGY_SWITCH_MODE = 113;
inline constexpr WPARAM kPartnerOpenOffset = 10;  // 11, 12, 13: a window opens the kind itself
inline constexpr WPARAM kChildClosedCode = 10099;
inline constexpr LONG kStartWindowSetting = 10031;

// The registration export of each kind (SavenoAlFlagsSetPartner, PelgraSetPartner, KDRelSetPartner),
// installed by its window; a kind without one registers nothing.
using PartnerRegistration = void (*)(HWND partner);
void SetPartnerRegistration(LONG kind, PartnerRegistration registration);
void RegisterWithPartnerKind(LONG kind, HWND window);

// The hidden buttons of each kind: its focus helper ("Hilfsschalter") and the one that hides its partner
// ("Hilfsschalter 2"); every kind's closer ("Hilfsschliesser") is 1313.
int FocusCommandOf(LONG kind);
int HidePartnerCommandOf(LONG kind);
inline constexpr int kCloserCommand = 1313;
// Setting 10031 as a request for the kind writes it: 1 allergy dialog, 0 display, 2 relation window.
LONG StartSettingFor(LONG kind);

class PartnerLink {
 public:
  // What the protocol needs of its window.
  class Host {
   public:
    virtual ~Host() = default;
    virtual CDialog& PartnerDialog() = 0;
    // Opens the window of the kind modally for this one's item; returns when it has closed.
    virtual void OpenPartnerWindow(LONG kind, LONG view, HWND parent, HWND partner, HWND hide, LONG partner_kind) = 0;
    // The focus as the window's focus helper sets it.
    virtual void FocusHelper() = 0;
    // The amount basis taken over from the size mode when the window is shown beside its partner.
    virtual void TakeSizeMode() = 0;
    // Setting 10031 when the visible window closes (by Cancel or OK).
    virtual void WriteStartSetting() = 0;
    // Code 111, 112 or 113 that names this window's kind (only the display switches; the others show a box).
    virtual void SwitchMode(LPARAM view) = 0;
    // The view a nutrient request carries (the display's own view; others pass theirs with the request).
    virtual LPARAM PartnerView() const { return 0; }
  };

  PartnerLink(Host& host, LONG own_kind, CWnd* parent, CWnd* partner, LONG partner_kind, CWnd* hide);

  // From the dialog initialisation: the window registers itself with its partner by the partner kind.
  void Register();
  // The user asks for a window of the kind (for the display with a view).
  void Request(LONG kind, LPARAM view);
  // Message 0x400: every code of the protocol; answers true when the code was the protocol's.
  bool OnPartnerMessage(WPARAM code, LPARAM value);
  // The registration export: the partner object of the handle; null also clears the partner kind.
  void SetPartner(CWnd* partner);

  // Window events.
  void OnShown();
  void OnMoved(bool initialised);
  void OnClosing();
  void OnDestroyed();
  // Cancel or OK: the partner closes too; the visible window writes setting 10031. Answers false when
  // the window was already closing (its partner's close came back to it).
  void OnCancelOrOk();
  void HidePartner();
  void SetCloser() { closer_ = true; }

  CWnd* partner() const { return partner_; }
  LONG partner_kind() const { return partner_kind_; }
  void set_partner_kind(LONG kind) { partner_kind_ = kind; }
  CWnd* parent() const { return parent_; }
  bool child_closed() const { return child_closed_; }
  bool closer() const { return closer_; }
  HWND ParentHandle() const;
  HWND OwnHandle() const;

 private:
  void OpenFromHere(LONG kind, LPARAM view, HWND partner, HWND hide, LONG partner_kind);
  void SwitchBack(LONG kind, LPARAM view);
  void EndPartnersRun();
  void Box(const char* text) const;

  Host& host_;
  LONG own_kind_;
  CWnd* parent_;
  CWnd* partner_;
  LONG partner_kind_;
  CWnd* hide_;
  bool closer_ = false;
  bool child_closed_ = false;
  bool closing_ = false;
};
