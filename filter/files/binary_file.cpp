// The pool file ":DATEN:FILTER.BIN": a 2-byte count, each filter as the byte 5 and its record, the byte 7.
// Records are a name and tagged parts, little-endian throughout.

#include <cstring>
#include <string>

#include "common/files/in_file.h"
#include "common/files/out_file.h"
#include "files/file_words.h"
#include "files/filter_errors.h"
#include "framework/exceptions.h"
#include "model/filter.h"
#include "model/filter_pool.h"
#include "tamsil/tamsil.h"

namespace {

// These values are the file format, so changing one makes existing pool files unreadable. The pool
// reads kRecord and kPoolEnd between records; the filter reads the other tags after its name.
enum Tag : BYTE {
  kPattern = 1,
  kKindMask = 2,
  kCondition = 3,
  kLink = 4,
  kRecord = 5,
  kRecordEnd = 6,
  kPoolEnd = 7,
  kSortWord = 8,
  kAllergenPart = 9,
};

constexpr int kAllergenTextLength = 24;
constexpr int kMaxFilters = 32768;

// The next byte, or -1 at the end (a byte 0xFF is 255).
int NextByte(CInFile& in) {
  const int ch = in.GetChar();
  if (ch == -1 && (in.atEnd || in.error)) return -1;
  return ch & 0xFF;
}

DWORD ReadDword(CInFile& in) {
  BYTE bytes[4] = {};
  in.Read(bytes, 4);
  return DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
}

}  // namespace

// Reads one record from behind its marker byte up to kRecordEnd; the parts may come in any order.
// Links stay names in m_link_names until the pool resolves them. A file that breaks off here does
// not by itself make the result 0: the pool's loop then finds the file ended and records
// kNoEndMark.
BOOL CKLFFilter::BinRead(CInFile& in) {
  Clear();
  // ReadNulText consumes everything up to the NUL, so a name that is too long is cut without
  // shifting the tags behind it.
  m_name = ReadNulText(in, kNameLength + 1).Left(kNameLength);
  BOOL ok = 1;
  for (int tag = NextByte(in); tag != -1; tag = NextByte(in)) {
    TraceFilter("CKLFFilter::BinRead: tag=" + CString(std::to_string(tag)));
    switch (tag) {
      case kPattern:
        m_has_pattern = 1;
        m_pattern = std::make_unique<CString>(ReadNulText(in, kPatternLength + 1).Left(kPatternLength));
        break;
      case kKindMask:
        m_has_kind_mask = 1;
        if (!m_kind_mask) m_kind_mask = std::make_unique<CKLFKindMask>();
        m_kind_mask->SetFromText(ReadNulText(in, CKLFKindMask::kKinds));
        break;
      case kCondition:
        m_has_condition = 1;
        if (!m_condition) m_condition = std::make_unique<CKLFCompareValue>();
        in.Read(m_condition->m_nutrient, CKLFCompareValue::kCodeLength);
        in.Read(m_condition->m_reference, CKLFCompareValue::kCodeLength);
        in.ReadDouble(m_condition->m_lower);
        in.ReadDouble(m_condition->m_upper);
        break;
      case kLink:
        m_link_names.push_back(ReadNulText(in, kNameLength + 1).Left(kNameLength));
        break;
      case kSortWord:
        m_has_sort_word = 1;
        m_sort_word = ReadDword(in);
        break;
      case kAllergenPart: {
        m_has_allergen_part = 1;
        if (!m_allergen_part) m_allergen_part = std::make_unique<CKLFAllergenPart>();
        char text[kAllergenTextLength + 1] = {};
        in.Read(text, kAllergenTextLength + 1);
        text[kAllergenTextLength] = '\0';
        m_allergen_part->m_mode = LONG(ReadDword(in));
        m_allergen_part->SetFromContainsText(text);
        break;
      }
      case kRecordEnd:
        return ok;
      default:
        // Parts carry no length, so an unknown one cannot be skipped: the bytes after its tag are
        // taken as tags in turn.
        RecordFilterError("CKLFFilter::BinRead", kUnknownTag, CString(std::to_string(tag)));
        ok = 0;
        break;
    }
  }
  return ok;
}

// Writes each part in use as its tag and then its fields, in the order and sizes BinRead expects.
// A change to a part's layout has to be made in both methods.
void CKLFFilter::BinWrite(COutFile& out) {
  WriteNulText(out, m_name);
  if (UsesPattern()) {
    out.WriteByte(kPattern);
    WriteNulText(out, m_pattern->Left(kPatternLength));
  }
  if (UsesKindMask()) {
    out.WriteByte(kKindMask);
    WriteNulText(out, m_kind_mask->GetText());
  }
  if (UsesCondition()) {
    out.WriteByte(kCondition);
    out.Write(m_condition->m_nutrient, CKLFCompareValue::kCodeLength);
    out.Write(m_condition->m_reference, CKLFCompareValue::kCodeLength);
    out.WriteDouble(m_condition->m_lower);
    out.WriteDouble(m_condition->m_upper);
  }
  if (UsesAllergenPart()) {
    out.WriteByte(kAllergenPart);
    char text[kAllergenTextLength + 1] = {};
    // strncpy adds no NUL after a full 24 characters; the zeroed array supplies it and pads
    // shorter texts to the 25 bytes the reader takes.
    std::strncpy(text, m_allergen_part->ContainsText(), kAllergenTextLength);
    out.Write(text, sizeof text);
    out.WriteInt(m_allergen_part->m_mode);
  }
  if (m_has_sort_word) {
    out.WriteByte(kSortWord);
    out.WriteUnsigned(m_sort_word);
  }
  for (const CKLFFilter* link : m_links) {
    out.WriteByte(kLink);
    WriteNulText(out, link->m_name);
  }
  out.WriteByte(kRecordEnd);
}

// Replaces the pool's content. A file that is not open or has nothing left leaves the pool as it
// was; once RemoveAll has run, a failure leaves the filters read up to then.
BOOL CKLFFilterPool::BinRead(CInFile& in) {
  if (!in.IsOpen() || FileEnded(in)) return 0;
  RemoveAll();
  SetBinaryMode(in);
  BYTE count_bytes[2] = {};
  in.Read(count_bytes, 2);
  if (in.lastCount < 2) return 0;
  const SHORT count = SHORT(count_bytes[0] | count_bytes[1] << 8);
  if (count > 0) filters_.reserve(std::size_t(count));

  BOOL ok = 1;
  int records = 0;
  bool refused = false;
  for (;;) {
    // The loop ends on the kPoolEnd byte, not on the count. An error in a record or marker stops
    // it here on the next pass, so kNoEndMark follows the first error's own code.
    if (!ok || FileEnded(in)) {
      RecordFilterError("CKLFFilterPool::BinRead", kNoEndMark);
      ok = 0;
      break;
    }
    const int marker = NextByte(in);
    if (marker == -1) continue;
    if (marker == kPoolEnd) break;
    if (marker != kRecord) {
      RecordFilterError("CKLFFilterPool::BinRead", kSequenceError, CString(std::to_string(marker)));
      ok = 0;
      continue;
    }
    if (GetCount() >= kMaxFilters) AfxThrowUserException();
    auto filter = std::make_unique<CKLFFilter>(T(8000009));
    if (!filter->BinRead(in)) ok = 0;
    // Refused filters count too: with a stored count of 3 and one repeated name, two filters stay
    // and no kCountError arises, but refused still makes the result 0.
    ++records;
    // What the text filter file cannot carry is refused here, so that no export of the pool breaks
    // its file: a text with a line break, and a second filter of one name.
    if (!filter->FitsTheTextFile() || FindByName(filter->m_name) >= 0) {
      RecordFilterError("CKLFFilterPool::BinRead", kSyntaxError, filter->m_name);
      refused = true;
      continue;
    }
    filters_.push_back(std::move(filter));
  }
  if (records != count) {
    RecordFilterError("CKLFFilterPool::BinRead", kCountError);
    ok = 0;
  }
  // Links wait until now because a filter may link to one that stands later in the file.
  if (!ResolveAllLinks()) ok = 0;
  return ok && !refused;
}

void CKLFFilterPool::BinWrite(COutFile& out) {
  SetBinaryMode(out);
  // The low byte goes first: 300 filters give the bytes 2C 01.
  const auto count = WORD(SHORT(GetCount()));
  const BYTE count_bytes[2] = {BYTE(count), BYTE(count >> 8)};
  out.Write(count_bytes, 2);
  for (const auto& filter : filters_) {
    out.WriteByte(kRecord);
    filter->BinWrite(out);
  }
  out.WriteByte(kPoolEnd);
}
