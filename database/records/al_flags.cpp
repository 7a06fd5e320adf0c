/*
 * Replaces a caller's text with the one a full allergen flag set gives, behind a guarded export.
 */
#include "records/al_flags.h"

#include <cstring>

#include "brunok/allergy.h"
#include "core/module_tag.h"
#include "win/export_guard.h"

void SetAllFlagsInBuffer(char* buffer) {
  // A length of 24 or more means at least 25 bytes, so the terminator written at index 24 still
  // fits.
  if (!buffer || std::strlen(buffer) < 24) return;
  CAlFlags flags;
  for (int k = 0; k < 4; ++k) flags.m_contains[k] = flags.m_traces[k] = 0xFFFFFFF0u;
  flags.UpdateTexts();
  std::memcpy(buffer, flags.m_contains_text.c_str(), 24);
  buffer[24] = 0;
}

BRUNOK_API void KLSetAllFlagsInBuffer(char* buffer) {
  win::GuardExport(kBrunokModule, __func__, [&] { SetAllFlagsInBuffer(buffer); });
}
