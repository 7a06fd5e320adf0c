// The demonstration definition file: its groups build checked profiles with every nutrient of the
// demonstration food table, and its modifiers and indicators work on them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "basis_fixture.h"

namespace {

// The nutrients of the demonstration food table: every column after IFCT that holds a value.
std::vector<std::string> TableNutrients() {
  std::ifstream in(DEMONSTRATION_FOODS);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, ';');) fields.push_back(field);
    if (!line.empty() && line.back() == ';') fields.emplace_back();
    rows.push_back(fields);
  }
  std::vector<std::string> codes;
  const std::vector<std::string>& header = rows.at(0);
  std::size_t first = 0;
  while (header.at(first) != "IFCT") ++first;
  for (std::size_t column = first + 1; column < header.size(); ++column)
    for (std::size_t row = 1; row < rows.size(); ++row)
      if (column < rows[row].size() && !rows[row][column].empty()) {
        codes.push_back(header[column]);
        break;
      }
  return codes;
}

std::string Demonstration() {
  std::ifstream in(BASIS_DEMONSTRATION_FILE, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct GroupCase {
  LONG code;
  const char* client;
  CKDPersonInfo person;
};

const GroupCase kGroups[] = {
    {20000, "woman of 30", Person(kSexFemale, 30, 165, 60000)},
    {20000, "woman of 60", Person(kSexFemale, 60, 0, 0)},
    {20001, "man of 40", Person(kSexMale, 40, 180, 81000)},
    {20002, "girl of 8", Person(kSexFemale, 8, 128, 26000)},
    {20002, "boy of 9", Person(kSexMale, 9, 0, 0)},
    {20003, "catering", Person(kSexGV, 30)},
};

}  // namespace

TEST(DemonstrationFile, IsMarkedAndOffersFourGroupsAndTwoModifiers) {
  const std::string text = Demonstration();
  EXPECT_EQ(text.rfind("' DEMONSTRATION definition file", 0), 0u);
  LoadedBasis basis(text);
  std::vector<LONG> groups;
  std::vector<LONG> modifiers;
  DWORD lowest = 0xFFFFFFFF;
  LONG first = 0;
  for (const GMOInfoRecord* record = basis.head; record; record = record->m_next) {
    (record->m_modifier ? modifiers : groups).push_back(record->m_code);
    EXPECT_NE(std::string(record->m_name).find("Demo"), std::string::npos) << record->m_name;
    if (!record->m_modifier && record->m_sort < lowest) lowest = record->m_sort, first = record->m_code;
  }
  EXPECT_EQ(groups, (std::vector<LONG>{20000, 20001, 20002, 20003}));
  EXPECT_EQ(modifiers, (std::vector<LONG>{30001, 30002}));
  EXPECT_EQ(first, 20000) << "sorted first, so that the default record names it";
  EXPECT_STREQ(basis.Record(20001)->m_name, "Demo M\xE4nner 19 bis 64 Jahre") << "code page 850 read as 1252";
  for (const auto& object : {basis.module.Container().FindObject(basis.Handle(20000)),
                             basis.module.Container().FindObject(basis.Handle(30002))})
    for (const auto& section : object->m_subObjects)
      EXPECT_NE(section->m_name.str().find("Demo"), std::string::npos) << object->m_id;
}

TEST(DemonstrationFile, EachGroupsProfileHoldsEveryNutrientOfTheTableAndIsWritten) {
  const std::vector<std::string> nutrients = TableNutrients();
  ASSERT_GT(nutrients.size(), 90u);
  LoadedBasis basis(Demonstration());
  for (const GroupCase& c : kGroups) {
    CKDPersonInfo person = c.person;
    EXPECT_EQ(basis.module.IsOKWith(basis.Handle(c.code), &person, nullptr), 1) << c.client;
    for (LONG other : {20000, 20001, 20002, 20003}) {
      if (other == c.code) continue;
      EXPECT_EQ(basis.module.IsOKWith(basis.Handle(other), &person, nullptr), 0) << c.client << " " << other;
    }
    auto profile = basis.Group(c.code, c.person);
    ASSERT_NE(profile, nullptr) << c.client;
    EXPECT_TRUE(profile->Check()) << c.client << ": " << profile->GetStatusText();
    EXPECT_EQ(profile->m_definitions.size(), nutrients.size()) << c.client;
    for (const std::string& code : nutrients) {
      const CKDFuzzy* definition = profile->FindDefinition(code.c_str());
      ASSERT_NE(definition, nullptr) << c.client << " " << code;
      EXPECT_TRUE(definition->m_low > 0 && definition->m_low < definition->m_ref &&
                  definition->m_ref < definition->m_upper && definition->m_upper < definition->m_bad)
          << c.client << " " << code;
    }
    EXPECT_EQ(profile->FindDefinition("GJ")->m_presentations.size(), 2u) << "the energy's presentation set";
    const std::filesystem::path file = DataRoot() / "ESSER.ESS";
    ASSERT_EQ(profile->WriteEsserFile(file.c_str()), 0) << c.client;
    std::ifstream in(file);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) lines += line.rfind("IS ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(lines, nutrients.size()) << c.client;
  }
}

TEST(DemonstrationFile, ModifiersChangeTheProfileAndFollowTheKey) {
  LoadedBasis basis(Demonstration());
  CKDPersonInfo woman = Person(kSexFemale, 30, 170, 72250);
  auto profile = basis.Group(20000, woman);
  const double fibre = profile->FindDefinition("ZB")->m_ref;
  const double sodium = profile->FindDefinition("MNA")->m_ref;
  GMOKey key = basis.Record(20000)->m_key;
  // The counsellor switched the body mass index on with a value.
  CByteBuffer indicators;
  indicators.SetSize(24);
  std::memcpy(indicators.GetData(), "BMI", 3);
  indicators.GetData()[6] = 0x05;
  for (LONG modifier : {30001, 30002}) {
    EXPECT_EQ(basis.module.IsOKWith(basis.Handle(modifier), &woman, &key), 1) << modifier;
    EXPECT_EQ(basis.module.ModifyKey(basis.Handle(modifier), &woman, &key), 1) << modifier;
    EXPECT_EQ(basis.module.Esser(basis.Handle(modifier), &woman, &indicators, profile.get()), 0) << modifier;
    EXPECT_TRUE(profile->Check()) << modifier << ": " << profile->GetStatusText();
  }
  EXPECT_NEAR(profile->FindDefinition("ZB")->m_ref, fibre * 1.3, fibre * 1e-6) << "in single precision";
  EXPECT_NEAR(profile->FindDefinition("MNA")->m_ref, sodium * 0.6, sodium * 1e-6);
  ASSERT_NE(profile->FindDefinition("@BMI"), nullptr);
  EXPECT_EQ(basis.module.IsOKWith(basis.Handle(30001), &woman, &key), 0) << "chosen once";

  bool indicator = false;
  for (const CKDSymbolRecord& record : profile->m_symbolDefinitions->records)
    if (record.name == "BMI.VALUE") {
      indicator = true;
      EXPECT_DOUBLE_EQ(record.value, 25.0);
    }
  EXPECT_TRUE(indicator) << "the indicator's value is a symbol of the profile";

  // Children get no fibre-rich diet, catering no low-sodium one.
  CKDPersonInfo child = Person(kSexMale, 8);
  GMOKey child_key = basis.Record(20002)->m_key;
  EXPECT_EQ(basis.module.IsOKWith(basis.Handle(30001), &child, &child_key), 0);
  EXPECT_EQ(basis.module.IsOKWith(basis.Handle(30002), &child, &child_key), 1);
  CKDPersonInfo kitchen = Person(kSexGV, 30);
  GMOKey kitchen_key = basis.Record(20003)->m_key;
  EXPECT_EQ(basis.module.IsOKWith(basis.Handle(30002), &kitchen, &kitchen_key), 0);
  EXPECT_EQ(basis.module.IsOKWith(basis.Handle(30001), &kitchen, &kitchen_key), 1);
}
