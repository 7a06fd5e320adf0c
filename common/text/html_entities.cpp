/*
 * Rewrites a text in place, by table for entities and OEM umlauts and byte by byte for the
 * cleaning, and returns the same text for chaining. With the OEM page ToHtml and CleanText convert
 * the umlauts first, since their own rules know only the Windows-1252 bytes.
 */
#include "common/text/html_entities.h"

#include <string>

#include "common/text/string_helpers.h"
#include "framework/ansi_literal.h"

namespace {

struct Entity {
  const char* character;
  const char* entity;
};

// Order matters: the ampersand before the entities that bring their own.
const Entity kEntities[] = {
    {"&", "&amp;"},       {"\"", "&quot;"},     {"<", "&lt;"},         {">", "&gt;"},
    {"Ü"_ansi, "&Uuml;"}, {"Ö"_ansi, "&Ouml;"}, {"Ä"_ansi, "&Auml;"},  {"ü"_ansi, "&uuml;"},
    {"ö"_ansi, "&ouml;"}, {"ä"_ansi, "&auml;"}, {"ß"_ansi, "&szlig;"}, {"µ"_ansi, "&#181;"},
};

struct OemUmlaut {
  char oem;
  char ansi;
};

// No result byte is also a source byte, so the replacements cannot feed each other and their order
// does not matter.
const OemUmlaut kOemUmlauts[] = {
    {'\x9A', '\xDC'}, {'\x99', '\xD6'}, {'\x8E', '\xC4'}, {'\x81', '\xFC'},
    {'\x94', '\xF6'}, {'\x84', '\xE4'}, {'\xE1', '\xDF'}, {'\xE6', '\xB5'},
};

bool IsRemoved(unsigned char ch) {
  // Zero and 127 are kept, as only 1 to 31 and the bytes from 128 up can be removed.
  if (ch >= 1 && ch <= 31) return ch != 9 && ch != 10 && ch != 13;
  if (ch < 128) return false;
  switch (ch) {
    case 181:
    case 196:
    case 214:
    case 220:
    case 223:
    case 228:
    case 229:
    case 246:
    case 252:
      return false;
    default:
      return true;
  }
}

}  // namespace

CString& ToHtml(CString& text, TextCodePage page) {
  if (page == TextCodePage::oem) OemUmlautsToAnsi(text);
  for (const Entity& e : kEntities) text.Replace(e.character, e.entity);
  return text;
}

CString& OemUmlautsToAnsi(CString& text) {
  for (const OemUmlaut& u : kOemUmlauts) text.Replace(u.oem, u.ansi);
  return text;
}

CString& CleanText(CString& text, TextCodePage page) {
  if (page == TextCodePage::oem) OemUmlautsToAnsi(text);
  std::string kept;
  for (char ch : text.view())
    if (!IsRemoved(static_cast<unsigned char>(ch))) kept += ch;
  text = CString(kept);
  return text;
}
