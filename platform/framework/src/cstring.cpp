/*
 * Implements a byte string with int lengths and indexes on top of std::string, together with
 * printf-style formatting. FormatTextV parses the format itself, takes each argument from the list
 * and passes it with a rebuilt directive to AppendOne, which calls the C library; FormatText,
 * Format and FormatV all go through it. A null text pointer given to a CString method counts as
 * empty text. Searches turn npos into -1 or into the full length before it can reach an int.
 */
#include "framework/cstring.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "framework/exceptions.h"

namespace {

// Bytes are compared as unsigned, so 0xE9 sorts after 'z' (0x7A) even where char is signed and
// would make it negative. If one text is a prefix of the other, the shorter comes first.
int CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A fixed set, so trimming does not depend on the locale, and bytes above 0x7F need no cast as
// they would for isspace.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Building a string_view from a null pointer is undefined, hence the test.
std::string_view Safe(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Formats one conversion through the C library with the argument already taken from the list.
template <typename T>
void AppendOne(std::string& out, const std::string& conversion, T value) {
  char small[128];
  // snprintf returns the full length without the terminator, even when it had to cut the text. A
  // result of 127 fits in small; 128 does not, and the conversion runs again into a buffer of 129
  // bytes.
  const int n = std::snprintf(small, sizeof small, conversion.c_str(), value);
  if (n < 0) return;
  if (n < static_cast<int>(sizeof small)) {
    // Appending by count keeps a NUL that "%c" may have produced.
    out.append(small, static_cast<std::size_t>(n));
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), conversion.c_str(), value);
  out.append(big.data(), static_cast<std::size_t>(n));
}

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Widths and precisions beyond this fail their conversion: wider than any text the system shows, and
// each would be allocated whole.
constexpr long kMaxField = 4096;

// A number of the format, saturated at the largest the C library takes.
long ReadField(const char*& p) {
  // The cap is applied after every digit, so a long run of digits cannot overflow value. With no
  // digit at all the result is 0, which makes "%.f" mean precision 0.
  long value = 0;
  while (IsDigit(*p)) value = std::min(value * 10 + (*p++ - '0'), long(INT_MAX));
  return value;
}

}  // namespace

std::string FormatTextV(const char* format, va_list args) {
  std::string out;
  if (!format) return out;
  va_list ap;
  // The arguments are read from a copy, so the caller's list stays where it was and the caller
  // still ends it with va_end.
  va_copy(ap, args);
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      out.push_back(*p++);
      continue;
    }
    ++p;
    if (*p == '%') {
      out.push_back('%');
      ++p;
      continue;
    }
    std::string conversion = "%";
    while (IsFlag(*p)) conversion.push_back(*p++);
    long width = 0;
    if (*p == '*') {
      // The argument is widened to long before the sign is changed, since negating the smallest
      // int would overflow an int. A given -8 becomes the directive "%-8".
      const long given = va_arg(ap, int);
      if (given < 0) conversion.push_back('-');  // a negative width from the list justifies left
      width = given < 0 ? -given : given;
      ++p;
    } else {
      width = ReadField(p);
    }
    // Width and precision go into the directive as digits, so a '*' is already resolved and
    // AppendOne has just one argument to pass.
    if (width > 0) conversion += std::to_string(width);
    long precision = -1;
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        precision = va_arg(ap, int);  // a negative one counts as none
        ++p;
      } else {
        precision = ReadField(p);
      }
      if (precision >= 0) conversion += "." + std::to_string(precision);
    }
    enum class Size { normal, half, wide64, long_double } size = Size::normal;
    // The tests run left to right and stop at the first mismatch, so they do not read past the
    // terminator of a short format.
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      size = Size::wide64;
      p += 3;
    } else if (p[0] == 'l' && p[1] == 'l') {
      size = Size::wide64;
      p += 2;
    } else if (*p == 'l' || *p == 'w') {
      ++p;  // 'l' names 32 bits here, as on the original platform
    } else if (*p == 'h') {
      size = Size::half;
      ++p;
    } else if (*p == 'L') {
      size = Size::long_double;
      ++p;
    }
    const char conv = *p;
    // The format ended inside a conversion: the unfinished part is dropped, so "50%" gives "50".
    if (!conv) break;
    ++p;
    // A text's precision only cuts it; any other field beyond the bound prints nothing, its argument taken.
    const bool fails = width > kMaxField || (precision > kMaxField && conv != 's');
    // The va_arg in each call is evaluated before fails is tested, which keeps later conversions
    // in step with their arguments. "%5000d %d" with 1 and 2 prints " 2": the first field is over
    // the bound, but its 1 has been taken.
    const auto emit = [&](const std::string& directive, auto value) {
      if (!fails) AppendOne(out, directive, value);
    };
    switch (conv) {
      case 'd':
      case 'i':
        // A short arrives promoted to int and has to be read as int; the cast then cuts it to 16
        // bits, so "%hd" with 70000 prints 4464. Both "%I64d" and "%lld" end up as "%lld".
        if (size == Size::wide64) emit(conversion + "lld", va_arg(ap, long long));
        else if (size == Size::half) emit(conversion + "d", static_cast<short>(va_arg(ap, int)));
        else emit(conversion + "d", va_arg(ap, int));
        break;
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        if (size == Size::wide64) emit(conversion + "ll" + conv, va_arg(ap, unsigned long long));
        else if (size == Size::half)
          emit(conversion + conv, static_cast<unsigned short>(va_arg(ap, unsigned int)));
        else emit(conversion + conv, va_arg(ap, unsigned int));
        break;
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G':
        if (size == Size::long_double) emit(conversion + 'L' + conv, va_arg(ap, long double));
        else emit(conversion + conv, va_arg(ap, double));
        break;
      case 'c':
        emit(conversion + 'c', va_arg(ap, int));
        break;
      case 's': {
        const char* text = va_arg(ap, const char*);
        // The replacement text obeys width and precision like any other, so "%.3s" with null
        // prints "(nu".
        emit(conversion + 's', text ? text : "(null)");
        break;
      }
      case 'p':
        emit(conversion + 'p', va_arg(ap, void*));
        break;
      default:
        out.push_back(conv);  // an unknown conversion prints its character and takes no argument
        break;
    }
  }
  va_end(ap);
  return out;
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatTextV(format, args);
  va_end(args);
  return out;
}

// Orders like CompareBytes, but maps each byte through AsciiLower first. The two loops must keep
// the same unsigned comparison and length rule.
int CompareNoCaseAscii(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
    const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

CString::CString(const char* text) : data_(Safe(text)) {}

CString::CString(const char* text, int length) {
  // Copying stops at length bytes or at the first NUL, whichever comes first, so text needs no
  // terminator if length bytes are readable. A length of zero or less leaves the string empty.
  if (text && length > 0) data_.assign(text, strnlen(text, static_cast<std::size_t>(length)));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) data_.assign(static_cast<std::size_t>(repeat), ch);
}

CString& CString::operator=(const char* text) {
  data_.assign(Safe(text));
  return *this;
}

CString& CString::operator=(char ch) {
  data_.assign(1, ch);
  return *this;
}

char CString::GetAt(int index) const {
  // An index equal to the length is refused too, so the terminator cannot be read here.
  if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
  return data_[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
  data_[static_cast<std::size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& text) {
  data_ += text.data_;
  return *this;
}

CString& CString::operator+=(const char* text) {
  data_ += Safe(text);
  return *this;
}

CString& CString::operator+=(char ch) {
  data_ += ch;
  return *this;
}

int CString::Compare(const char* text) const { return CompareBytes(data_, Safe(text)); }

int CString::CompareNoCase(const char* text) const { return CompareNoCaseAscii(data_, Safe(text)); }

// The whole length is passed as count and the other overload cuts it: Mid(2) of "hello" asks for
// 5, gets min(5, 3) and returns "llo".
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  first = std::max(first, 0);
  count = std::max(count, 0);
  if (first >= GetLength()) return CString();
  // Comparing with the rest of the text, rather than adding first and count, avoids an int
  // overflow for a very large count.
  count = std::min(count, GetLength() - first);
  return CString(std::string_view(data_).substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  // Right(2) of "hello" becomes Mid(3, 2), "lo"; a count above the length gives the whole text, a
  // negative one nothing.
  count = std::clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char* set) const {
  // If every character belongs to the set the search gives npos, and min turns that into the full
  // length. "123ab" with the set "123" gives 3 and so "123".
  return Left(static_cast<int>(std::min(data_.find_first_not_of(Safe(set)), data_.size())));
}

CString CString::SpanExcluding(const char* set) const {
  return Left(static_cast<int>(std::min(data_.find_first_of(Safe(set)), data_.size())));
}

int CString::Find(char ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  const auto at = data_.find(ch, static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* sub, int start) const {
  // Here start may equal the length, so that an empty sub is found at the very end; the overload
  // for one character has nothing to find there.
  if (start < 0 || start > GetLength()) return -1;
  const auto at = data_.find(Safe(sub), static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  const auto at = data_.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* set) const {
  const auto at = data_.find_first_of(Safe(set));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char old_ch, char new_ch) {
  int count = 0;
  for (char& c : data_)
    if (c == old_ch) c = new_ch, ++count;
  return count;
}

int CString::Replace(const char* old_text, const char* new_text) {
  const std::string_view from = Safe(old_text);
  const std::string_view to = Safe(new_text);
  // An empty pattern would match at pos without moving it on, and the loop below would not end.
  if (from.empty()) return 0;
  int count = 0;
  // The result is built apart from data_, so inserted text is not searched again and both
  // arguments may point into this string. "aaa" with "aa" replaced by "b" matches once, at 0, and
  // gives "ba".
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at; (at = data_.find(from, pos)) != std::string::npos; pos = at + from.size(), ++count)
    out.append(data_, pos, at - pos).append(to);
  if (count) {
    out.append(data_, pos, std::string::npos);
    data_ = std::move(out);
  }
  return count;
}

int CString::Remove(char ch) {
  const auto before = data_.size();
  std::erase(data_, ch);
  return static_cast<int>(before - data_.size());
}

// A NUL character makes an empty text here, so nothing is inserted.
int CString::Insert(int index, char ch) { return Insert(index, std::string(1, ch).c_str()); }

int CString::Insert(int index, const char* text) {
  // Without the clamp, std::string::insert would throw for an index past the end.
  index = std::clamp(index, 0, GetLength());
  data_.insert(static_cast<std::size_t>(index), Safe(text));
  return GetLength();
}

int CString::Delete(int index, int count) {
  // A negative index is moved to 0 without shortening count: Delete(-2, 3) removes the first three
  // characters. A count reaching past the end is cut by erase.
  index = std::max(index, 0);
  if (count > 0 && index < GetLength())
    data_.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
  return GetLength();
}

void CString::MakeUpper() { std::transform(data_.begin(), data_.end(), data_.begin(), AsciiUpper); }

void CString::MakeLower() { std::transform(data_.begin(), data_.end(), data_.begin(), AsciiLower); }

void CString::MakeReverse() { std::reverse(data_.begin(), data_.end()); }

CString& CString::TrimLeft() {
  const auto it = std::find_if_not(data_.begin(), data_.end(), IsWhite);
  data_.erase(data_.begin(), it);
  return *this;
}

CString& CString::TrimLeft(char target) { return TrimLeft(std::string(1, target).c_str()); }

CString& CString::TrimLeft(const char* targets) {
  // If only targets are present the search gives npos, and min makes that erase the whole text.
  data_.erase(0, std::min(data_.find_first_not_of(Safe(targets)), data_.size()));
  return *this;
}

CString& CString::TrimRight() {
  while (!data_.empty() && IsWhite(data_.back())) data_.pop_back();
  return *this;
}

CString& CString::TrimRight(char target) { return TrimRight(std::string(1, target).c_str()); }

CString& CString::TrimRight(const char* targets) {
  const auto last = data_.find_last_not_of(Safe(targets));
  data_.erase(last == std::string::npos ? 0 : last + 1);
  return *this;
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The result is complete before data_ is assigned, so an argument may point into this same
  // string.
  data_ = FormatTextV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) { data_ = FormatTextV(format, args); }

// Grows the string if needed but does not shrink it; added characters are NUL. The pointer holds
// until the string next changes, and after writing through it the caller sets the real length with
// ReleaseBuffer.
char* CString::GetBuffer(int min_length) {
  if (min_length > GetLength()) data_.resize(static_cast<std::size_t>(min_length));
  return data_.data();
}

char* CString::GetBufferSetLength(int length) {
  data_.resize(static_cast<std::size_t>(std::max(length, 0)));
  return data_.data();
}

void CString::ReleaseBuffer(int new_length) {
  // A negative length means up to the first NUL: after GetBuffer(260) and writing "abc" with its
  // terminator, the length becomes 3.
  if (new_length < 0) new_length = static_cast<int>(strnlen(data_.c_str(), data_.size()));
  data_.resize(static_cast<std::size_t>(std::min(new_length, GetLength())));
}

// These operators append to a temporary copy of the left operand, so neither operand changes.
CString operator+(const CString& a, const CString& b) { return CString(a) += b; }
CString operator+(const CString& a, const char* b) { return CString(a) += b; }
CString operator+(const char* a, const CString& b) { return CString(a) += b; }
CString operator+(const CString& a, char b) { return CString(a) += b; }
CString operator+(char a, const CString& b) { return CString(a) += b; }
