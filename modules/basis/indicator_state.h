#pragma once
// The indicators a counsellor records for a client (on or off, a value, a relaxation time), kept in the
// object's stored data as 24-byte records without header: loaded into the object's indicator set, rated
// against the profile's fuzzy definitions on the fuzzy-set layer, combined into one health-status total,
// published as the profile's symbols "<code>.ON", ".VALUE", ".TIME", ".FUZZY" and written back.
// Everything it works on is borrowed from the caller.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "framework/types.h"
#include "modules/common/diet_object.h"

inline constexpr DWORD kIndicatorRecordSize = 24;

// 0 when the first four bytes of the definition's code equal the probe's, else -1.
int CompareFuzzyCode(const CKDFuzzy& definition, const char* probe);

// Weight in g x 10000 / (height in cm squared x 1000); -1 when height or weight is unknown or 0.
double BodyMassIndex(const CKDPersonInfo& person);

class CIndikatorState {
 public:
  static constexpr int kMaxRatings = 880;

  void Init(CIndikatorSet* set, const CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile);
  void ResetIndicators();
  void LoadMemoryBlock();
  void StoreMemoryBlock();
  void RateGroup(int group);
  void RerateGroup(int group);
  LONG CountActive() const;
  void ComputeTotal();
  void PublishSymbols();

  double Total() const { return total_; }
  CIndikatorSet* Set() const { return set_; }

 private:
  CIndikatorSet* set_ = nullptr;
  const CKDPersonInfo* person_ = nullptr;
  CByteBuffer* data_ = nullptr;
  CKDEsser* profile_ = nullptr;
  double total_ = 0;
};
