// The stored indicator records: loading, ratings, the body mass index, writing back.
#include "modules/basis/indicator_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzzyset/fuzzyset.h"
#include "win/interaction.h"

namespace {

// One indicator as a test wants it stored; `SetRecords` turns it into the byte layout that the
// state reads.
struct Record {
  const char* code;  // up to 5 bytes, copied as they are
  BYTE flags;
  double value;
  double time;
};

// Lays the records out one after another, 24 bytes each: the code in bytes 0 to 4, the flags in
// byte 6, the value from byte 8 and the time from byte 16. `extra` appends bytes that make no
// whole record, for the test of a broken block.
void SetRecords(CByteBuffer& buffer, const std::vector<Record>& records, DWORD extra = 0) {
  buffer.SetSize(static_cast<DWORD>(records.size()) * kIndicatorRecordSize + extra);
  BYTE* at = buffer.GetData();
  for (const Record& record : records) {
    std::memcpy(at, record.code, std::min<std::size_t>(std::strlen(record.code), 5));
    // A byte other than zero right behind the code field: a code that fills all five bytes has no
    // terminator, so reading on past the field would pick this byte up and be noticed.
    at[5] = 0x7F;
    at[6] = record.flags;
    std::memcpy(at + 8, &record.value, 8);
    std::memcpy(at + 16, &record.time, 8);
    at += kIndicatorRecordSize;
  }
}

// A set of one group: GEW (no default value, rated by ZE), BMI (the body mass index, rated by @BMI) and
// BLUT (a fixed default value 5, rated by a code no profile has).
struct Indicators {
  Indicators() {
    auto group = std::make_unique<CIndikatorGruppe>();
    group->m_code = "KOER";
    const struct {
      const char* code;
      const char* fuzzy;
      LONG kind;
      double value;
    } kinds[] = {{"GEW", "ZE", 0, 0}, {"BMI", "@BMI", 2, 0}, {"BLUT", "XXXX", 1, 5}};
    for (const auto& kind : kinds) {
      auto indicator = std::make_unique<CIndikator>();
      indicator->m_code = kind.code;
      indicator->m_fuzzyCode = kind.fuzzy;
      indicator->m_valueKind = kind.kind;
      indicator->m_value = kind.value;
      indicator->m_defaultTime = 7;
      // Both maps hold plain pointers, while the group's list owns the indicator. They must be
      // filled before the move in the next line, after which the local pointer is null.
      set.m_indicatorsByCode[kind.code] = group->m_byCode[kind.code] = indicator.get();
      group->m_indicators.push_back(std::move(indicator));
    }
    set.m_groupsByCode["KOER"] = group.get();
    set.m_groups.push_back(std::move(group));
    // The order fixes the indexes the tests expect: ZE is definition 0 and @BMI is definition 1.
    // No definition is made for XXXX, which leaves BLUT without a rating.
    for (const char* code : {"ZE", "@BMI"}) {
      profile.m_definitions.push_back(std::make_unique<CKDFuzzy>());
      CKDFuzzy& definition = *profile.m_definitions.back();
      definition.m_code = code;
      definition.m_ref = 20, definition.m_low = 10, definition.m_upper = 30, definition.m_bad = 40;
    }
    profile.CreateSymbolTable();
  }
  // Gives the live indicator, so a test sees what the latest `Init` or `RerateGroup` wrote. An
  // unknown code throws.
  CIndikator& operator[](const char* code) { return *set.m_indicatorsByCode.at(code); }

  CIndikatorSet set;
  CKDEsser profile;
};

// Computes the expected rating straight from the fuzzy set library. The parameters go to the
// selected index, so the selection has to come first; 99 keeps clear of indexes 0 and 1, which the
// profile's definitions use here.
double Rating(double ref, double low, double upper, double bad, double x) {
  FUZZYSET_SelectIndex(99);
  FUZZYSET_SetParameters(0, ref, low, upper, bad, 0);
  return FUZZYSET_GetValueAt(x);
}

}  // namespace

TEST(IndicatorState, LoadsKnownRecordsAndRatesThem) {
  Indicators indicators;
  CByteBuffer data;
  // XYZ is a code the set does not know and must be passed over without disturbing its neighbours.
  // BMI is stored with value 0, so the 25 expected below can only come from the person: 81 / 1.8²
  // = 25.
  SetRecords(data, {{"GEW", 0x05, 72.5, 3}, {"XYZ", 0x07, 1, 1}, {"BMI", 0x05, 0, 0}});
  const CKDPersonInfo person(kSexFemale, 360, 180, 81000, 0, 1, nullptr);
  CIndikatorState state;
  state.Init(&indicators.set, &person, &data, &indicators.profile);
  const CIndikator& weight = indicators["GEW"];
  EXPECT_EQ(weight.m_on, 1);
  EXPECT_EQ(weight.m_state, 1);
  EXPECT_DOUBLE_EQ(weight.m_value, 72.5);
  EXPECT_DOUBLE_EQ(weight.m_time, 3);
  EXPECT_EQ(weight.m_rated, 1);
  EXPECT_EQ(weight.m_fuzzyIndex, 0);
  EXPECT_DOUBLE_EQ(weight.m_reference, 20);
  EXPECT_DOUBLE_EQ(weight.m_rating, Rating(20, 10, 30, 40, 72.5));
  const CIndikator& bmi = indicators["BMI"];
  EXPECT_DOUBLE_EQ(bmi.m_value, 25.0);
  EXPECT_EQ(bmi.m_fuzzyIndex, 1);
  EXPECT_DOUBLE_EQ(bmi.m_rating, Rating(20, 10, 30, 40, 15.0)) << "rated at the index less 10";
  // BLUT has no record in the data and keeps its defaults, value 5 and time 7. As its fuzzy code
  // is in no definition it counts as unrated, with the neutral rating 1.
  const CIndikator& blood = indicators["BLUT"];
  EXPECT_EQ(blood.m_rated, 0);
  EXPECT_DOUBLE_EQ(blood.m_rating, 1.0);
  EXPECT_DOUBLE_EQ(blood.m_value, 5) << "a fixed default value stays";
  EXPECT_DOUBLE_EQ(blood.m_time, 7);
  // Three records of 24 bytes: the unknown XYZ is not dropped, and no record is added for BLUT.
  EXPECT_EQ(data.GetSize(), 72u) << "records are kept as they came";

  const CFormulaEntry on = indicators.profile.SymbolTable()->GetEntry("GEW.ON");
  EXPECT_DOUBLE_EQ(on.value, 1);
  EXPECT_DOUBLE_EQ(indicators.profile.SymbolTable()->GetEntry("GEW.VALUE").value, 72.5);
  EXPECT_DOUBLE_EQ(indicators.profile.SymbolTable()->GetEntry("GEW.TIME").value, 3);
  EXPECT_DOUBLE_EQ(indicators.profile.SymbolTable()->GetEntry("BLUT.FUZZY").value, 1);
}

TEST(IndicatorState, FlagsGiveOnAndState) {
  struct Case {
    BYTE flags;
    LONG on;
    LONG state;
  } const cases[] = {{0x05, 1, 1}, {0x06, 0, 2}, {0x02, 0, 0}, {0x04, 0, 1}, {0x01, 1, 0}, {0x07, 1, 2}, {0x00, 0, 0}};
  // Bit 0x01 alone decides on or off. The next two bits hold the state plus one, with 0 also read
  // as state 0: 0x06 has 3 there and gives state 2, 0x04 has 2 and gives state 1, and 0x02 and
  // 0x00 both give state 0.
  for (const Case& c : cases) {
    Indicators indicators;
    CByteBuffer data;
    SetRecords(data, {{"GEW", c.flags, 1, 1}});
    const CKDPersonInfo person;
    CIndikatorState state;
    // The profile may be null; the flags are still read.
    state.Init(&indicators.set, &person, &data, nullptr);
    EXPECT_EQ(indicators["GEW"].m_on, c.on) << int(c.flags);
    EXPECT_EQ(indicators["GEW"].m_state, c.state) << int(c.flags);
  }
}

TEST(IndicatorState, TheBodyMassIndexNeedsHeightAndWeight) {
  struct Case {
    SHORT height;
    LONG weight;
    double index;
  } const cases[] = {{180, 81000, 25.0}, {-1, 81000, -1}, {0, 81000, -1},
                     {180, -1, -1},      {180, 0, -1},    {160, 64000, 25.0}};
  // A height or weight of 0 counts as unknown just like -1, and either one missing makes the index
  // -1. The stored 99 must never survive: it is replaced by the computed index, or by 0 with the
  // indicator switched off, although its flags say on.
  for (const Case& c : cases) {
    const CKDPersonInfo person(kSexMale, 360, c.height, c.weight, 0, 1, nullptr);
    EXPECT_DOUBLE_EQ(BodyMassIndex(person), c.index) << c.height << " " << c.weight;
    Indicators indicators;
    CByteBuffer data;
    SetRecords(data, {{"BMI", 0x05, 99, 0}});
    CIndikatorState state;
    state.Init(&indicators.set, &person, &data, &indicators.profile);
    EXPECT_EQ(indicators["BMI"].m_on, c.index == -1 ? 0 : 1);
    EXPECT_DOUBLE_EQ(indicators["BMI"].m_value, c.index == -1 ? 0 : c.index);
  }
}

// With an empty buffer the set's own defaults decide. BLUT comes on through its fixed value and
// BMI through the computed index, while GEW has neither and stays off. The buffer then receives a
// record for each of the three.
TEST(IndicatorState, EmptyStoredDataSwitchesDefaultsOnAndWritesARecordEach) {
  Indicators indicators;
  CByteBuffer data;
  const CKDPersonInfo person(kSexMale, 360, 180, 81000, 0, 1, nullptr);
  CIndikatorState state;
  state.Init(&indicators.set, &person, &data, &indicators.profile);
  ASSERT_EQ(data.GetSize(), 3 * kIndicatorRecordSize);
  // In the map's order: BLUT, BMI, GEW.
  const BYTE* bytes = data.GetData();
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes), "BLUT");
  EXPECT_EQ(bytes[6], 0x03) << "on, state 0";
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 24), "BMI");
  double value;
  // The value is copied out bytewise because the buffer promises no alignment for a double.
  std::memcpy(&value, bytes + 24 + 8, 8);
  EXPECT_DOUBLE_EQ(value, 25.0);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 48), "GEW");
  EXPECT_EQ(bytes[48 + 6], 0x02) << "no default value: stays off";
}

TEST(IndicatorState, ABrokenBlockIsReportedAndItsWholeRecordsRead) {
  Indicators indicators;
  CByteBuffer data;
  // A code of five bytes without its zero matches nothing and reads no further than its field.
  SetRecords(data, {{"GEW", 0x05, 60, 2}, {"GEWXY", 0x05, 61, 2}}, 10);
  // The sink has to be in place before `Init`, which reports the broken block through a message
  // box. The block is 2 * 24 + 10 = 58 bytes long, no multiple of 24.
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  const CKDPersonInfo person;
  CIndikatorState state;
  state.Init(&indicators.set, &person, &data, &indicators.profile);
  ASSERT_EQ(sink.boxes().size(), 1u);
  EXPECT_EQ(sink.boxes()[0].text, "Fehler in MemoryBlock");
  // GEWXY carries 61, so a comparison of only the first three letters would overwrite the 60.
  EXPECT_DOUBLE_EQ(indicators["GEW"].m_value, 60);
}

TEST(IndicatorState, TheTotalCombinesTheActiveRatings) {
  Indicators indicators;
  CByteBuffer data;
  // BMI has the flags 0x03, on but with state 0, so it is left out of the count and the total
  // although it has a computed value.
  SetRecords(data, {{"GEW", 0x05, 20, 0}, {"BLUT", 0x05, 5, 0}, {"BMI", 0x03, 0, 0}});
  const CKDPersonInfo person(kSexMale, 360, 180, 81000, 0, 1, nullptr);
  CIndikatorState state;
  state.Init(&indicators.set, &person, &data, &indicators.profile);
  EXPECT_EQ(state.CountActive(), 2) << "BMI is on but has no value given";
  // The total is not kept up to date by itself; it has to be computed before `Total` is read.
  state.ComputeTotal();
  const double ratings[] = {indicators["GEW"].m_rating, 1.0};
  EXPECT_DOUBLE_EQ(state.Total(), xyFUZZYSET_TotalFuzzyMinHarmonic(ratings, 2));
  // Writing the value directly leaves the old rating in place until the group is rated again.
  // Group 0 is the only one in the set.
  indicators["GEW"].m_value = 35;
  state.RerateGroup(0);
  EXPECT_DOUBLE_EQ(indicators["GEW"].m_rating, Rating(20, 10, 30, 40, 35));

  // Every Init resets what the last client left.
  state.Init(&indicators.set, &person, nullptr, &indicators.profile);
  EXPECT_EQ(indicators["GEW"].m_on, 0);
  EXPECT_DOUBLE_EQ(indicators["GEW"].m_value, 0);
  EXPECT_EQ(indicators["GEW"].m_fuzzyIndex, -1);
}
