// Text and binary forms of fuzzy definitions: IS lines, the PRESENTATIONS block, the line parsers, the
// tagged presentation blocks and the records of definition blocks.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/files/out_file.h"
#include "common/formula/number_text.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/fuzzy.h"
#include "common/fuzzy/nutrient_texts.h"
#include "common/numbers/quantity.h"
#include "win/interaction.h"

namespace {

// The loop runs one step past the end and treats that position as a blank, so the last token is
// stored without extra code. Runs of separators give no empty tokens: "IS  A" with two blanks
// yields two tokens.
std::vector<CString> SplitTokens(const CString& text) {
  std::vector<CString> tokens;
  CString token;
  for (int i = 0; i <= text.GetLength(); ++i) {
    const char c = i < text.GetLength() ? text[i] : ' ';
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!token.IsEmpty()) tokens.push_back(token);
      token.Empty();
    } else {
      token += c;
    }
  }
  return tokens;
}

// An empty code passes, as both lengths are 0; tokens from SplitTokens are never empty.
bool IsCode(const CString& code) { return code.SpanIncluding(kNutrientCodeChars).GetLength() == code.GetLength(); }

LONG ReadLong(const BYTE* p) {
  return static_cast<LONG>(DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24);
}
WORD ReadWord16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
// The bytes are joined from the highest down, so the stored little-endian order is read alike on
// every host; memcpy then moves the bit pattern into the double without converting it.
double ReadDouble(const BYTE* p) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void AppendWord(CByteBuffer& buffer, DWORD word) {
  const BYTE bytes[] = {BYTE(word), BYTE(word >> 8), BYTE(word >> 16), BYTE(word >> 24)};
  AppendBytes(buffer, bytes, sizeof bytes);
}

// The number part of a quantity with 3 significant digits in the unit itself (only its own prefix).
CString NumberInUnit(double value, const char* unit) {
  CQuantity quantity('.', 3, 0);
  quantity.m_value = value;
  CString own(unit ? unit : "");
  own.TrimLeft();
  quantity.SetUnit(own);
  // The prefix is whatever the full unit text has in front of the unit that SetUnit left in
  // m_unit; a negative difference counts as no prefix.
  const int prefix_length = own.GetLength() - static_cast<int>(std::strlen(quantity.m_unit));
  quantity.m_allowed = static_cast<DWORD>(CQuantity::PrefixFlag(own.Left(prefix_length > 0 ? prefix_length : 0)));
  char text[16];
  quantity.Format(text, sizeof text);
  CString number(text);
  // The formatted text is cut at its first blank, which drops the unit; a text without a blank is
  // returned whole.
  const int blank = number.Find(' ');
  return blank >= 0 ? number.Left(blank) : number;
}

}  // namespace

// Without a code text the stored limits are written in the nutrient's own unit. With one, all "%"
// presentations add their values to a single line under that text, and no line is written when
// there is no such presentation.
void CKDFuzzy::WriteEsserLineInUnit(COutFile& file, const char* code_text) {
  CString line = "IS " + (code_text ? CString(code_text) : m_code) + " . " + m_switch + " " +
                 (m_kind == kLimitLimit ? "LIMIT" : "NORM");
  const double values[] = {m_ref, m_low, m_upper, m_bad, m_fifth};
  if (!code_text) {
    const char* unit = NutrientUnit(m_code);
    // Load takes m_count from the record unchecked, so the bound of 5 keeps the loop inside the
    // array.
    for (int i = 0; i < m_count && i < 5; ++i) line += " " + NumberInUnit(values[i], unit);
    file << line.c_str() << NewLine;
    return;
  }
  bool any = false;
  for (int n = 0; n < static_cast<int>(m_presentations.size()); ++n) {
    const CString unit = GetPresentationUnit(n);
    if (unit != "%") continue;
    any = true;
    for (int i = 0; i < m_count && i < 5; ++i) {
      // Only the first four limits are converted through the presentation; the fifth is written as
      // stored.
      const double value = i < 4 ? GetPresentationValue(values[i], n, 0) : values[i];
      line += " " + NumberInUnit(value, unit);
    }
  }
  if (any) file << line.c_str() << NewLine;
}

// The code is replaced by its sum formula where one exists, and each value is written as a
// hundredth of the stored one: 250 becomes 2.50.
void CKDFuzzy::WriteEsserLine(COutFile& file) const {
  CString line =
      "IS " + TranslateCalcNutrients(m_code) + " . " + m_switch + " " + (m_kind == kLimitLimit ? "LIMIT" : "NORM");
  const double values[] = {m_ref, m_low, m_upper, m_bad, m_fifth};
  for (int i = 0; i < m_count && i < 5; ++i) line += " " + FormatFixed(RoundHundredths(values[i]) / 100, 2);
  file << line.c_str() << NewLine;
}

// LIMIT and OFF appear only when they apply, so a line without them means a NORM that is switched
// on. Unit and name follow behind an apostrophe and stay blank for a code the table does not hold.
void CKDFuzzy::WriteText(COutFile& file, int digits) const {
  static const char* const kLabels[] = {"\tREF = ", "\tLOW = ", "\tUPPER = ", "\tBAD = ", " NULL "};
  const double values[] = {m_ref, m_low, m_upper, m_bad, m_fifth};
  CString line = "IS " + m_code;
  for (int i = 0; i < m_count && i < 5; ++i) {
    char number[64];
    FormatQuantity(number, values[i], '.', digits, 1);
    line += kLabels[i];
    line += CString(number).Left(14);
  }
  if (m_kind == kLimitLimit) line += "\tLIMIT";
  if (m_switch != '1') line += "\tOFF";
  const char* unit = NutrientUnit(m_code);
  const char* name = NutrientName(m_code);
  line += "\t' ";
  line += unit ? unit : "";
  line += " ";
  line += name ? name : "";
  file << line.c_str() << NewLine;
}

void CKDFuzzy::WritePresentations(COutFile& file) const {
  // This test must come first: LoadPresentations sets the flag together with one default
  // presentation, and the test for a single default would then write nothing instead of NONE.
  if (m_noPresentations) {
    file << NewLine << ("PRESENTATIONS " + m_code).c_str() << NewLine << "NONE" << NewLine << "END PRESENTATIONS "
         << NewLine;
    return;
  }
  if (m_presentations.empty() || (m_presentations.size() == 1 && m_presentations[0].IsDefault())) return;
  file << NewLine << ("PRESENTATIONS " + m_code).c_str() << NewLine;
  for (const CKDPresentation& presentation : m_presentations) presentation.WriteText(file);
  file << "END PRESENTATIONS " << NewLine;
}

// Returns 101 to 109 for the first token that fails, otherwise the result of Validate. Init runs
// first, so a failed line still loses the old content and keeps the fields set before the error.
// The first and third tokens are not checked. "IS X . 1 NORM 100 80" sets m_ref to 100, m_low to
// 80 and m_count to 2.
int CKDFuzzy::ParseLine(CString text) {
  Init();
  const std::vector<CString> tokens = SplitTokens(text);
  const auto count = tokens.size();
  if (count < 1) return 101;
  if (count < 2) return 102;
  // At most four characters, the length that NutrientId and SaveRecord can hold.
  if (tokens[1].GetLength() >= 5) return 103;
  m_code = tokens[1];
  if (count < 3) return 104;
  if (count < 4) return 105;
  if (tokens[3] != "0" && tokens[3] != "1") return 106;
  m_switch = tokens[3][0];
  if (count < 5) return 107;
  if (tokens[4] == "LIMIT") {
    m_kind = kLimitLimit;
  } else if (tokens[4] != "NORM") {
    return 108;
  }
  double* values[] = {&m_ref, &m_low, &m_upper, &m_bad, &m_fifth};
  int read = 0;
  for (std::size_t i = 5; i < count && read < 5; ++i, ++read) {
    // Only digits and dots pass, so a sign or an exponent ends the parse with 109. Tokens after
    // the fifth value are ignored.
    if (tokens[i].SpanIncluding("1234567890.").GetLength() != tokens[i].GetLength()) return 109;
    *values[read] = std::atof(tokens[i]);
  }
  m_count = static_cast<WORD>(read);
  // A fifth value of 0 counts as absent: five numbers ending in 0 give a count of 4, and the
  // writers then leave it out.
  if (read == 5 && !(m_fifth > 0)) {
    m_fifth = 0;
    m_count = 4;
  }
  return Validate();
}

// A block is the nutrient id, a count and the records. A count of 0 stands for the "no
// presentations" flag, while an empty list writes nothing at all.
void CKDFuzzy::SavePresentations(CByteBuffer& buffer) const {
  if (m_presentations.empty()) return;
  AppendWord(buffer, NutrientId(m_code));
  AppendWord(buffer, m_noPresentations ? 0 : static_cast<DWORD>(m_presentations.size()));
  if (m_noPresentations) return;
  for (const CKDPresentation& presentation : m_presentations) presentation.WriteBinary(buffer);
}

// The caller has already read the id word, so the reader stands at the count.
bool CKDFuzzy::LoadPresentations(CBlockReader& reader) {
  DWORD count = 0;
  if (!reader.ReadWord(count)) return false;
  if (count == 0) {
    m_noPresentations = 1;
    // One default entry keeps the list from being empty; SavePresentations would otherwise return
    // early and lose the flag.
    m_presentations.assign(1, CKDPresentation());
    return true;
  }
  // Every record takes at least its end tag: a count beyond the block is refused before reading, and
  // the records are kept as they are read.
  if (count > reader.Left()) return false;
  std::vector<CKDPresentation> loaded;
  for (DWORD i = 0; i < count; ++i)
    if (!loaded.emplace_back().ReadBinary(reader)) return false;
  m_presentations = std::move(loaded);
  m_noPresentations = 0;
  return true;
}

// Reads only the fields held in the record; labels, formulas and presentations of the definitions
// stay as they were, and Validate is not called.
std::size_t CKDFuzzy::Load(CKDFuzzy* definitions, int count, const BYTE* block, std::size_t size) {
  if (count <= 0 || definitions == nullptr || block == nullptr || size < kRecordSize) return 0;
  const LONG lead = ReadLong(block);
  if (lead == -2) {
    win::ShowMessageBox(0, "CKDFuzzy::Load: Typ fffffffe not implemented yet!", "", MB_OK);
    return 0;
  }
  std::size_t stride = kRecordSize;
  // With 56-byte records, offset 60 holds the second record's code, which is not zero for a real
  // code; with 72-byte records it lies in the first record's extra bytes. A zero there therefore
  // selects the wide stride. The size test covers the four bytes read.
  if (lead != -1 && count >= 2 && size >= 64 && ReadLong(block + 60) == 0) stride = kWideRecordSize;
  // The last record needs only its 56 bytes: three wide records need 2 * 72 + 56 = 200.
  const std::size_t needed = static_cast<std::size_t>(count - 1) * stride + kRecordSize;
  if (size < needed) return 0;
  for (int i = 0; i < count; ++i) {
    const BYTE* record = block + static_cast<std::size_t>(i) * stride;
    CKDFuzzy& definition = definitions[i];
    definition.m_lead = ReadLong(record);
    // The code may fill all five bytes without a NUL, so the search is bounded.
    const void* nul = std::memchr(record + 4, '\0', 5);
    const int length = nul ? static_cast<int>(static_cast<const BYTE*>(nul) - (record + 4)) : 5;
    definition.m_code = CString(reinterpret_cast<const char*>(record + 4), length);
    definition.m_kind = ReadWord16(record + 10);
    definition.m_switch = static_cast<char>(record[12]);
    definition.m_count = ReadWord16(record + 14);
    definition.m_ref = ReadDouble(record + 16);
    definition.m_low = ReadDouble(record + 24);
    definition.m_upper = ReadDouble(record + 32);
    definition.m_bad = ReadDouble(record + 40);
    definition.m_fifth = ReadDouble(record + 48);
  }
  // The last wide record's extra bytes are skipped only if the block has them: 216 for three
  // records, else 200.
  const std::size_t end = needed + (stride - kRecordSize);
  return end <= size ? end : needed;
}

// The caller provides at least 56 bytes. Clearing them first zeroes the gaps between the fields
// and ends the code with a NUL.
void CKDFuzzy::SaveRecord(BYTE* record) const {
  std::memset(record, 0, kRecordSize);
  const auto put16 = [&](std::size_t at, WORD value) {
    record[at] = static_cast<BYTE>(value);
    record[at + 1] = static_cast<BYTE>(value >> 8);
  };
  // Two words of 0xFFFF read back as a lead of -1, which makes Load keep the 56-byte stride.
  put16(0, 0xFFFF);
  put16(2, 0xFFFF);
  std::memcpy(record + 4, m_code.c_str(), std::min<std::size_t>(static_cast<std::size_t>(m_code.GetLength()), 4));
  put16(10, m_kind);
  record[12] = static_cast<BYTE>(m_switch);
  put16(14, m_count);
  const double values[] = {m_ref, m_low, m_upper, m_bad, m_fifth};
  for (int i = 0; i < 5; ++i) {
    std::uint64_t bits;
    std::memcpy(&bits, &values[i], sizeof bits);
    for (int b = 0; b < 8; ++b) record[16 + 8 * i + b] = static_cast<BYTE>(bits >> (8 * b));
  }
}

CKDCouple::CKDCouple(const char* code1, const char* code2) : m_code1(code1 ? code1 : ""), m_code2(code2 ? code2 : "") {}

// Returns 201 to 207 for the first fault. Both codes are assigned only after every check, so a
// failed line leaves the pair unchanged.
int CKDCouple::ParseLine(const char* text) {
  const std::vector<CString> tokens = SplitTokens(text ? text : "");
  if (tokens.empty()) return 201;
  if (tokens.size() < 2) return 202;
  if (tokens[1].GetLength() > 4) return 203;
  if (!IsCode(tokens[1])) return 204;
  if (tokens.size() < 3) return 205;
  if (tokens[2].GetLength() > 4) return 206;
  if (!IsCode(tokens[2])) return 207;
  m_code1 = tokens[1];
  m_code2 = tokens[2];
  return 0;
}

// Definitions are paired by position, not by code; those beyond the end of the reference are
// passed on for saving without a comparison.
void CKDEsser::SavePresentationsDiff(const CKDEsser& reference, CByteBuffer& buffer) const {
  for (std::size_t i = 0; i < m_definitions.size(); ++i) {
    const bool same =
        i < reference.m_definitions.size() && m_definitions[i]->PresentationsEqual(*reference.m_definitions[i]);
    if (!same) m_definitions[i]->SavePresentations(buffer);
  }
}

// Returns false at the first incomplete block; definitions filled by earlier blocks keep their new
// presentations.
bool CKDEsser::LoadPresentationBlocks(const CByteBuffer& buffer) {
  CBlockReader reader{buffer.GetData(), buffer.GetSize(), 0};
  while (reader.Left() > 0) {
    DWORD code = 0;
    if (!reader.ReadWord(code)) return false;
    // A block whose id matches no definition is read into this object and discarded, which moves
    // the reader on to the next block.
    CKDFuzzy dropped;
    CKDFuzzy* target = &dropped;
    for (const auto& definition : m_definitions)
      if (NutrientId(definition->m_code) == code) target = definition.get();
    if (!target->LoadPresentations(reader)) return false;
  }
  return true;
}
