// The allergy exports: the allergy dialog for the filter, the pool module, the food-extension form and the
// library's own windows, and a client's allergies from the client's eater profile. Each traces its name
// under "SavenoAL.DLL".

#include "allergy/allergy_exports.h"

#include <cstring>
#include <memory>
#include <string>

#include "allergy/allergy_dlg.h"
#include "allergy/allergy_plan_dlg.h"
#include "allergy/client_allergy.h"
#include "frame/library.h"
#include "pelgra/pelgra.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

constexpr const char* kAllergyModule = "SavenoAL.DLL";
// Handed to T for the opening words of a client's title; SavenoShowAlFlags adds the client's key
// text and name behind them.
constexpr LONG kForText = 8025001;
// Result of SavenoShowAlFlags when neither a set nor a usable client is given. It differs from
// IDOK and IDCANCEL, so a caller can tell a dialog that never opened from one that was closed.
constexpr LONG kNoProfile = 0xFFFF;
// Counted without the terminating null, which is why the copies back to the caller take one byte
// more.
constexpr std::size_t kFlagTextLength = 24;

// Traces the begin on construction and the end on destruction, so early returns and unwinding
// exceptions still close the pair. Nested exports nest their pairs.
class AllergyScope {
 public:
  explicit AllergyScope(const char* name) : name_(name) { J(kAllergyModule, (name_ + ":begin").c_str()); }
  ~AllergyScope() { J(kAllergyModule, (name_ + ":end").c_str()); }
  AllergyScope(const AllergyScope&) = delete;
  AllergyScope& operator=(const AllergyScope&) = delete;

 private:
  std::string name_;
};

// The scope lives inside the guarded call, so the end of the trace is written before control is
// back in the guard, even when work throws. work must yield something convertible to LONG.
template <typename Work>
LONG RunAllergyExport(const char* name, LONG neutral, Work&& work) {
  return win::GuardExport(kAllergyModule, name, neutral, [&]() -> LONG {
    const AllergyScope scope(name);
    return work();
  });
}

CWnd* Window(HWND handle) { return handle ? CWnd::FromHandle(handle) : nullptr; }

// client and name: whom a client's allergies are shown for, the print named after them.
LONG RunDialog(HWND parent, const void* title_or_choice, CAlFlags* flags, const CFK* key, LONG serving, HWND partner,
               LONG mode, LONG partner_kind, HWND third, double consumed, LONG item_index, const CFK* client = nullptr,
               const CString& name = CString()) {
  auto dialog = std::make_unique<CKDAllergyDlg>(Window(parent), title_or_choice, flags, key, serving, Window(partner),
                                                mode, partner_kind, Window(third), consumed, item_index);
  // Must come before Run, which returns only once the modal dialog has ended.
  if (client) dialog->NamePrintFor(*client, name);
  return DialogStack<CKDAllergyDlg>::Run(*dialog);
}

LONG OpenForDisplay(HWND parent, const char* title, CAlFlags* flags, const CFK* key, LONG serving, HWND partner,
                    LONG mode, LONG partner_kind, HWND hide, LONG word1, LONG word2, double consumed, LONG index) {
  return SavenoAlFlagsCEx(parent, title, flags, key, serving, partner, mode, partner_kind, hide, word1, word2, consumed,
                          index);
}

// The shorter of the two caller texts, or -1 when both hold a whole text.
int ShortTextLength(const char* contains_text, const char* traces_text) {
  // The contains text is measured first, and the first text under 24 characters decides: lengths
  // 24 and 10 give 10, two of 24 give -1. A null pointer counts as length 0, so the caller never
  // gets to copy into a null buffer.
  for (const char* text : {contains_text, traces_text}) {
    const std::size_t length = text ? std::strlen(text) : 0;
    if (length < kFlagTextLength) return static_cast<int>(length);
  }
  return -1;
}

}  // namespace

void InstallAllergyDialog() {
  SetAllergyDialogOpener(&OpenForDisplay);
  SetPartnerRegistration(KD_PARTNER_ALLERGY, &SavenoAlFlagsSetPartner);
}

// Reaches the innermost open allergy dialog; without one the call does nothing but trace.
PELGRA_API void SavenoAlFlagsSetPartner(HWND partner) {
  RunAllergyExport("SavenoAlFlagsSetPartner", 0, [&]() -> LONG {
    if (CKDAllergyDlg* dialog = OpenAllergyDialog()) dialog->SetPartner(Window(partner));
    return 0;
  });
}

// The two unnamed values are accepted for the signature and ignored. Whatever the dialog edits
// goes through the caller's pointers, which therefore have to stay valid until the call returns.
PELGRA_API LONG SavenoAlFlagsCEx(HWND parent, const void* title_or_choice, CAlFlags* flags, const CFK* key,
                                 LONG serving, HWND partner, LONG mode, LONG partner_kind, HWND third, LONG, LONG,
                                 double consumed, LONG item_index) {
  return RunAllergyExport("SavenoAlFlagsCEx", IDCANCEL, [&] {
    return RunDialog(parent, title_or_choice, flags, key, serving, partner, mode, partner_kind, third, consumed,
                     item_index);
  });
}

// Same dialog with a consumed amount of 0.0. It goes through the other export, so the trace shows
// both names, one pair within the other.
PELGRA_API LONG SavenoAlFlagsEx(HWND parent, const void* title_or_choice, CAlFlags* flags, const CFK* key, LONG serving,
                                HWND partner, LONG mode, LONG partner_kind, HWND third, LONG word1, LONG word2,
                                LONG item_index) {
  return RunAllergyExport("SavenoAlFlagsEx", IDCANCEL, [&] {
    return SavenoAlFlagsCEx(parent, title_or_choice, flags, key, serving, partner, mode, partner_kind, third, word1,
                            word2, 0.0, item_index);
  });
}

// Edits a local set built from the two texts. The buffers are both input and output: they are
// written only after IDOK, and only if each came in with at least 24 characters.
PELGRA_API LONG SavenoAlFlagsBLSExt(HWND parent, const char* title, char* contains_text, char* traces_text) {
  return RunAllergyExport("SavenoAlFlagsBLSExt", IDCANCEL, [&]() -> LONG {
    CAlFlags flags;
    flags.m_contains_text = contains_text ? contains_text : "";
    flags.m_traces_text = traces_text ? traces_text : "";
    flags.SetFromTexts();
    const LONG result = RunDialog(parent, title, &flags, nullptr, 0, 0, kOwnFoodMode, 0, 0, 0.0, -1);
    if (result != IDOK) return result;
    // The buffers' own texts are the only measure of their room: a whole text fits, anything shorter may not.
    if (const int length = ShortTextLength(contains_text, traces_text); length >= 0) {
      // The number shown is the length found, as in "10 => ...". The hex escape ends at the r
      // because that is no hex digit; a letter from a to f there would be read into it.
      win::ShowMessageBox(parent, (std::to_string(length) + " => Puffer f\xFCr Flags zu klein!").c_str(),
                          kAllergyModule, MB_OK);
      // The edits are dropped and the caller sees a cancel, with both buffers unchanged.
      return IDCANCEL;
    }
    flags.UpdateTexts();
    // Copies 25 bytes, 24 characters and the null. The length check above has shown that each
    // buffer already held that much.
    std::memcpy(contains_text, flags.m_contains_text.c_str(), kFlagTextLength + 1);
    std::memcpy(traces_text, flags.m_traces_text.c_str(), kFlagTextLength + 1);
    return result;
  });
}

// A given set wins: it is shown directly and the client is not looked at. Otherwise the client's
// profile is loaded and a local copy of its allergies is shown.
PELGRA_API LONG SavenoShowAlFlags(HWND parent, const CFK* client, CAlFlags* flags) {
  return RunAllergyExport("SavenoShowAlFlags", kNoProfile, [&]() -> LONG {
    if (flags) return RunDialog(parent, nullptr, flags, nullptr, 0, 0, kDisplayMode, 0, 0, 0.0, -1);
    if (!client) return kNoProfile;
    CString name;
    const std::unique_ptr<CKDEsser> profile = GetEsserFromClient(*client, &name);
    if (!profile) return kNoProfile;
    CAlFlags client_flags;
    CopyClientFlags(*profile, client_flags);
    const CString title = CString(T(kForText)) + client->GetDisplayText() + (name.IsEmpty() ? "" : " " + name);
    // title and client_flags are locals the dialog only points to; they last because the dialog
    // runs modally within this statement.
    return RunDialog(parent, title.c_str(), &client_flags, nullptr, 0, 0, kDisplayMode, 0, 0, 0.0, -1, client, name);
  });
}

// Returns 1 when the allergies were copied, else 0 with the caller's set unchanged.
PELGRA_API LONG SavenoAlGetClientAllergie(const CFK* client, CAlFlags* flags) {
  return RunAllergyExport("SavenoAlGetClientAllergie", 0, [&]() -> LONG {
    if (!client || !flags) return 0;
    const std::unique_ptr<CKDEsser> profile = GetEsserFromClient(*client, nullptr);
    if (!profile) return 0;
    // Working on a copy keeps a failed CopyClientFlags from leaving the caller's set half filled.
    CAlFlags copied = *flags;
    if (!CopyClientFlags(*profile, copied)) return 0;
    // Only the two arrays go back; the caller's texts stay as they were and are not brought in
    // line with them here.
    for (int k = 0; k < 4; ++k) {
      flags->m_contains[k] = copied.m_contains[k];
      flags->m_traces[k] = copied.m_traces[k];
    }
    return 1;
  });
}

PELGRA_API LONG SavenoAlPlan(HWND parent, const char* title, CPointerArray* plan_lines, const CFK* client,
                             CAlFlags* client_flags, HWND main_window, LONG, LONG, HWND third) {
  return RunAllergyExport("SavenoAlPlan", IDCANCEL, [&]() -> LONG {
    // Runs on the stack of its own dialog type, so SavenoAlFlagsSetPartner, which asks for a
    // CKDAllergyDlg, does not reach it.
    auto dialog = std::make_unique<CKDAllergyPlanDlg>(Window(parent), title, plan_lines, client, client_flags,
                                                      Window(main_window), Window(third));
    return DialogStack<CKDAllergyPlanDlg>::Run(*dialog);
  });
}
