#pragma once
// Logical palettes. The devices here draw in true colour, so a palette keeps its entries for whoever asks
// and selecting or realising it changes no colour; the calls answer as on a device without palettes.

#include "framework/types.h"
#include "gui/api.h"
#include "gui/gdi.h"

inline constexpr int OBJ_PAL = 5;

using HPALETTE = HGDIOBJ;

struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
};

// As the original lays it out: the entries follow the two counts in one block.
struct LOGPALETTE {
  WORD palVersion = 0x300;
  WORD palNumEntries = 0;
  PALETTEENTRY palPalEntry[1];
};

// Null for a null palette or one without entries.
GUI_API HPALETTE CreatePalette(const LOGPALETTE* palette);

class GUI_API CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)

 public:
  CPalette() = default;
  BOOL CreatePalette(const LOGPALETTE* palette);
  int GetEntryCount() const;
  // Answers the entries copied.
  UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
  static CPalette* FromHandle(HPALETTE handle);
  operator HPALETTE() const { return m_hObject; }
};
