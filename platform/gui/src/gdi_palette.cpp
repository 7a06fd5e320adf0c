// Palettes: their entries behind the handle, and a DC's selected palette, which only answers what was
// selected before.

#include <cstddef>

#include "dc_state.h"
#include "gdi_handle.h"
#include "gui/palette.h"

// Copies a palette's entries behind a handle and reads them back; nothing here changes how a DC
// draws. The entries lie one after another from palPalEntry on, so the caller's block must really
// hold palNumEntries of them. SelectPalette merely remembers a handle in the DC's state, without
// taking ownership.
HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palNumEntries == 0) return nullptr;
  const auto* entries =
      reinterpret_cast<const PALETTEENTRY*>(reinterpret_cast<const BYTE*>(palette) + offsetof(LOGPALETTE, palPalEntry));
  HGDIOBJ h = gui::NewHandle(OBJ_PAL);
  h->palette.assign(entries, entries + palette->palNumEntries);
  return h;
}

IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

BOOL CPalette::CreatePalette(const LOGPALETTE* palette) {
  HPALETTE h = ::CreatePalette(palette);
  return h ? Attach(h) : FALSE;
}

int CPalette::GetEntryCount() const {
  const GdiObjectHandle* h = gui::LiveHandle(m_hObject);
  return h ? static_cast<int>(h->palette.size()) : 0;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
  const GdiObjectHandle* h = gui::LiveHandle(m_hObject);
  if (!h || !entries || start >= h->palette.size()) return 0;
  UINT copied = 0;
  // Stops at the end of the palette: asked for 10 entries from 250 of 256, it copies 6.
  for (UINT i = start; i < h->palette.size() && copied < count; ++i) entries[copied++] = h->palette[i];
  return copied;
}

CPalette* CPalette::FromHandle(HPALETTE handle) { return dynamic_cast<CPalette*>(CGdiObject::FromHandle(handle)); }

CPalette* CDC::SelectPalette(CPalette* palette, BOOL /*force_background*/) {
  HGDIOBJ previous = state_->palette;
  state_->palette = palette ? palette->m_hObject : nullptr;
  // Looked up through the registry, so a palette deleted since it was selected comes back as
  // nullptr.
  return CPalette::FromHandle(previous);
}

// Zero reports that no entries were mapped, as there is no system palette to fill.
UINT CDC::RealizePalette() { return 0; }
