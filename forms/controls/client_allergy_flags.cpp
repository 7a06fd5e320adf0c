/*
 * Owns one set of allergy flags and records whether the database library points to it. Making a
 * new set first releases the old one, so the two never exist together.
 */
#include "controls/client_allergy_flags.h"

#include <memory>

#include "brunok/allergy.h"
#include "common/allergy/al_flags.h"
#include "pelgra/pelgra.h"

namespace {

std::unique_ptr<CAlFlags>& Current() {
  static std::unique_ptr<CAlFlags> flags;
  return flags;
}

// Whether the database library holds the current set (by pointer).
bool& Handed() {
  static bool handed = false;
  return handed;
}

}  // namespace

long InitClientAllergyFlags(const CFK& client) {
  FreeClientAllergyFlags();
  auto flags = std::make_unique<CAlFlags>();
  flags->SetSelectorBits();
  flags->UpdateTexts();
  const LONG answer = SavenoAlGetClientAllergie(&client, flags.get());
  // Kept even when the answer is 0; only the hand-over to the database library depends on the
  // answer.
  Current() = std::move(flags);
  if (answer != 0) {
    Current()->UpdateTexts();
    BrunokSetClientAllergie(Current().get());
    Handed() = true;
  }
  return answer;
}

void FreeClientAllergyFlags() {
  if (!Current()) return;
  // Must come before the reset, or the library would keep a pointer to freed memory.
  if (Handed()) BrunokSetClientAllergie(nullptr);
  Handed() = false;
  Current().reset();
}

const CAlFlags* ClientAllergyFlags() { return Current().get(); }
