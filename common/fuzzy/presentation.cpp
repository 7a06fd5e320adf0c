/*
 * Sets, compares and stores the texts and flags that make up one presentation. The setters keep
 * each optional text in step with its flag, and the writers put out a name or unit only when both
 * are there. WriteBinary appends tagged items to a growing buffer, and ReadBinary takes them back
 * through a CBlockReader whose position moves past what was read, so further data can follow in
 * the same block. The inverse formula and the sort key are in neither output; reading sets them to
 * fixed values.
 */
#include "common/fuzzy/presentation.h"

#include <algorithm>
#include <cstring>

#include "common/arrays/byte_buffer.h"
#include "common/files/out_file.h"

namespace {

// These values are stored in the binary record, so a changed number makes records already written
// unreadable. Tags 1 to 3 are followed by a zero-terminated text, the others stand alone.
enum PresentationTag : BYTE {
  kTagName = 1,
  kTagUnit = 2,
  kTagFormula = 3,
  kTagLast = 4,
  kTagNoFuzzy = 5,
  kTagNrFuzzy = 6,
  kTagEnd = 64
};

// Two absent texts are equal, but an absent text and an empty one are not.
bool TextsEqual(const std::optional<CString>& a, const std::optional<CString>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

std::optional<CString> Copy(const char* text) { return text ? std::optional<CString>(CString(text)) : std::nullopt; }

void AppendText(CByteBuffer& buffer, BYTE tag, const CString& text) {
  // The extra byte is the terminating zero that ReadText searches for: "mg" takes four bytes, the
  // tag included.
  AppendBytes(buffer, &tag, 1);
  AppendBytes(buffer, text.c_str(), static_cast<std::size_t>(text.GetLength()) + 1);
}

// Names, units and formulas of presentations are short; a longer text means a damaged block.
constexpr std::size_t kMaxStoredText = 1024;

bool ReadText(CBlockReader& reader, CString& text) {
  // The search covers at most 1025 bytes, 1024 characters and their zero, and never passes the
  // block's end. On failure the position stays at the text's start.
  const void* end = std::memchr(reader.data + reader.position, '\0', std::min(reader.Left(), kMaxStoredText + 1));
  if (end == nullptr) return false;
  const auto length = static_cast<const BYTE*>(end) - (reader.data + reader.position);
  text = CString(reinterpret_cast<const char*>(reader.data + reader.position), static_cast<int>(length));
  reader.position += static_cast<std::size_t>(length) + 1;
  return true;
}

// Spaces separate the items of the text line, so "Vitamin C" has to become "Vitamin_C" to stay one
// item.
CString Underscored(const CString& text) {
  CString copy = text;
  copy.Replace(' ', '_');
  return copy;
}

}  // namespace

bool CBlockReader::ReadWord(DWORD& word) {
  // Fewer than four bytes left fails without moving the position. The low byte comes first: 2C 01
  // 00 00 gives 300.
  if (Left() < 4) return false;
  const BYTE* p = data + position;
  word = DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
  position += 4;
  return true;
}

void AppendBytes(CByteBuffer& buffer, const void* data, std::size_t length) {
  if (length == 0) return;
  const DWORD old_size = buffer.GetSize();
  buffer.SetSize(old_size + static_cast<DWORD>(length));
  std::memcpy(buffer.GetData() + old_size, data, length);
}

void CKDPresentation::Init() {
  FreeTexts();
  m_forward = CString("X");
  m_inverse = CString("Y");
  m_hasName = m_hasUnit = m_last = m_fuzzyMode = 0;
  m_sortKey = 0;
}

void CKDPresentation::FreeTexts() {
  m_name.reset();
  m_unit.reset();
  m_forward.reset();
  m_inverse.reset();
}

void CKDPresentation::SetName(const char* name) {
  m_name = Copy(name);
  m_hasName = name ? 1 : 0;
}

void CKDPresentation::SetUnit(const char* unit) {
  m_unit = Copy(unit);
  m_hasUnit = unit ? 1 : 0;
}

void CKDPresentation::SetFormulas(const char* forward, const char* inverse) {
  m_forward = Copy(forward);
  m_inverse = Copy(inverse);
}

// The inverse formula and the sort key do not count, and a text is compared only while its flag is
// set.
BOOL CKDPresentation::IsEqual(const CKDPresentation& other) const {
  if (m_hasName != other.m_hasName || (m_hasName && !TextsEqual(m_name, other.m_name))) return FALSE;
  if (m_hasUnit != other.m_hasUnit || (m_hasUnit && !TextsEqual(m_unit, other.m_unit))) return FALSE;
  return m_last == other.m_last && m_fuzzyMode == other.m_fuzzyMode && TextsEqual(m_forward, other.m_forward);
}

BOOL CKDPresentation::IsDefault() const {
  // A missing formula counts as the plain "X". The LAST flag and the fuzzy mode are not looked at.
  return !m_hasName && !m_hasUnit && (!m_forward || *m_forward == "X") ? TRUE : FALSE;
}

void CKDPresentation::WriteText(COutFile& file) const {
  CString line;
  auto add = [&line](const CString& item) {
    if (!line.IsEmpty()) line += " ";
    line += item;
  };
  if (m_hasName && m_name) add("NAME = " + Underscored(*m_name));
  if (m_forward) add("Y = " + Underscored(*m_forward));
  if (m_hasUnit && m_unit) add("UNIT = " + Underscored(*m_unit));
  if (m_last) add("LAST");
  if (m_fuzzyMode == kFuzzyModeNoFuzzy) add("NOFUZZY");
  if (m_fuzzyMode == kFuzzyModeNrFuzzy) add("NRFUZZY");
  if (line.IsEmpty()) return;
  file << line.c_str() << NewLine;
}

void CKDPresentation::WriteBinary(CByteBuffer& buffer) const {
  if (m_hasName && m_name) AppendText(buffer, kTagName, *m_name);
  if (m_hasUnit && m_unit) AppendText(buffer, kTagUnit, *m_unit);
  if (m_forward) AppendText(buffer, kTagFormula, *m_forward);
  const BYTE last = kTagLast, no_fuzzy = kTagNoFuzzy, nr_fuzzy = kTagNrFuzzy, end = kTagEnd;
  if (m_last) AppendBytes(buffer, &last, 1);
  if (m_fuzzyMode == kFuzzyModeNoFuzzy) AppendBytes(buffer, &no_fuzzy, 1);
  if (m_fuzzyMode == kFuzzyModeNrFuzzy) AppendBytes(buffer, &nr_fuzzy, 1);
  // The end tag is written even for an empty presentation, because ReadBinary succeeds only on
  // meeting it.
  AppendBytes(buffer, &end, 1);
}

bool CKDPresentation::ReadBinary(CBlockReader& reader) {
  FreeTexts();
  m_hasName = m_hasUnit = m_last = m_fuzzyMode = 0;
  m_sortKey = 0;
  while (reader.Left() > 0) {
    const BYTE tag = reader.data[reader.position++];
    CString text;
    switch (tag) {
      case kTagName:
        if (!ReadText(reader, text)) return false;
        SetName(text);
        break;
      case kTagUnit:
        if (!ReadText(reader, text)) return false;
        SetUnit(text);
        break;
      case kTagFormula:
        if (!ReadText(reader, text)) return false;
        // The record holds the forward formula alone. Without this tag both formulas stay absent.
        SetFormulas(text, "Y");
        break;
      case kTagLast:
        m_last = 1;
        break;
      case kTagNoFuzzy:
        m_fuzzyMode = kFuzzyModeNoFuzzy;
        break;
      case kTagNrFuzzy:
        m_fuzzyMode = kFuzzyModeNrFuzzy;
        break;
      case kTagEnd:
        return true;
      default:
        // An unknown tag is skipped as a single byte, so a new tag that carries data needs a case
        // of its own.
        break;
    }
  }
  return false;
}
