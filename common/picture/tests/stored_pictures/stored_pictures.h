#pragma once
// The database library's stored pictures, kept in memory for the picture tests and fuzz target: the
// same three exports, a value per key text.

#include <map>
#include <string>
#include <vector>

#include "framework/types.h"
#include "gui_display/clipboard.h"

namespace picture_test {

struct Store {
  std::map<std::string, std::vector<BYTE>> values;
  bool refuse_writes = false;
  int handed_out = 0;  // buffers not yet handed back
};

Store& Pictures();
void ResetPictures();

// A picture of the given size and depth, each pixel's value (x + y) modulo the colours; a 40-byte header
// unless core is set, the colour table full unless used_colors says otherwise.
std::vector<BYTE> MakeDib(int width, int height, int bits, int used_colors = 0, bool core = false);
// The BMP file of a DIB as the file header puts it in front.
std::vector<BYTE> BmpFile(const std::vector<BYTE>& dib, DWORD pixel_offset = 0);
// A global block with these bytes.
HGLOBAL BlockOf(const std::vector<BYTE>& bytes);
std::vector<BYTE> BytesOfBlock(HGLOBAL block);

}  // namespace picture_test
