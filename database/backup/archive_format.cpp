/*
 * Writes the texts and numbers of a backup archive as tokens without blanks and reads an archive
 * back line by line. The encoders turn blanks into "_", because blanks and tabs separate the
 * tokens of a line. For reading, Open settles the version, GetLine or ReadHead loads the next line
 * into line_, and the Get functions then take its tokens in order, moving scan_ forward. The head
 * functions split a tagged line into its parts, and CArchiveKeyRule builds the key from them; it
 * remembers parts of earlier heads, so heads must be applied in file order. A failed read sets
 * read_error_, which is what tells it from the end of the file.
 */
#include "backup/archive_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/files/low_level_file.h"
#include "core/module_tag.h"
#include "tamsil/tamsil.h"

namespace {

constexpr const char* kNumberCharacters = "1234567890,-";

bool IsSeparator(char ch) { return ch == ' ' || ch == '\t'; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsUpperOrDigit(char ch) { return IsDigit(ch) || (ch >= 'A' && ch <= 'Z'); }
bool IsLetterOrDigit(char ch) { return IsUpperOrDigit(ch) || (ch >= 'a' && ch <= 'z'); }

// True for an empty text, so the callers check the length as well.
bool AllOf(const CString& text, bool (*test)(char)) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (!test(text[i])) return false;
  return true;
}

bool IsCode7(const CString& code) { return code.GetLength() == 7 && AllOf(code, IsUpperOrDigit); }

// An extension code of another length than 7: a digit, a digit or capital, and digits in the last five.
bool IsShortExtensionCode(const CString& code) {
  const int n = code.GetLength();
  // The length test comes first: it guarantees that code[1] and code[n - 5] exist.
  if (n < 7 || !IsDigit(code[0]) || !IsUpperOrDigit(code[1])) return false;
  for (int i = n - 5; i < n; ++i)
    if (!IsDigit(code[i])) return false;
  return true;
}

CString LineText(LONG line) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(line));
  return text;
}

}  // namespace

// ---- Encodings ----

CString BlankToUnderscore(const char* text) {
  CString token(text ? text : "");
  // An empty token would vanish between two separators and every later field of the line would
  // move up by one, so null and empty texts are written as "_".
  if (token.IsEmpty()) return "_";
  // A line break would end the record's line and a tab the token: each is written as one blank.
  for (char c : {' ', '\t', '\r', '\n'}) token.Replace(c, '_');
  return token;
}

// Not an exact inverse of BlankToUnderscore: an underscore of the original text comes back as a
// blank, and the "_" of an empty text as one blank.
CString UnderscoreToBlank(const char* token) {
  CString text(token ? token : "");
  text.Replace('_', ' ');
  return text;
}

// Unlike BlankToUnderscore this keeps blanks and leaves an empty text empty, so the result can be
// more than one token or none.
CString EncodeTabs(const char* text) {
  CString encoded(text ? text : "");
  encoded.Replace("\t", "{[t]}");
  return encoded;
}

CString DecodeTabs(const char* text) {
  CString decoded(text ? text : "");
  decoded.Replace("{[t]}", "\t");
  return decoded;
}

// Keeps the end of a text that is too long: width 5 makes "__123" of "123" and "34567" of
// "1234567". An empty text at width 3 gives "___". The max keeps a negative width from removing
// more characters than the token has; nothing is appended then.
void AppendRightAligned(std::string& out, const char* text, int width) {
  // BlankToUnderscore's token, padded or cut in place: a backup writes two for every consumption row.
  std::string_view token = text && *text ? std::string_view(text) : std::string_view("_");
  const int length = static_cast<int>(token.size());
  if (length >= width)
    token.remove_prefix(static_cast<std::size_t>(length - std::max(width, 0)));
  else
    out.append(static_cast<std::size_t>(width - length), '_');
  for (const char c : token) out += c == ' ' || c == '\t' || c == '\r' || c == '\n' ? '_' : c;
}

CString RightAlignToken(const char* text, int width) {
  std::string token;
  AppendRightAligned(token, text, width);
  return CString(token);
}

namespace {

// "%0*.*f" as printf writes it, into text (of 400 bytes): the same digits from std::to_chars, which a
// backup's millions of values spare the formatting machinery.
void FixedZeroPadded(char* text, int width, int decimals, double value) {
  constexpr int kSize = 400;
  // One byte of the buffer is kept back for the terminator. A number too long for the rest makes
  // to_chars report an error, and snprintf below then writes it cut to the buffer.
  if (width >= 0 && width < kSize && decimals >= 0 && decimals < 100) {
    const auto [end, error] = std::to_chars(text, text + kSize - 1, value, std::chars_format::fixed, decimals);
    if (error == std::errc()) {
      *end = '\0';
      const int length = static_cast<int>(end - text);
      if (length < width) {
        // The zeros go between sign and digits. "-1.50" at width 8 has length 5, so 3 zeros are
        // needed: "1.50" moves with its terminator from index 1 to index 4, giving "-0001.50".
        const int sign = text[0] == '-' ? 1 : 0, zeros = width - length;
        std::memmove(text + sign + zeros, text + sign, static_cast<std::size_t>(length - sign + 1));
        std::memset(text + sign, '0', static_cast<std::size_t>(zeros));
      }
      return;
    }
  }
  std::snprintf(text, kSize, "%0*.*f", width, decimals, value);
}

// The value's text with a decimal comma when its decimals hold it exactly (zero, whole numbers,
// halves, quarters and the like, below 10^15 in its decimals): no digit then needs rounding, and the
// digits of the integer value times 10^decimals are printf's. The length, or 0 for any other value.
int ExactFixed(char* text, int width, int decimals, double value) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (decimals < 0 || decimals > 15 || width < 0 || width > 64) return 0;
  const double size = std::fabs(value);
  // Written with "!" so that NaN, for which every comparison is false, is refused too. The bound
  // also keeps scaled and number below 10^15, inside the integer types and the digit buffer.
  if (!(size < 1e15 / kPowers[decimals])) return 0;
  // size times 2^halvings is whole for the fewest halvings; each is exact. Below 10^15 the integer
  // conversion tells a whole number without a call to floor.
  double scaled = size;
  int halvings = 0;
  while (scaled != static_cast<double>(static_cast<std::int64_t>(scaled))) {
    // A value that needs k halvings has exactly k decimals. 0.125 needs three, so with two
    // decimals it would have to be rounded and is left to the general way.
    if (halvings == decimals) return 0;
    scaled *= 2, ++halvings;
  }
  std::uint64_t number = static_cast<std::uint64_t>(scaled);
  // A whole number divided by 2^h equals that number times 5^h divided by 10^h; the second loop
  // fills up to the wanted decimals. For 2.5 with two decimals: one halving gives 5, times 5 is
  // 25, times 10 is 250, the digits of "2,50".
  for (int i = 0; i < halvings; ++i) number *= 5;
  for (int i = halvings; i < decimals; ++i) number *= 10;
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
  if (error != std::errc()) return 0;
  const int count = static_cast<int>(end - digits);
  const int leading = std::max(count - decimals, 0);  // the integer part's digits of the number
  const int sign = value < 0 ? 1 : 0;
  const int length = sign + std::max(leading, 1) + (decimals > 0 ? decimals + 1 : 0);
  char* out = text;
  if (sign) *out++ = '-';
  // Pads to the width and adds the single "0" before the comma when the value has no integer
  // digits. 2.5 at width 6 with two decimals has length 4 and gets two zeros: "002,50".
  out = std::fill_n(out, std::max(width - length, 0) + (leading == 0 ? 1 : 0), '0');
  out = std::copy_n(digits, leading, out);
  if (decimals > 0) {
    *out++ = ',';
    // Zeros right behind the comma are not among the digits of number. 0.0625 with four decimals
    // gives number 625, three digits with leading 0, so one zero goes in front: "0,0625".
    out = std::fill_n(out, decimals - (count - leading), '0');
    out = std::copy_n(digits + leading, count - leading, out);
  }
  *out = '\0';
  // At least 1 for a value written here, which leaves 0 free to mean that nothing was written.
  return static_cast<int>(out - text);
}

}  // namespace

int FormatValueInto(char* text, int digits, int decimals, double value) {
  // Infinity and NaN would be written as letters, which the number reader does not accept by
  // default; they and amounts below 0.0001 become 0, whatever the number of decimals.
  if (!std::isfinite(value) || std::fabs(value) < 0.0001) value = 0;
  const int width = decimals > 0 ? digits + decimals + 1 : digits;
  if (const int length = ExactFixed(text, width, decimals, value)) return length;
  FixedZeroPadded(text, width, decimals, value);
  // A value that rounds to zero is written without its sign.
  if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1))
    FixedZeroPadded(text, width, decimals, 0.0);
  // Only the general way gets here; ExactFixed has already set its comma.
  int length = 0;
  for (char* c = text; *c; ++c, ++length)
    if (*c == '.') *c = ',';
  return length;
}

CString FormatValue(int digits, int decimals, double value) {
  char text[kFormattedValueSize];
  const int length = FormatValueInto(text, digits, decimals, value);
  return CString(text, length);
}

// The second flag counts only for -1. GetSex reads W, M and G as 0, 1 and 2, so a sex of -1 comes
// back from an archive as 0 or 1.
char SexLetter(LONG sex, BOOL second_flag) {
  if (sex == -1) return second_flag ? 'M' : 'W';
  return sex == 0 ? 'W' : sex == 1 ? 'M' : 'G';
}

bool IsBlankText(const char* text) { return !text || text[std::strspn(text, " \t\r\n")] == '\0'; }

// ---- Version ----

LONG ChosenArchiveVersion(BOOL save_lower, LONG chosen, BOOL first_start, BOOL serving_table_exists) {
  LONG version = kArchiveVersion;
  if (save_lower && chosen >= 2 && chosen <= 6) version = chosen;
  // Comes last and so overrides a chosen version: with chosen 6, a first start without the serving
  // table still gives 4.
  if (first_start && !serving_table_exists) version = 4;
  return version;
}

// Versions 2 to 6 share level 2; any other version is its own level.
LONG ArchiveVersionLevel(LONG version) { return version >= 2 && version <= 6 ? 2 : version; }

// Finds the mark anywhere in the line and leaves version unchanged when there is none. The mark
// without digits counts as version 0.
bool FindVersion(const char* line, LONG& version) {
  const char* found = line ? std::strstr(line, "Version=") : nullptr;
  if (!found) return false;
  LONG number = 0;
  // Stops after nine digits that count, so the number stays below 10^9 and cannot overflow.
  for (const char* c = found + 8; IsDigit(*c) && number < 100000000; ++c) number = number * 10 + (*c - '0');
  version = number;
  return true;
}

// ---- Head lines ----

LONG ParseHeadTokens(const std::vector<CString>& tokens, ArchiveHead& head, CString& bad_token) {
  head = ArchiveHead();
  // The tag is the bad token until a later one proves wrong, so an unknown tag (4000) is reported
  // by its own text.
  bad_token = tokens.empty() ? CString() : tokens[0];
  if (tokens.empty() || tokens[0].GetLength() != 2) return 4002;
  head.tag = tokens[0];
  std::size_t next = 1;
  // A missing token reads as an empty text. The length checks below turn that into a syntax error,
  // while KU and F0 accept it.
  auto take = [&]() -> CString { return next < tokens.size() ? tokens[next++] : CString(); };
  const CString& tag = head.tag;
  auto syntax = [&](const CString& token) {
    bad_token = token;
    return 4002;
  };

  if (tag == "AE" || tag == "AN" || tag == "SL" || tag == "UT") {
    // Type and provider are optional and told apart by length alone: 1 is a type, 2 a provider, 7
    // the code. "AE C A0 1234567" gives all three, "AE 1234567" only the code. The has_ flags tell
    // CArchiveKeyRule which parts to take from an earlier head.
    CString token = take();
    if (token.GetLength() == 1) {
      head.type = token, head.has_type = true;
      token = take();
    }
    if (token.GetLength() == 2) {
      head.provider = token, head.has_provider = true;
      token = take();
    }
    head.code = token;
    return IsCode7(token) ? 0 : syntax(token);
  }
  if (tag == "ER") {
    head.code = take();
    return IsCode7(head.code) || IsShortExtensionCode(head.code) ? 0 : syntax(head.code);
  }
  if (tag == "RR") {
    // Recipe identifiers count on in capitals past 00009 (0000Z, 0001A), and the writer writes them so.
    head.code = take();
    return head.code.GetLength() == 5 && AllOf(head.code, IsUpperOrDigit) ? 0 : syntax(head.code);
  }
  if (tag == "RG") {
    head.code = take();
    return head.code.GetLength() == 1 && AllOf(head.code, IsLetterOrDigit) ? 0 : syntax(head.code);
  }
  if (tag == "PR") {
    const CString token = take();
    if (token.GetLength() != 3 || !AllOf(token, IsUpperOrDigit)) return syntax(token);
    // "RA0" gives type "R" and provider "A0".
    head.type = token.Left(1), head.provider = token.Mid(1);
    head.has_type = head.has_provider = true;
    return 0;
  }
  if (tag == "SP" || tag == "KD") {
    head.code = take();
    const int n = head.code.GetLength();
    return n >= 1 && n <= 8 && AllOf(head.code, IsUpperOrDigit) ? 0 : syntax(head.code);
  }
  if (tag == "KU") {
    head.code = take();
    // A token that is no number gives 0; code still holds it as written.
    head.number = std::atol(head.code);
    return 0;
  }
  if (tag == "F0") {
    head.code = take();
    return 0;
  }
  if (tag == "EG" || tag == "KM" || tag == "DS" || tag == "KV") return 0;
  return 4000;
}

bool CArchiveKeyRule::Apply(const ArchiveHead& head, CFK& key) {
  key = CFK();
  const CString& tag = head.tag;
  if (tag == "AE" || tag == "AN" || tag == "SL" || tag == "UT") {
    // A part the head leaves out keeps its last value: after "AE C A0 1234567" the line "AN
    // 7654321" again means type C and provider A0.
    if (head.has_type) m_type = head.type;
    if (head.has_provider) m_provider = head.provider;
    key.SetPartsChecked(m_type, m_provider, head.code, nullptr);
    return true;
  }
  // Makes no key itself, but sets type and provider for the RR, ER, SP and KD heads that follow,
  // until the next PR.
  if (tag == "PR") {
    m_category_type = head.type, m_category_provider = head.provider;
    m_has_category = true;
    return true;
  }
  if (tag == "RG") {
    m_group = head.code;
    return true;
  }
  auto category = [&](const char* type, const CString& code) {
    key.SetPartsChecked(m_has_category ? m_category_type.c_str() : type,
                        m_has_category ? m_category_provider.c_str() : "A0", code, nullptr);
  };
  if (tag == "RR") {
    // A recipe belongs to the group of the last RG head; without one there is no key, and this is
    // the only case that returns false.
    if (m_group.IsEmpty()) return false;
    // After "RG 3" the head "RR 0001A" gives the code "030001A", seven characters long.
    category("R", CString("0") + m_group + head.code);
  } else if (tag == "ER") {
    category("X", head.code);
  } else if (tag == "SP") {
    category("S", head.code);
  } else if (tag == "KD") {
    category("C", head.code);
  }
  // Heads without a key of their own also end here, with the key left empty.
  return true;
}

// ---- Field readers ----

CArchiveFieldReader::~CArchiveFieldReader() { CloseFile(); }

void CArchiveFieldReader::CloseFile() {
  if (handle_ != -1) lowfile::Close(handle_);
  // The mark -1 lets CloseFile run again, as Open and the destructor do, without closing a handle
  // twice.
  handle_ = -1;
}

BOOL CArchiveFieldReader::Open(const char* path) {
  m_path = path ? path : "";
  m_version = m_level = 1;
  m_line = m_position = m_size = 0;
  line_ = {}, scan_ = first_end_ = 0;
  read_error_ = false;
  CloseFile();
  block_.resize(kBlockSize);
  block_at_ = block_end_ = 0;
  block_start_ = 0;
  file_end_ = false;
  handle_ = path ? lowfile::OpenForRead(path) : -1;
  // The size is the position at the file's end; the second Seek goes back to the start before the
  // first block is read.
  const long long size = handle_ == -1 ? -1 : lowfile::Seek(handle_, 0, 2);
  if (size < 0 || lowfile::Seek(handle_, 0, 0) != 0) {
    CloseFile();
    E1(kBrunokModule, "CKLRestore::Open", 2304, m_path);
    return 0;
  }
  m_size = static_cast<LONG>(size);
  // A file that cannot be read fails its opening.
  if (!Fill("CKLRestore::Open") && read_error_) return 0;
  // No line and no error means an empty file: it opens as version 1, and the first GetLine reports
  // the end.
  if (!ReadRawLine()) return read_error_ ? 0 : 1;
  LONG version = 0;
  // The copy is needed because line_ is a view without a terminator, which strstr relies on.
  if (FindVersion(std::string(line_).c_str(), version)) {
    m_version = version;
    // The version line counts as read, so the line numbers in error reports match the file in both
    // cases.
    m_line = 1;
  } else {
    // No version line: the first line is data, read again from the top.
    block_at_ = 0;
    // Not 0 when the first line did not end inside the first block, which includes a file of one
    // line without a line break. The block in memory is then no longer the file's start, and
    // file_end_ may be set, so the file is read again from the top.
    if (block_start_ != 0) {
      block_end_ = 0, block_start_ = 0, file_end_ = false;
      if (lowfile::Seek(handle_, 0, 0) != 0) {
        read_error_ = true;
        E1(kBrunokModule, "CKLRestore::GetLine", 2304, m_path);
        return 0;
      }
    }
    m_position = 0;
  }
  m_level = ArchiveVersionLevel(m_version);
  // Until the first GetLine there is no token to take.
  line_ = {}, scan_ = first_end_ = 0;
  return 1;
}

// False means the end or an error; callers look at read_error_ to know which.
bool CArchiveFieldReader::Fill(const char* function) {
  if (file_end_ || read_error_ || handle_ == -1) return false;
  const long count = lowfile::Read(handle_, block_.data(), block_.size());
  if (count < 0) {
    read_error_ = true;
    E1(kBrunokModule, function, 2304, m_path);
    return false;
  }
  // Adds the size of the block just replaced, so block_start_ is the file offset of the new one;
  // ReadRawLine derives m_position from it.
  block_start_ += static_cast<long long>(block_end_);
  block_at_ = 0;
  block_end_ = static_cast<std::size_t>(count);
  if (count == 0) file_end_ = true;
  return count > 0;
}

// line_ points into block_ or, for a line running over a block's end, into spill_. Both change
// with the next line, so whatever must last longer has to be copied.
bool CArchiveFieldReader::ReadRawLine() {
  line_ = {};
  spill_.clear();
  bool any = false, spilled = false, ended = false;
  for (;;) {
    if (block_at_ >= block_end_) {
      // The block is read anew: what the line has of it so far is kept first.
      if (any && !spilled) spill_.assign(line_), spilled = true;
      if (!Fill("CKLRestore::GetLine")) {
        // The part read so far is dropped, so that half a line is not taken for a whole record.
        if (read_error_) return false;
        break;
      }
    }
    const char* from = block_.data() + block_at_;
    const std::size_t left = block_end_ - block_at_;
    const void* found = std::memchr(from, '\n', left);
    const std::size_t take = found ? static_cast<std::size_t>(static_cast<const char*>(found) - from) : left;
    if (spilled)
      spill_.append(from, take);
    else
      line_ = std::string_view(from, take);
    // Set even when no character was taken: an empty line is still a line, unlike the end of the
    // file.
    any = true;
    block_at_ += take;
    if (found) {
      ++block_at_;
      ended = true;
      break;
    }
  }
  if (!any) return false;
  if (spilled) line_ = spill_;
  // CR LF is read as LF.
  if (ended && !line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
  m_position = static_cast<LONG>(block_start_ + static_cast<long long>(block_at_));
  return true;
}

std::size_t CArchiveFieldReader::NextTokenStart() const {
  const char *const data = line_.data(), *const end = data + line_.size();
  const char* c = data + scan_;
  while (c < end && IsSeparator(*c)) ++c;
  return static_cast<std::size_t>(c - data);
}

// The token is a view into line_. At the line's end it is empty and the result false, and further
// calls give the same.
bool CArchiveFieldReader::NextToken(std::string_view& token) {
  const char *const data = line_.data(), *const end = data + line_.size();
  const char* start = data + scan_;
  while (start < end && IsSeparator(*start)) ++start;
  if (start >= end) {
    scan_ = line_.size();
    token = {};
    return false;
  }
  const char* stop = start + 1;
  while (stop < end && !IsSeparator(*stop)) ++stop;
  scan_ = static_cast<std::size_t>(stop - data);
  token = std::string_view(start, static_cast<std::size_t>(stop - start));
  return true;
}

BOOL CArchiveFieldReader::GetLine(CString& first) {
  first.Empty();
  while (ReadRawLine()) {
    // Blank lines are skipped but counted, which keeps the reported line numbers right.
    ++m_line;
    scan_ = 0;
    std::string_view token;
    if (NextToken(token)) {
      first_end_ = scan_;
      first.SetString(token.data(), static_cast<int>(token.size()));
      return 1;
    }
  }
  line_ = {}, scan_ = first_end_ = 0;
  return 0;
}

// Keeps blanks and tabs inside the rest and does not move scan_, so the same tokens can still be
// read afterwards.
CString CArchiveFieldReader::RestOfLine() const {
  const std::size_t start = NextTokenStart();
  if (start >= line_.size()) return CString();
  return CString(line_.substr(start));
}

CString CArchiveFieldReader::RestAfterFirstToken() const {
  if (first_end_ == 0) return CString();
  // Skips exactly one separator, so further blanks before the text belong to it. first_end_ does
  // not depend on how many tokens were read since.
  const std::size_t from = first_end_ + 1;
  if (from >= line_.size()) return CString();
  std::string_view rest = line_.substr(from);
  // ReadRawLine leaves the CR on a last line that has no line feed.
  if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
  return CString(rest);
}

void CArchiveFieldReader::Report(const char* function, LONG code, const char* token) const {
  E3(kBrunokModule, function, code, token ? token : "", LineText(m_line), m_path);
}

void CArchiveFieldReader::ReportIncomplete(const char* function, const char* section) const {
  Report(function, 4003, section);
}

void CArchiveFieldReader::ReportSyntax(const char* function, const char* token) const { Report(function, 4002, token); }

const bool* CArchiveFieldReader::AllowedTable(const char* allowed) {
  // Sets that differ mostly differ in their first character: a few short compares.
  for (const AllowedSet& set : allowed_sets_)
    if (std::strcmp(set.characters.c_str(), allowed) == 0) return set.table;
  // Clearing ends the life of tables handed out before, so a caller uses its table only until the
  // next call.
  if (allowed_sets_.size() >= 16) allowed_sets_.clear();
  AllowedSet& set = allowed_sets_.emplace_back();
  set.characters = allowed;
  std::fill(std::begin(set.table), std::end(set.table), false);
  for (const char c : set.characters) set.table[static_cast<unsigned char>(c)] = true;
  return set.table;
}

BOOL CArchiveFieldReader::GetString(CString& text, BOOL trim_left, int max_length, const char* allowed,
                                    int min_length) {
  // The token's text with its "_" as blanks, the leading ones trimmed when asked, cut to the length:
  // taken from the line in one copy, as a restore reads millions of them.
  std::string_view token;
  // A missing token is taken as an empty text, which is valid unless min_length asks for more.
  NextToken(token);
  std::string_view kept = token;
  // Trimmed before the cut: "__ABCDE" with max_length 3 gives "ABC", and without trimming two
  // blanks and "A". A token of underscores alone becomes empty; the minimum length is checked on
  // what remains.
  if (trim_left) kept.remove_prefix(std::min(kept.find_first_not_of('_'), kept.size()));
  if (max_length >= 0 && kept.size() > static_cast<std::size_t>(max_length)) kept = kept.substr(0, max_length);
  bool valid = kept.size() >= static_cast<std::size_t>(std::max(min_length, 0));
  if (valid && allowed) {
    // Checked as the text reads, each "_" as its blank.
    const bool* table = AllowedTable(allowed);
    for (const char c : kept)
      if (!table[static_cast<unsigned char>(c == '_' ? ' ' : c)]) {
        valid = false;
        break;
      }
  }
  if (!valid) {
    // The text is set on failure too, while the report shows the token as it stands in the line.
    text.SetString(kept.data(), static_cast<int>(kept.size()));
    text.Replace('_', ' ');
    Report("CKLRestore::GetString", 4002, CString(token));
    return 0;
  }
  text.SetString(kept.data(), static_cast<int>(kept.size()));
  if (kept.find('_') != std::string_view::npos) text.Replace('_', ' ');
  return 1;
}

namespace {

// A token of digits with at most one decimal comma and a minus before them, of at most 15 digits that
// count and 22 decimals: the quotient of two doubles that hold their integers exactly, rounded once as
// from_chars rounds. Any other token is left to the general reading.
bool ReadPlainDecimal(std::string_view token, double& value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::size_t i = 0;
  const std::size_t n = token.size();
  const bool negative = n > 0 && token[0] == '-';
  if (negative) ++i;
  std::uint64_t mantissa = 0;
  int counted = 0, decimals = 0;
  bool any = false;
  auto digit = [&](char c) {
    any = true;
    // Leading zeros do not use up the 15 digits, so zero-padded values stay on this path.
    // "0012,50" gives mantissa 1250 and two decimals: 1250 / 100 = 12.5.
    if (mantissa == 0 && c == '0') return true;
    if (++counted > 15) return false;
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    return true;
  };
  for (; i < n && IsDigit(token[i]); ++i)
    if (!digit(token[i])) return false;
  if (i < n && token[i] == ',') {
    for (++i; i < n && IsDigit(token[i]); ++i)
      if (++decimals > 22 || !digit(token[i])) return false;
  }
  if (i != n || !any) return false;
  const double size = static_cast<double>(mantissa) / kPowers[decimals];
  value = negative ? -size : size;
  return true;
}

}  // namespace

BOOL CArchiveFieldReader::GetNumber(const char* allowed, double& value, double minimum, double maximum) {
  value = 0;
  std::string_view token;
  // Unlike in GetString, a missing token is an error here, and value stays 0.
  bool valid = NextToken(token);
  if (valid) {
    const bool* table = AllowedTable(allowed);
    for (const char c : token)
      if (!table[static_cast<unsigned char>(c)]) {
        valid = false;
        break;
      }
  }
  if (!valid) {
    Report("CKLRestore::GetNumber", 4002, CString(token));
    return 0;
  }
  double number = 0;
  if (!ReadPlainDecimal(token, number)) {
    // The decimal comma as a point; what std::from_chars does not take (a plus, a text of no number)
    // goes to strtod, whose reading of it the value keeps.
    std::string number_text(token);
    for (char& c : number_text)
      if (c == ',') c = '.';
    const auto [end, error] = std::from_chars(number_text.data(), number_text.data() + number_text.size(), number);
    if (error != std::errc()) number = std::strtod(number_text.c_str(), nullptr);
  }
  // NaN would pass both comparisons below unchanged, so it is replaced by the minimum first.
  if (!std::isfinite(number)) number = number > 0 ? maximum : minimum;
  // A number out of range is no error: 150 with a maximum of 100 is read as 100.
  value = number < minimum ? minimum : number > maximum ? maximum : number;
  return 1;
}

BOOL CArchiveFieldReader::GetNumber(double& value, double minimum, double maximum) {
  return GetNumber(kNumberCharacters, value, minimum, maximum);
}

BOOL CArchiveFieldReader::GetYesNo(BOOL& flag, BOOL invert) {
  flag = 0;
  std::string_view token;
  NextToken(token);
  if (token.size() == 1 && (token[0] == 'J' || token[0] == 'j' || token[0] == 'N' || token[0] == 'n')) {
    const BOOL yes = token[0] == 'J' || token[0] == 'j';
    // With invert an "N" sets the flag; after a bad token it is 0 either way.
    flag = invert ? !yes : yes;
    return 1;
  }
  Report("CKLRestore::GetYesNo", 4002, CString(token));
  return 0;
}

BOOL CArchiveFieldReader::GetSex(SHORT& sex) {
  sex = -1;
  std::string_view token;
  NextToken(token);
  if (token.size() == 1) {
    switch (token[0]) {
      case 'W':
      case 'w':
        sex = 0;
        return 1;
      case 'M':
      case 'm':
        sex = 1;
        return 1;
      case 'G':
      case 'g':
        sex = 2;
        return 1;
      default:
        break;
    }
  }
  Report("CKLRestore::GetSex", 4002, CString(token));
  return 0;
}

// Returns 0 in three cases: the end of the file, with at_end set; a failed read, which Fill has
// reported; and a bad head, reported here.
BOOL CArchiveFieldReader::ReadHead(ArchiveHead& head, bool& at_end) {
  at_end = false;
  CString first;
  if (!GetLine(first)) {
    at_end = !read_error_;
    return 0;
  }
  std::vector<CString> tokens{first};
  // Uses up the whole line, so the Get functions find nothing more in it; RestAfterFirstToken
  // still works.
  for (std::string_view token; NextToken(token);) tokens.emplace_back(token);
  CString bad;
  const LONG code = ParseHeadTokens(tokens, head, bad);
  if (code != 0) {
    Report("CKLRestore::SerInHead", code, bad);
    return 0;
  }
  return 1;
}
