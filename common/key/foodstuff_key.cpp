/*
 * Packs a typed key into a fixed text of 15 characters and takes it apart again, with m_type
 * deciding where each part lies. Position 0 is for the type letter and 1 to 2 for the provider;
 * code types keep a seven-character ident at 8 to 14, while types 'C' to 'H' keep eight at 3 to 10
 * and a session part at 11 to 14. The setters fill the text with blanks and then write the ident
 * right-aligned through CopyEndingAt, which lets the getters find it after the last blank or at
 * its fixed positions.
 */
#include "common/key/foodstuff_key.h"

#include <algorithm>

namespace {

constexpr int kLast = 14;  // the last significant position of the key text

bool IsCodeType(LONG t) { return t == '?' || t == 'B' || t == 'R' || t == 'U' || t == 'X'; }
bool IsCodeTypeWithA(LONG t) { return IsCodeType(t) || t == 'A'; }
bool IsSessionType(LONG t) { return t >= 'C' && t <= 'H'; }
bool IsCompactType(LONG t) { return t >= 'b' && t <= 'h'; }
// The types whose ident is the text after the last blank.
bool IsTailType(LONG t) { return IsCodeTypeWithA(t) || t == 'S' || IsCompactType(t); }
// Plain ASCII ranges, independent of the locale: an umlaut is neither upper nor lower case here.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
int Length(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }
// 1 to max_length characters, each a digit or an upper-case letter.
BOOL IsUpperAlnum(const CString& text, int max_length) {
  if (text.IsEmpty() || text.GetLength() > max_length) return 0;
  for (int i = 0; i < text.GetLength(); ++i)
    if (!IsDigit(text[i]) && !IsUpper(text[i])) return 0;
  return 1;
}

}  // namespace

// The blanks written here are what later separates a short ident from the parts before it. Type 0
// puts a NUL at position 0, which stays unless a full-length text overwrites it.
void CFK::Clear(char type) {
  std::memset(m_text, ' ', kLast + 1);
  m_text[kLast + 1] = '\0';
  m_text[0] = type;
  m_type = static_cast<unsigned char>(type);
}

// Writes length characters so that the last one lands on position last. A length beyond the text's
// end fills the rest with NULs: "ABC" with length 7 and last 14 puts the letters at 8 to 10 and
// NULs at 11 to 14.
void CFK::CopyEndingAt(const char* text, int length, int last) {
  const int available = Length(text);
  length = std::min(length, last + 1);
  const int first = last + 1 - length;
  for (int i = 0; i < length; ++i) m_text[first + i] = i < available ? text[i] : '\0';
}

// A provider of any length but two is ignored, and positions 1 and 2 keep the blanks from Clear.
void CFK::StoreProvider(const char* provider) {
  if (Length(provider) == 2) std::memcpy(m_text + 1, provider, 2);
}

void CFK::SetFromText(const char* text, char type) {
  Clear(type);
  if (!text) return;
  int length = Length(text);
  // Lettered types keep their letter at position 0: their text has the 14 characters after it.
  int room = kLast;
  switch (type) {
    // Type 0 means the text brings its own type letter, so all 15 positions are available and
    // m_type comes from the first character.
    case 0: {
      length = std::min(length, kLast + 1);
      room = kLast + 1;
      const char first = text[0];
      m_type = static_cast<unsigned char>(first);
      // The four extra positions become NULs and stand for an absent session part: an 11-character
      // text fills 0 to 10. The test of first is needed because strchr also finds the terminating
      // NUL, which would let an empty text through.
      if (length != kLast + 1 && std::strchr("CDEFGHd", first) && first) length += 4;
      break;
    }
    case 'b':
      length = std::min(length, 7);
      break;
    case 'd':
    case 'h':
      // Up to eight characters end at position 10, with NULs at 11 to 14; five characters, for
      // example, give length 9 and start at 6. From twelve characters on, the last four positions
      // are filled from the text as well.
      length = length < 8 ? length + 4 : 12;
      break;
    default:
      break;
  }
  CopyEndingAt(text, std::min(length, room), kLast);
}

void CFK::SetParts(char type, const char* provider, const char* ident, const char* session) {
  Clear(type);
  // Without an ident the provider text may take up to seven characters from position 1, and what
  // it does not fill becomes NUL.
  if (!ident) {
    if (provider) {
      const int length = std::min(Length(provider), 7);
      for (int i = 0; i < 7; ++i) m_text[1 + i] = i < length ? provider[i] : '\0';
    }
    return;
  }
  const int length = Length(ident);
  if (type == 0) {
    m_type = static_cast<unsigned char>(ident[0]);
    CopyEndingAt(ident, std::min(length, kLast + 1), kLast);
  } else if (IsCodeTypeWithA(type)) {
    StoreProvider(provider);
    CopyEndingAt(ident, std::min(length, 7), kLast);
  } else if (IsSessionType(type)) {
    StoreProvider(provider);
    CopyEndingAt(ident, std::min(length, 8), 10);
    // A session of any length but four leaves NULs here, so GetVersion returns an empty text and
    // not blanks.
    std::memset(m_text + 11, '\0', 4);
    if (Length(session) == 4) std::memcpy(m_text + 11, session, 4);
  } else if (type == 'S') {
    StoreProvider(provider);
    CopyEndingAt(ident, std::min(length, 8), kLast);
  } else {
    CopyEndingAt(ident, std::min(length, kLast), kLast);
  }
}

// Falls back to a 'b' key made from the ident alone when type or provider is null, empty or starts
// with a blank. A null session becomes four blanks, which SetParts stores as a session part.
CFK& CFK::SetPartsChecked(const char* type, const char* provider, const char* ident, const char* session) {
  const bool usable = type && provider && type[0] && provider[0] && type[0] != ' ' && provider[0] != ' ';
  if (usable) {
    SetParts(type[0], provider, ident, session ? session : "    ");
  } else {
    SetFromText(ident, 'b');
  }
  return *this;
}

// Stops at the first NUL within the range, so NUL-filled positions shorten the result.
CString CFK::Characters(int first, int count) const {
  const char* start = m_text + first;
  const int length = static_cast<int>(strnlen(start, static_cast<size_t>(count)));
  return CString(start, length);
}

CString CFK::AfterLastBlank() const {
  const char* part = GetLastPart();
  return part ? CString(part) : CString();
}

CString CFK::GetProvider() const { return Characters(1, 2); }

CString CFK::GetArt() const {
  const char c = GetArtChar();
  return c ? CString(c) : CString();
}

CString CFK::GetGruppe() const {
  if (!IsCodeType(m_type) && m_type != 'b') return CString();
  return Characters(9, 1);
}

// The first of the seven ident characters; GetGruppe returns the one after it.
char CFK::GetArtChar() const { return IsCodeType(m_type) || m_type == 'b' ? m_text[8] : '\0'; }

CString CFK::GetVersion() const { return IsSessionType(m_type) ? Characters(11, 4) : CString(); }

CString CFK::GetVersionedIdent() const {
  return IsSessionType(m_type) || m_type == 'd' ? GetIdentTrimmed() : CString();
}

CString CFK::GetIdentTrimmed() const {
  if (IsSessionType(m_type)) {
    int first = 3;
    while (first <= 10 && (m_text[first] == ' ' || m_text[first] == '_' || m_text[first] == '\0')) ++first;
    return Characters(first, 11 - first);
  }
  return IsTailType(m_type) ? AfterLastBlank() : CString();
}

// The pointer leads into the key's own text, so it must not be used after the key changes or goes
// away. Types without such a part give null, which AfterLastBlank turns into an empty text.
const char* CFK::GetLastPart() const {
  if (IsSessionType(m_type)) return m_text + 11;
  if (!IsTailType(m_type)) return nullptr;
  const char* blank = std::strrchr(m_text, ' ');
  return blank ? blank + 1 : m_text;
}

CString CFK::GetKeyTail() const {
  if (!IsCodeType(m_type) && m_type != 'b') return CString();
  return Characters(8, kTextSize - 8);
}

CString CFK::GetIdentText() const {
  const CString text = Characters(0, kTextSize);
  const int blank = text.ReverseFind(' ');
  // An ident that fills its whole field leaves no blank in the key; it then starts at 3, right
  // behind letter and provider.
  const int first = blank >= 0 ? blank + 1 : 3;
  if (first >= text.GetLength()) return CString();
  // Eight characters at most, so that the session part following directly is cut off.
  if (IsSessionType(m_type) || m_type == 'd') return text.Mid(first, 8);
  return text.Mid(first);
}

CString CFK::GetKeyText() const {
  const CString letter(GetTypeChar());
  const CString head = letter + " " + GetProvider() + " ";
  if (IsCodeType(m_type)) return head + Characters(8, 7);
  if (m_type == 'A') return head;
  // Types 'C' and 'F' leave their session part out here; GetText appends it.
  if (m_type == 'C' || m_type == 'F') return head + GetIdentTrimmed().TrimRight();
  if (IsSessionType(m_type)) return head + GetIdentTrimmed().TrimRight() + " " + GetVersion();
  if (m_type == 'S') return head + AfterLastBlank();
  if (m_type == 'b') return Characters(8, 7);
  if (m_type == 'd' || m_type == 'g') return AfterLastBlank();
  return CString();
}

CString CFK::GetText() const {
  if (m_type == 'C' || m_type == 'F') return GetKeyText() + " " + Characters(11, 4);
  return GetKeyText();
}

CString CFK::GetDisplayText() const {
  // The rule follows the type number, the first word the key text: the two may differ in stored keys.
  const CString letter = m_text[0] ? CString(m_text[0]) : CString();
  const CString head = letter + " " + GetProvider() + " ";
  if (IsCodeType(m_type)) return head + Characters(8, kLast - 7);
  if (m_type == 'A') return head;
  if (m_type == 'C' || m_type == 'F') return head + GetVersionedIdent();
  if (IsSessionType(m_type)) return head + GetVersionedIdent() + " " + CString(GetLastPart());
  if (m_type == 'S') return head + AfterLastBlank();
  if (m_type == 'b') return Characters(8, kLast - 7);
  if (m_type == 'd') return GetVersionedIdent();
  if (m_type == 'g') return AfterLastBlank();
  return CString();
}

CString CFK::GetDisplayTextWithIdent() const {
  CString text = GetDisplayText();
  if (m_type == 'C' || m_type == 'F') text += CString(" ") + GetVersion();
  return text;
}

// The log uses letters of its own, which can differ from the type letter. A 'D' key with provider
// AB, ident 12345 and session 0001 gives "C AB 12345 0001", and an 'E' key with the same parts
// starts with "Q".
CString CFK::GetLogText() const {
  const auto word = [this] {
    const char* blank = std::strrchr(m_text, ' ');
    return CString(blank ? blank + 1 : m_text);
  };
  const CString provider = GetProvider();
  const CString number = GetIdentTrimmed().TrimRight();
  const auto client = [&](const char* code, bool with_session) {
    CString text = CString(code) + " " + provider + " " + number;
    if (with_session) text += CString(" ") + GetVersion();
    return text;
  };
  switch (m_type) {
    case 0:
      return "n ";
    case '?':
      return "? " + word();
    case 'A':
      return "U " + word();
    case 'B':
    case 'R':
    case 'S':
    case 'U':
    case 'X':
      return CString(GetTypeChar()) + " " + provider + " " + word();
    case 'C':
      return client("C", false);
    case 'D':
      return client("C", true);
    case 'E':
      return client("Q", true);
    case 'F':
      return client("P", false);
    case 'G':
      return client("P", true);
    case 'H':
      return client("G", true);
    case 'b':
      return "b " + word();
    default:
      break;
  }
  if (IsCompactType(m_type)) {
    // The switch has already handled 'b', so the index runs from 0 for 'c' to 5 for 'h'; without
    // that case 'b' would read before the array.
    static const char kCodes[] = "ucmpsq";  // c to h
    return CString(kCodes[m_type - 'c']) + " " + word();
  }
  return "Error";
}

CString CFK::GetNameSuffix() const { return m_type == 'g' || m_type == 'S' ? AfterLastBlank() : CString(); }

BOOL CFK::IsIdentAlnum(int max_length) const {
  // Of a client or menu-plan key the ident is the number, not the session part after it.
  if (IsSessionType(m_type)) return IsUpperAlnum(GetIdentTrimmed(), max_length);
  if (IsTailType(m_type)) return IsUpperAlnum(AfterLastBlank(), max_length);
  return 0;
}

BOOL CFK::IsNameIdentValid() const { return (m_type == 'S' || m_type == 'g') && IsUpperAlnum(AfterLastBlank(), 8); }

BOOL CFK::IsTailIdentValid() const { return m_type == 'h' && IsUpperAlnum(AfterLastBlank(), 8); }

BOOL CFK::IsValidCode() const {
  if (m_type != 'B' && m_type != 'R' && m_type != 'X' && m_type != 'b') return 0;
  const bool has_provider = m_text[1] != ' ' && m_text[1] != '\0' && m_text[2] != ' ' && m_text[2] != '\0';
  if (m_type != 'b' && !has_provider) return 0;
  const CString code = AfterLastBlank();
  if (code.GetLength() != 7) return 0;
  const char c1 = code[0], c2 = code[1], c3 = code[2];
  if (!IsDigit(c1) && !IsUpper(c1)) return 0;
  // A lower-case second character is accepted only after a leading 0 or 1: "0a12345" passes and
  // "2a12345" does not.
  if (!IsDigit(c2) && !IsUpper(c2) && !(IsLower(c2) && (c1 == '0' || c1 == '1'))) return 0;
  // Only type 'B' may have a letter in third place, so "ABC1234" is valid for 'B' but not for 'R'.
  if (!IsDigit(c3) && !(m_type == 'B' && IsUpper(c3))) return 0;
  for (int i = 3; i < 7; ++i)
    if (!IsDigit(code[i])) return 0;
  return 1;
}

BOOL CFK::IsIdentEmpty() const {
  // Idents are right-aligned, so the final position alone decides.
  if (IsTailType(m_type)) return m_text[kLast] == '\0' || m_text[kLast] == ' ';
  if (IsSessionType(m_type)) {
    // For types 'C' to 'H' the session part is tested, not the number before it.
    const CString part = Characters(11, 4);
    return part.IsEmpty() || part[part.GetLength() - 1] == ' ';
  }
  return 1;
}

// Splits the text at blanks into at most three words, reading 31 characters and keeping nine of
// each word. One word becomes the ident of a default_type key; three are type, provider and ident,
// as in "R AB 1234567". Null, an empty text or two words leave the key unchanged, and words after
// the third are ignored.
void CFK::SetFromKeyText(const char* text, char default_type) {
  if (!text) return;
  constexpr int kMostText = 31, kMostPart = 9, kMostParts = 3;
  // Zero-filled and one character longer than the longest kept word, so each part is terminated.
  char parts[kMostParts][kMostPart + 1] = {};
  int count = 0;
  const int length = std::min(Length(text), kMostText);
  for (int i = 0; i < length && count < kMostParts;) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    int n = 0;
    for (; i < length && text[i] != ' '; ++i)
      if (n < kMostPart) parts[count][n++] = text[i];
    ++count;
  }
  if (count == 1) {
    Clear(default_type);
    CopyEndingAt(parts[0], std::min(Length(parts[0]), kLast), kLast);
  } else if (count == 3) {
    SetPartsChecked(parts[0], parts[1], parts[2], "    ");
  }
}
