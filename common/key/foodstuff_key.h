#pragma once
// CFK, the foodstuff key: the one key format of the system, a 20-byte value (16-character key text with
// every part at a fixed position, then the type letter as a 32-bit number). Keys travel by value between
// all libraries and are stored as they are, so the layout below is fixed.

#include <cstring>
#include <type_traits>

#include "framework/cstring.h"
#include "framework/types.h"

class CFK {
 public:
  static constexpr int kTextSize = 16;  // positions 0-14 significant, 15 always NUL

  CFK() { Clear(0); }
  // The text setter as a constructor.
  CFK(const char* text, char type) { SetFromText(text, type); }

  // From a text by type (0: the text is a whole key text and names the type). A null text leaves an
  // empty key of the type. Texts longer than their room are cut, never copied before position 0.
  void SetFromText(const char* text, char type);
  // From parts; a null ident stores only the provider (at most 7 characters from position 1). Providers
  // and session parts of the wrong length are ignored.
  void SetParts(char type, const char* provider, const char* ident, const char* session);
  // SetParts with the first character of the type text when type and provider are given and start with
  // no blank (a missing session counts as four blanks); else an empty key of type b with the ident.
  CFK& SetPartsChecked(const char* type, const char* provider, const char* ident, const char* session);
  // From the text form (GetKeyText): at most three blank-separated parts of nine characters (a fourth and
  // later are ignored). One part is the ident of a key of the default type; two leave the key as it is;
  // three are type letter, provider and ident (SetPartsChecked with a session of four blanks).
  void SetFromKeyText(const char* text, char default_type = 'S');

  LONG GetType() const { return m_type; }
  char GetTypeChar() const { return static_cast<char>(m_type); }
  // The key text as stored, all 16 bytes.
  const char* RawText() const { return m_text; }

  CString GetProvider() const;
  CString GetArt() const;
  CString GetGruppe() const;
  char GetArtChar() const;
  CString GetVersion() const;
  CString GetVersionedIdent() const;
  CString GetIdentTrimmed() const;
  // A pointer into the key text (after its last blank, or the session part of C to H); null for the
  // types without such a part.
  const char* GetLastPart() const;
  // The key text from position 8 on for the types ?, B, R, U, X and b; empty for the others.
  CString GetKeyTail() const;
  // The code the tables of own foods keep: the text after the key's last blank (from position 3 when it
  // has none), eight characters of it for the types C to H and d.
  CString GetIdentText() const;
  // The text form carried by messages and lists, parts separated by one blank.
  CString GetKeyText() const;
  // GetKeyText, for clients and menu plans (C, F) with a blank and the session part.
  CString GetText() const;
  // The display text kept in the settings; with the session number for clients and menu plans.
  CString GetDisplayText() const;
  CString GetDisplayTextWithIdent() const;
  // The short printable form of progress texts and messages: a one-letter code and the key's parts.
  CString GetLogText() const;
  // The name of a standard protocol or plan (types g and S): the text after the last blank; else empty.
  CString GetNameSuffix() const;

  // The ident (of C to H the number) has 1 to max_length digits and upper-case letters.
  BOOL IsIdentAlnum(int max_length) const;
  BOOL IsValidCode() const;
  // Of S and g keys, and of h keys: the text after the last blank has 1 to 8 digits and upper-case letters.
  BOOL IsNameIdentValid() const;
  BOOL IsTailIdentValid() const;
  BOOL IsIdentEmpty() const;

  friend bool operator==(const CFK& a, const CFK& b) { return std::memcmp(a.m_text, b.m_text, kTextSize) == 0; }
  friend bool operator!=(const CFK& a, const CFK& b) { return !(a == b); }
  friend bool operator<(const CFK& a, const CFK& b) { return std::memcmp(a.m_text, b.m_text, kTextSize) < 0; }

  // Stored members, in this order (20 bytes).
  char m_text[kTextSize];
  LONG m_type;

 private:
  void Clear(char type);
  // Copies length characters of the text (NUL beyond its end) so that they end at the position.
  void CopyEndingAt(const char* text, int length, int last);
  void StoreProvider(const char* provider);
  CString AfterLastBlank() const;
  CString Characters(int first, int count) const;
};

// Key texts as bytes, unsigned, up to the terminating NUL: 1, 0 or -1.
inline int CompareKeyTexts(const CFK& a, const CFK& b) {
  const int r = std::strncmp(a.m_text, b.m_text, CFK::kTextSize);
  return r > 0 ? 1 : r < 0 ? -1 : 0;
}

// Marks the nutrient cache entry of a plan key dirty: a client key (C) as its plan's E key, a
// catering-group key (F) as its H key, any other as it is. Linked by the deliverables of the database
// library's users.
LONG MarkPlanDirty(const CFK& key);

static_assert(sizeof(CFK) == 20, "CFK is stored and passed as 20 bytes");
static_assert(std::is_trivially_copyable_v<CFK> && std::is_standard_layout_v<CFK>);
