#pragma once
// CString: the framework's string of Windows-1252 bytes. Lengths and positions count bytes; comparisons
// compare unsigned bytes; case rules are the C locale's, for ASCII letters only.

#include <cstdarg>
#include <string>
#include <string_view>

#include "framework/api.h"
#include "framework/types.h"

class FRAMEWORK_API CString {
 public:
  CString() = default;
  CString(const char* text);  // NOLINT: the framework converts implicitly
  CString(const char* text, int length);
  CString(char ch, int repeat = 1);
  CString(std::string_view text) : data_(text) {}
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text);
  CString& operator=(char ch);
  // The bytes in place of the text, in the string's own storage.
  void SetString(const char* text, int length) { data_.assign(text, static_cast<std::size_t>(length)); }

  int GetLength() const { return static_cast<int>(data_.size()); }
  bool IsEmpty() const { return data_.empty(); }
  void Empty() { data_.clear(); }
  char GetAt(int index) const;
  void SetAt(int index, char ch);
  char operator[](int index) const { return GetAt(index); }
  operator const char*() const { return data_.c_str(); }  // NOLINT: LPCTSTR
  const char* c_str() const { return data_.c_str(); }
  std::string_view view() const { return data_; }
  const std::string& str() const { return data_; }

  CString& operator+=(const CString& text);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);

  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;
  int Collate(const char* text) const { return Compare(text); }

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* set) const;
  CString SpanExcluding(const char* set) const;

  int Find(char ch) const { return Find(ch, 0); }
  int Find(char ch, int start) const;
  int Find(const char* sub) const { return Find(sub, 0); }
  int Find(const char* sub, int start) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* set) const;

  int Replace(char old_ch, char new_ch);
  int Replace(const char* old_text, const char* new_text);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);

  void MakeUpper();
  void MakeLower();
  void MakeReverse();
  CString& TrimLeft();
  CString& TrimLeft(char target);
  CString& TrimLeft(const char* targets);
  CString& TrimRight();
  CString& TrimRight(char target);
  CString& TrimRight(const char* targets);
  CString& Trim() { return TrimRight().TrimLeft(); }
  CString& Trim(char target) { return TrimRight(target).TrimLeft(target); }
  CString& Trim(const char* targets) { return TrimRight(targets).TrimLeft(targets); }

  // printf rules on any length; "%ld" reads 32 bits, "%I64d" and "%lld" 64 bits, and an unknown
  // conversion prints its character ("%über" gives "über") without taking an argument.
  void Format(const char* format, ...);
  void FormatV(const char* format, va_list args);

  // Writable storage of at least min_length bytes plus the terminator; ReleaseBuffer(-1) takes the
  // length from the terminator.
  char* GetBuffer(int min_length);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int new_length = -1);
  void FreeExtra() { data_.shrink_to_fit(); }

 private:
  std::string data_;
};

FRAMEWORK_API CString operator+(const CString& a, const CString& b);
FRAMEWORK_API CString operator+(const CString& a, const char* b);
FRAMEWORK_API CString operator+(const char* a, const CString& b);
FRAMEWORK_API CString operator+(const CString& a, char b);
FRAMEWORK_API CString operator+(char a, const CString& b);

inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
inline bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

// printf on any length into a std::string, with CString's rules; for code that formats without a CString.
FRAMEWORK_API std::string FormatText(const char* format, ...);
FRAMEWORK_API std::string FormatTextV(const char* format, va_list args);

// ASCII-only case rules of the C locale, byte by byte.
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
FRAMEWORK_API int CompareNoCaseAscii(std::string_view a, std::string_view b);
