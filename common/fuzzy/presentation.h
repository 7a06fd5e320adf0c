#pragma once
// A presentation of a fuzzy definition: how the nutrient amount X is shown (Y from X) and read back (X
// from Y), under a name and a unit, with its fuzzy mode; its text line and its tagged binary record.

#include <cstddef>
#include <optional>

#include "framework/cstring.h"
#include "framework/types.h"

class COutFile;
class CByteBuffer;

// A read position inside a block; every read checks the block's end first.
struct CBlockReader {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;

  std::size_t Left() const { return size - position; }
  bool ReadWord(DWORD& word);
};

// Appends bytes to a byte buffer.
void AppendBytes(CByteBuffer& buffer, const void* data, std::size_t length);

enum FuzzyMode : WORD { kFuzzyModeNone = 0, kFuzzyModeNoFuzzy = 1, kFuzzyModeNrFuzzy = 2 };

class CKDPresentation {
 public:
  CKDPresentation() { Init(); }

  void Init();
  void FreeTexts();
  void SetName(const char* name);
  void SetUnit(const char* unit);
  void SetFormulas(const char* forward, const char* inverse);
  BOOL IsEqual(const CKDPresentation& other) const;
  BOOL IsDefault() const;

  void WriteText(COutFile& file) const;
  void WriteBinary(CByteBuffer& buffer) const;
  // False, with the presentation as far as it was read, when the record runs past the block.
  bool ReadBinary(CBlockReader& reader);

  WORD m_hasName = 0;
  WORD m_hasUnit = 0;
  WORD m_last = 0;
  WORD m_fuzzyMode = kFuzzyModeNone;
  DWORD m_sortKey = 0;
  std::optional<CString> m_name;
  std::optional<CString> m_unit;
  std::optional<CString> m_forward;
  std::optional<CString> m_inverse;
};
