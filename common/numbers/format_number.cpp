/*
 * Lays out a double as fixed-point text. FcvtDigits does the rounding; FormatNumberText then keeps
 * sign, padding, integer part and fraction as separate pieces, so that shortening can take from
 * each before they are joined. The buffer form copies what fits, the CString form returns the
 * whole text, and both yield no text for a negative number of decimals.
 */
#include "common/numbers/format_number.h"

#include <string>

#include "common/numbers/c_number_conversion.h"

namespace {

std::string FormatNumberText(double value, int decimals, int width, UINT flags) {
  const DecimalDigits d = FcvtDigits(value, decimals);
  const int length = static_cast<int>(d.digits.size());
  const int point = d.decimal_point;

  // 12.34 with 2 decimals comes as "1234" and point 2, split into "12" and "34".
  std::string integer = point > 0 ? d.digits.substr(0, std::size_t(point)) : std::string("0");
  // The fraction as written: leading zeros for a point before the digits, then the digits after it.
  std::string fraction;
  if (decimals > 0) {
    // 0.05 with 2 decimals comes as "5" and point -1, so one zero goes in front: "05". A value
    // rounded to nothing has point -decimals and gets zeros throughout.
    if (point < 0) fraction.assign(std::size_t(-point < decimals ? -point : decimals), '0');
    fraction += point > 0 ? d.digits.substr(std::size_t(point < length ? point : length)) : d.digits;
    fraction.resize(std::size_t(decimals), '0');
  }
  bool decimalChar = decimals != 0 && point <= length;

  // A value such as -0.004 with 2 decimals loses its minus here, but still gets a plus under
  // kFormatAlwaysSign.
  const bool rounds_to_zero = d.digits.find_first_not_of('0') == std::string::npos;
  std::string sign;
  if (d.negative && !rounds_to_zero)
    sign = "-";
  else if (flags & kFormatAlwaysSign)
    sign = "+";

  const bool fill = flags & (kFormatFillZeros | kFormatFillBlanks);
  // Blanks win when both fill flags are set.
  const char fill_char = (flags & kFormatFillBlanks) ? ' ' : '0';
  int pad = 0;
  if (fill) {
    // The padding counts all decimals, before trailing zeros are dropped. 1.5 with 2 decimals,
    // width 8 and zero fill is "00001.50", and with zeros dropped the shorter "00001.5".
    pad = width - int(sign.size()) - int(integer.size()) - (decimalChar ? 1 : 0) - decimals;
    if (pad < 0) pad = 0;
  }

  if ((flags & kFormatDropTrailingZeros) && decimalChar) {
    const auto last = fraction.find_last_not_of('0');
    fraction.resize(last == std::string::npos ? 0 : last + 1);
    if (fraction.empty()) decimalChar = false;
  }

  // Shortening gives up the sign first, then padding, leading integer digits, the point and
  // finally leading decimals, so the end of the text survives: 1234.5 with 1 decimal and width 4
  // becomes "34.5".
  if (flags & kFormatShortenToWidth) {
    auto total = [&] {
      return int(sign.size()) + pad + int(integer.size()) + (decimalChar ? 1 : 0) + int(fraction.size());
    };
    if (total() > width) sign.clear();
    int over = total() - width;
    if (over > 0) {
      const int cut = over < pad ? over : pad;
      pad -= cut;
      over -= cut;
    }
    if (over > 0) {
      const int cut = over < int(integer.size()) ? over : int(integer.size());
      integer.erase(0, std::size_t(cut));
      over -= cut;
    }
    if (over > 0 && decimalChar) {
      decimalChar = false;
      --over;
    }
    if (over > 0) fraction.erase(0, std::size_t(over < int(fraction.size()) ? over : int(fraction.size())));
  }

  std::string out = sign;
  // The fill stands between sign and number: -1.5 in width 6 with blanks is "-  1.5".
  out.append(std::size_t(pad), fill_char);
  out += integer;
  if (decimalChar) out += (flags & kFormatDecimalComma) ? ',' : '.';
  out += fraction;
  // This cut takes from the right, unlike kFormatShortenToWidth; a negative width leaves nothing.
  if ((flags & kFormatAtMostWidth) && int(out.size()) > width) out.resize(std::size_t(width > 0 ? width : 0));
  return out;
}

}  // namespace

char* FormatNumber(char* buffer, std::size_t size, double value, int decimals, int width, UINT flags) {
  if (buffer == nullptr || size == 0) return buffer;
  const std::string text = decimals < 0 ? std::string() : FormatNumberText(value, decimals, width, flags);
  const bool terminate = !(flags & kFormatNoTerminator);
  std::size_t room = terminate ? size - 1 : size;
  // Without a terminator, buffer bytes behind a shorter text keep their old content.
  const std::size_t n = text.size() < room ? text.size() : room;
  text.copy(buffer, n);
  if (terminate) buffer[n] = '\0';
  return buffer;
}

CString FormatNumber(double value, int decimals, int width, UINT flags) {
  if (decimals < 0) return CString();
  return CString(FormatNumberText(value, decimals, width, flags & ~UINT(kFormatNoTerminator)));
}
