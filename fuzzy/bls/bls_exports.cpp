// The food-table name and serving change: filling the shared state, the dialog, reading it back.

#include <algorithm>
#include <cstring>

#include "bls/bls_change.h"
#include "brunok/portions.h"
#include "library/application.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"

namespace {

// Writes at most size bytes, the zero included: size 8 and "Portionen" give "Portione" cut to 7
// characters plus the zero. The upper limit keeps the size positive when it becomes an int. A null
// buffer or size 0 writes nothing.
void CopyOut(char* buffer, DWORD size, const CString& text) {
  if (!buffer || size == 0) return;
  const CString cut = morvax::Cut(text.c_str(), static_cast<int>(std::min<DWORD>(size, 1 << 20)));
  std::memcpy(buffer, cut.c_str(), static_cast<std::size_t>(cut.GetLength()) + 1);
}

}  // namespace

// Serves both directions, chosen by bit 0 of flags. Clear, it fills the state before K0BLSChange
// and returns 0; set, it copies name and equivalent out afterwards.
LONG K0BLSChangeInit(const CFK* key, LONG serving, const char* bls_name, char* name, DWORD name_size,
                     const char* /*unused1*/, const char* /*unused2*/, const char* default_serving,
                     const char* /*unused3*/, char* equivalent, DWORD equivalent_size, LONG flags) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&]() -> LONG {
    using State = morvax::BlsChangeState;
    State& state = morvax::TheBlsChangeState();
    LONG unit = 0;
    const double grams = key ? KLGetHelpingFromServingList(key, serving, &unit) : 0.0;
    CString serving_text;
    // Also taken without a key, since the weight is then 0.
    if (grams < 0.1) {
      serving_text = morvax::Cut(default_serving, State::kAmountSize);
    } else {
      char text[64] = {};
      KTExportFormatDec(text, 1, grams);
      serving_text = text;
    }
    LONG result = 0;
    if ((flags & 1) == 0) {
      state.bls_name = morvax::Cut(bls_name, State::kBlsNameSize);
      state.name = morvax::Cut(name, State::kNameSize);
      state.equivalent = morvax::Cut(equivalent, State::kAmountSize);
      // The caller's bits preset the radio buttons: 0xC0 opens with name and serving self-defined.
      state.flags = static_cast<DWORD>(flags);
    } else {
      // Each buffer takes what its capacity holds.
      CopyOut(name, name_size, state.name);
      CopyOut(equivalent, equivalent_size, state.equivalent);
      // Reports which of the two texts are self-defined: both give 10 + 64 + 256 = 330, neither
      // gives 10.
      result = 10 + static_cast<LONG>(state.flags & (State::kNameSelf | State::kEquivalentSelf));
    }
    // Runs for both directions, so the read-back call also resets serving and unit names to those
    // of the given key. Unit 0 leaves the names empty.
    CString singular;
    CString plural;
    if (unit != 0) KLGetHelpingNames(unit, &singular, &plural);
    state.singular = morvax::Cut(singular.c_str(), State::kUnitNameSize);
    state.plural = morvax::Cut(plural.c_str(), State::kUnitNameSize);
    state.bls_serving = serving_text;
    state.serving = serving_text;
    return result;
  });
}

// Returns the dialog's result only; the edited values wait in the shared state for K0BLSChangeInit
// with bit 0 set.
LONG K0BLSChange(const char* caption, const char* /*help_file*/, HWND parent) {
  return morvax::RunModalExport(__func__, LONG{0},
                                [&]() -> LONG { return static_cast<LONG>(morvax::RunBlsChange(caption, parent)); });
}
