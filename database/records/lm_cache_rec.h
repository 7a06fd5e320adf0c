#pragma once
// The nutrient cache table LMCACHE.DB: per composite food (recipe, own food, the consumption of a client or
// session, a stored plan) its key, name, dirty flag, the whole nutrient vector as one BLOB and its allergen
// flags. The vector is 207 doubles: the code table's positions, then GP; stored little-endian value by
// value, whatever the host.

#include <array>

#include "common/allergy/al_flags.h"
#include "common/arrays/byte_buffer.h"
#include "common/key/foodstuff_key.h"
#include "core/table_cursor.h"
#include "framework/cstring.h"

inline constexpr int kCacheValueCount = 207;
inline constexpr int kCacheNameLength = 60;

using NutrientVector = std::array<double, kCacheValueCount>;

class CLmCacheRec : public CBDETCursor {
 public:
  explicit CLmCacheRec(BOOL writable = 0);

  BOOL GetFields() override;
  BOOL PrePutFields() override;
  BOOL PostPutFields() override;

  // The entry of a key: 1 when found, its fields then in the members.
  BOOL Find(const CFK& key);
  void ClearValues() { Werte.fill(0.0); }

  // The stored form of a vector and back; a shorter BLOB leaves the rest 0.
  static void EncodeValues(const NutrientVector& values, CByteBuffer& bytes);
  static void DecodeValues(const CByteBuffer& bytes, NutrientVector& values);

  CFK Schluessel;
  CString Name;
  LONG Dirty = 0;
  NutrientVector Werte{};
  CAlFlags Flags;  // fields 5 (allergens contained) and 6 (traces)
  SHORT Dirty16 = 0;

 private:
  CByteBuffer value_bytes_;
};
