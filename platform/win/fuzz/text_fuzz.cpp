// The code-page converters and Format: every text from a file, a table or the other program passes the
// converters, and format strings come from the texts table a user may edit. The first byte chooses:
//   0 the converters, checked to map Windows-1252 and code page 850 one to one through UTF-8, and file
//     names with DOS wildcards (name and pattern split at the first NUL);
//   1 a format string, formatted with arguments that are all pointers to one text.
#include <cstdlib>
#include <string>

#include "framework/cstring.h"
#include "framework/host_path.h"
#include "fuzz_target.h"
#include "win/codepage.h"

namespace {

enum Reader : char { kConverters = 0, kFormat = 1 };

// Each conversion takes at most a width, a precision and a value of two slots from the list.
constexpr int kMaxConversions = 12;

void Check(bool condition) {
  if (!condition) std::abort();
}

void Convert(std::string_view bytes) {
  using win::CodePage;
  for (CodePage page : {CodePage::windows1252, CodePage::oem850}) {
    const std::string utf8 = win::AnsiToUtf8(bytes, page);
    Check(win::IsValidUtf8(utf8));
    std::string back;
    Check(win::Utf8ToAnsiExact(utf8, back, page));
    Check(back == bytes);
    Check(win::DecodeToUnicode(bytes, page).size() == bytes.size());
  }
  std::string exact;
  const bool valid = win::Utf8ToAnsiExact(bytes, exact);
  Check(!valid || win::IsValidUtf8(bytes));
  Check(win::Utf8ToAnsi(bytes) == exact);
  Check(win::AnsiToOem(bytes).size() == bytes.size() && win::OemToAnsi(bytes).size() == bytes.size());
  std::string name;
  if (framework::SystemName(bytes, name)) Check(win::AnsiToUtf8(name) == bytes);
  const std::size_t split = bytes.find('\0');
  if (split != std::string_view::npos) {
    const std::string_view file = bytes.substr(0, split), pattern = bytes.substr(split + 1);
    framework::MatchesDosWildcard(file, pattern);
    framework::EqualsNoCaseAnsi(file, pattern);
  }
}

void Format(std::string text) {
  int conversions = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '%' && ++conversions > kMaxConversions) text.resize(i);
  const char* a = "Text";
  const std::string out = FormatText(text.c_str(), a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a,
                                     a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a);
  // No field is wider than 4,096, plus the digits before the point of the largest double.
  Check(out.size() <= text.size() + std::size_t(conversions) * (4096 + 320));
  CString formatted;
  formatted.Format(text.c_str(), a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a,
                   a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a);
  Check(formatted.str() == out);
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return kRefused;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0]) {
    case kConverters:
      Convert(bytes);
      return kAccepted;
    case kFormat:
      Format(std::string(bytes.substr(0, bytes.find('\0'))));
      return kAccepted;
    default:
      return kRefused;
  }
}

std::vector<Seed> WriterSeeds() {
  const std::string german =
      "Gr\xF6\xDF"
      "e M\xFCsli \x80 \xB5g";  // Windows-1252
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  return {
      {"converters-german", std::string(1, kConverters) + german},
      {"converters-utf8", std::string(1, kConverters) + win::AnsiToUtf8(german)},
      {"converters-oem", std::string(1, kConverters) + win::AnsiToOem(german)},
      {"converters-every-byte", std::string(1, kConverters) + all_bytes},
      {"converters-wildcard", std::string(1, kConverters) + std::string("KUNDE.DB\0*.D?", 13)},
      {"format-texts", std::string(1, kFormat) + "Esser_Sym_Tab: Unknown suffix %s! %-4s|%4s %c"},
      {"format-numbers", std::string(1, kFormat) + " G%lu M%lu %03d|%6.2f %I64d %x %X %o %d%% %*d %.*s %p %hd %Lg"},
  };
}

}  // namespace fuzz
