// Constants, clock readings and short texts that several libraries share through the texts library.

#include <cstdio>
#include <cstring>
#include <ctime>

#include "framework/ansi_literal.h"
#include "framework/cstring.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "utilities/clock.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kProgramTitleText = 3000003;

// One word for the whole process. KTGetFlagsPointer hands out its address, so what a caller writes
// there shows in the next KTGetFlags.
DWORD& FlagsWord() {
  static DWORD flags = 0;
  return flags;
}

// The result is either a constant or the scratch buffer itself, so the buffer must live as long as
// the name is used.
const char* WordVersionName(LONG version, char* scratch, std::size_t size) {
  switch (version) {
    case 6:
    case 7:
      // Only versions 6 and 7 get the ".0", as in "Word 6.0"; an unlisted 14 becomes "Word 14"
      // below.
      std::snprintf(scratch, size, "Word %d.0", static_cast<int>(version));
      return scratch;
    case 8:
      return "Word 97";
    case 9:
      return "Word 2000";
    case 10:
      return "Word 2002 / XP";
    case 11:
      return "Word 2003";
    case 12:
      return "Word 2007";
    case 13:
      return "nächste Wordversion"_ansi;
    default:
      std::snprintf(scratch, size, "Word %d", static_cast<int>(version));
      return scratch;
  }
}

}  // namespace

namespace tamsil {

// Works in seconds since 1970, not in days; any earlier time is raised to the constant, which
// falls on 1 January 2000.
LONG TodayFrom(std::time_t now) {
  constexpr std::time_t kFirstDayOf2000 = 946713600;
  return static_cast<LONG>(now < kFirstDayOf2000 ? kFirstDayOf2000 : now);
}

}  // namespace tamsil

DWORD* KTGetFlagsPointer() {
  return win::GuardExport(kTamsilModule, __func__, static_cast<DWORD*>(nullptr),
                          [&]() -> DWORD* { return &FlagsWord(); });
}
DWORD KTGetFlags() {
  return win::GuardExport(kTamsilModule, __func__, DWORD{0}, [&]() -> DWORD { return FlagsWord(); });
}

LONG KTGetTime() {
  // Counts whole steps of ten minutes since 1970: 1199 seconds give 1, 1200 give 2.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return static_cast<LONG>(std::time(nullptr) / 600); });
}
LONG KTGetToday() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::TodayFrom(std::time(nullptr)); });
}

COLORREF KTGetBkColor() {
  return win::GuardExport(kTamsilModule, __func__, COLORREF{0}, [&]() -> COLORREF { return 0xC0C0C0; });
}

const char* KTGetProgName() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* {
    // Static so that the returned pointer outlives the call. Each call assigns the title anew, so
    // a caller that keeps the text should copy it.
    static CString title;
    title = T(kProgramTitleText);
    return title;
  });
}

void KTManageState() {
  win::GuardExport(kTamsilModule, __func__, [&] {});
}

COLORREF FuzzyColorDistributor(double value) {
  return win::GuardExport(kTamsilModule, __func__, COLORREF{0}, [&]() -> COLORREF {
    // A COLORREF holds red in its lowest byte, so these are red, yellow and green. The limits
    // belong to the upper band: 0.2 is already yellow and 0.8 green.
    if (value < 0.2) return 0x0000FF;
    if (value < 0.8) return 0x00FFFF;
    return 0x008000;
  });
}

const char* KTGetModifierExtraDisplay(LONG modifier) {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* {
    // Both ends of the range count. The text brings its own comma and space, and other modifiers
    // give an empty text, so the result can be put before further text either way.
    if (modifier >= 41070 && modifier <= 41073) return "Chronisch-entzündliche Darmerkrankung, "_ansi;
    return "";
  });
}

char* KTPrintWordVersion(char* out) {
  return win::GuardExport(kTamsilModule, __func__, out, [&]() -> char* {
    if (!out) return nullptr;
    char scratch[32];
    // The caller's buffer must hold 128 bytes. The name is copied into it here, before the scratch
    // buffer goes out of scope.
    std::snprintf(out, 128, "Microsoft %s", WordVersionName(KTGetWordVersion(), scratch, sizeof scratch));
    return out;
  });
}
