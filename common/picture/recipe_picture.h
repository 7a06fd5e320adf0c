#pragma once
// The picture of a recipe: one device-independent bitmap with its palette and size, read from BMP files
// and the clipboard's blocks, painted fitted into a rectangle on screen or paper, and stored with the
// recipe in the database library. The shell's logo and the display library's relation window share it.

#include <memory>

#include "framework/gdi_types.h"
#include "gui/dc.h"
#include "gui/palette.h"
#include "gui_display/clipboard.h"

class CFK;

class CRecipePicture {
 public:
  CRecipePicture() = default;
  ~CRecipePicture();
  CRecipePicture(const CRecipePicture&) = delete;
  CRecipePicture& operator=(const CRecipePicture&) = delete;

  // Size and palette of the block held; a block that does not hold a picture is dropped with a box.
  void InitDib();
  // 1 when the file gave a picture. A refused file keeps the picture held so far.
  int LoadFromFile(const char* path);
  // 1 when the recipe's stored picture was read.
  int LoadFromDatabase(const CFK* key);
  // Without a picture the stored one is removed (0); else 1 when the picture was stored.
  int SaveToDatabase(const CFK* key);
  // Frees the block held so far and takes ownership of the new one (or none); InitDib sets it up.
  void SetHandle(HGLOBAL block);
  // Fitted into the rectangle (scaled down only, aspect kept), across the page width when printing.
  // With an out-rectangle nothing is drawn and the rectangle the picture would take is returned.
  void Paint(CDC* dc, const RECT* rect, POINT* out_point = nullptr, RECT* out_rect = nullptr);

  HGLOBAL m_hDib = nullptr;
  std::unique_ptr<CPalette> m_pPalette;
  CSize m_size{1, 1};

 private:
  void Free();
};

// Draws the block's source rectangle into the destination, which it leaves as the picture was fitted;
// the out-point receives the right and bottom edge of an unscaled picture. FALSE for a block that holds
// no picture.
BOOL PaintDib(CDC* dc, RECT* destination, HGLOBAL dib, const RECT* source, CPalette* palette,
              POINT* out_point = nullptr, RECT* out_rect = nullptr);
// The block's colour table as a logical palette attached to the palette object; FALSE without colours.
BOOL CreateDibPalette(HGLOBAL dib, CPalette* palette);
