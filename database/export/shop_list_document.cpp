// The shopping list to the office program: the list text into SHOPLIST.TXT of the Word folder, read by the
// recipe-list letter, which the office program then opens with letter number 12.

#include <string>

#include "brunok/exports.h"
#include "core/module_tag.h"
#include "export/shop_list_document.h"
#include "export/word_letter.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kRecipeListDocument = 11301017;
constexpr LONG kShopListLetterNumber = 12;

bool IsNameCharacter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '_' || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

CString WordFolder() {
  char folder[261] = {};
  CString path = KTGetAliasPath("WORD", folder);
  path.TrimRight("\\/");
  return path + "\\";
}

}  // namespace

CString SafeDocumentName(const char* name) {
  std::string text = name ? name : "";
  std::string extension;
  const std::size_t dot = text.rfind('.');
  if (dot != std::string::npos && text.size() - dot == 4) {
    extension = text.substr(dot);
    text.resize(dot);
    for (char& c : extension)
      if (!IsNameCharacter(static_cast<unsigned char>(c)) && c != '.') c = '_';
  }
  std::string kept;
  for (const char c : text)
    if (IsNameCharacter(static_cast<unsigned char>(c))) kept += c;
  return CString((kept + extension).c_str());
}

LONG WriteShopListToWord(const CString* text, const CString* name) {
  if (!text || !name) return 0;
  const CString folder = WordFolder();
  const std::string bytes = SafeDocumentName(*name).str() + "\r\n" + text->str() + "\r\n";
  // The letter would otherwise show the last list: nothing starts without the new one.
  if (WritePrivateFile(folder + "SHOPLIST.TXT", bytes) != PrivateWrite::done) return 0;
  KTWriteIniWordLetterNo(kShopListLetterNumber);
  char document[261] = {};
  KTGetTrueTableName(kRecipeListDocument, document);
  return ZentorStarteWord(0, document, 0) > 32 ? 1 : 0;
}

BRUNOK_API void KLWriteShopListToWord(const CString* text, const CString* name) {
  win::GuardExport(kBrunokModule, __func__, [&] { WriteShopListToWord(text, name); });
}
