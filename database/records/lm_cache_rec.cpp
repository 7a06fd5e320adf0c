/*
 * Moves a cache row between its columns and the members without the field bindings of the table
 * records, since the nutrient vector needs its own byte form. Find positions by key text,
 * GetFields decodes the row, and PrePutFields encodes the members before PostPutFields releases
 * the BLOB. value_bytes_ is the working buffer for both directions; Werte holds the usable
 * numbers.
 */
#include "records/lm_cache_rec.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr LONG kLmCacheTable = 102003;
constexpr SHORT kKeyField = 1, kNameField = 2, kDirtyField = 3, kValuesField = 4, kContainsField = 5, kTracesField = 6;
}  // namespace

// The base takes the opposite sense: 0 for a writable cursor, 1 for one that is not.
CLmCacheRec::CLmCacheRec(BOOL writable) : CBDETCursor(kLmCacheTable, writable ? 0 : 1, "PARADOX", 1) {}

// Shifting the bits out lowest byte first makes the result independent of the host's byte order:
// 1.0 becomes six zero bytes, then F0 3F. The BLOB has 207 * 8 = 1656 bytes.
void CLmCacheRec::EncodeValues(const NutrientVector& values, CByteBuffer& bytes) {
  bytes.SetSize(kCacheValueCount * 8);
  BYTE* out = bytes.GetData();
  for (double value : values) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) *out++ = static_cast<BYTE>(bits >> (8 * i));
  }
}

void CLmCacheRec::DecodeValues(const CByteBuffer& bytes, NutrientVector& values) {
  values.fill(0.0);
  const BYTE* in = bytes.GetData();
  // Whole values only, and no more than the vector holds: 20 bytes give two values and the last 4
  // bytes are ignored.
  const DWORD count = std::min<DWORD>(bytes.GetSize() / 8, kCacheValueCount);
  for (DWORD n = 0; n < count; ++n, in += 8) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    std::memcpy(&values[n], &bits, sizeof bits);
  }
}

BOOL CLmCacheRec::Find(const CFK& key) {
  char text[CFK::kTextSize] = {};
  // One byte less than the buffer is copied, so the zero at its end stays and closes the text.
  std::memcpy(text, key.m_text, CFK::kTextSize - 1);
  return FindKey1(text);
}

BOOL CLmCacheRec::GetFields() {
  CString key;
  BOOL blank = 0;
  BOOL ok = GetFieldString(kKeyField, key);
  Schluessel.SetFromText(key.c_str(), 0);
  // The call stands left of "&& ok" so that a failed field does not keep the later ones from being
  // read.
  ok = GetFieldString(kNameField, Name) && ok;
  ok = GetFieldOrEmpty(kDirtyField, &Dirty16, &blank) && ok;
  Dirty = Dirty16;
  const BOOL values_read = GetFieldBlobBytes(kValuesField, value_bytes_);
  DecodeValues(value_bytes_, Werte);
  ok = values_read && ok;
  ok = GetFieldString(kContainsField, Flags.m_contains_text) && ok;
  ok = GetFieldString(kTracesField, Flags.m_traces_text) && ok;
  UnpackFlagBlocks(Flags);
  return ok;
}

BOOL CLmCacheRec::PrePutFields() {
  Flags.UpdateTexts();
  Dirty16 = static_cast<SHORT>(Dirty);
  char key[CFK::kTextSize] = {};
  std::memcpy(key, Schluessel.m_text, CFK::kTextSize - 1);
  EncodeValues(Werte, value_bytes_);
  BOOL ok = PutFieldString(kKeyField, key, 0);
  // Only the stored name is cut to 60 characters; the member keeps its full length.
  ok = PutFieldString(kNameField, Name.Left(kCacheNameLength), 0) && ok;
  ok = PutField(kDirtyField, &Dirty16) && ok;
  ok = PutFieldBlobBytes(kValuesField, value_bytes_) && ok;
  ok = PutFieldString(kContainsField, Flags.m_contains_text, 0) && ok;
  ok = PutFieldString(kTracesField, Flags.m_traces_text, 0) && ok;
  return ok;
}

// The BLOB filled in PrePutFields is still needed while the row is written, so it is freed in this
// later step.
BOOL CLmCacheRec::PostPutFields() { return FreeBlob(kValuesField); }
