/*
 * Checks how the current client, recipe, protocol and foodstuff keys are turned into texts of the
 * "working parameters" section and parsed back. A round trip sets keys, compares the raw text,
 * then in some tests restarts from the written bytes before reading. Other tests call the parsers
 * directly to pin down short forms, overlong tokens and missing delimiters. Each test that uses
 * the settings begins with StartWith, which gives it its own starting content.
 */
#include "settings/working_parameters.h"

#include <gtest/gtest.h>

#include <string>

#include "common/key/foodstuff_key.h"
#include "settings_test_support.h"
#include "tamsil/tamsil.h"

namespace {

using settings_test::Raw;
using settings_test::StartWith;

constexpr const char* kSection = "working parameters";

CFK Parts(char type, const char* provider, const char* ident, const char* session) {
  CFK key;
  key.SetParts(type, provider, ident, session);
  return key;
}

// Takes the full fixed width of the key text, so comparisons also cover the padding and do not
// rely on a terminating zero.
std::string Text(const CFK& key) { return std::string(key.m_text, CFK::kTextSize); }

TEST(WorkingParameters, CurrentClientRoundTripsThroughTheFile) {
  StartWith("");
  const CFK client = Parts('C', "A0", "12345678", "0001");
  KTSetClient2(&client);
  EXPECT_EQ("<missing>", Raw(kSection, "customer"));  // memory only until written
  EXPECT_TRUE(KTWriteIniClient2());
  EXPECT_EQ("C A0 12345678 0001", Raw(kSection, "customer"));

  // The bytes just written become the new starting content, so the key read back has to match what
  // the file holds.
  StartWith(settings_test::SettingsBytes());
  CFK back;
  EXPECT_EQ(1, KTGetClient2(&back));
  EXPECT_EQ(Text(client), Text(back));
  EXPECT_EQ(0, KTGetGV2(&back));  // no menu plan stored
}

TEST(WorkingParameters, OwnerTextsOfEveryForm) {
  struct Case {
    const char* stored;
    char default_type;
    bool parsed;
    const char* type;
    const char* ident;
    const char* session;
  };
  const Case cases[] = {
      {"4711", 'C', true, "C", "4711", "0000"},  // the earlier form: the number alone
      {"4711", 'F', true, "F", "4711", "0000"},
      {"F A0 99 0004", 'C', true, "F", "99", "0004"},
      {"C A0 123456789 0001", 'C', true, "C", "", "0001"},  // an ident of nine characters is dropped
      {"D A0 12 0001", 'C', false, "", "", ""},             // neither client nor menu plan
      {"C A0 12345678901 0001", 'C', false, "", "", ""},    // a token beyond nine characters: no key text
      {"", 'C', false, "", "", ""},
  };
  for (const Case& c : cases) {
    // The recognisable old content makes a failed parse visible if it changes the key.
    CFK key = Parts('Z', nullptr, "untouched", nullptr);
    const CFK before = key;
    EXPECT_EQ(c.parsed, tamsil::ParseOwnerText(c.stored, c.default_type, key)) << c.stored;
    if (!c.parsed) {
      EXPECT_EQ(Text(before), Text(key)) << c.stored;
      // The expected parts are empty for rejected texts, so comparing them would say nothing.
      continue;
    }
    EXPECT_EQ(c.type, std::string(1, key.GetTypeChar())) << c.stored;
    EXPECT_EQ(c.ident, key.GetIdentTrimmed().str()) << c.stored;
    EXPECT_EQ(c.session, key.GetVersion().str()) << c.stored;
  }
}

TEST(WorkingParameters, KeyPairsAndMenuPairsRoundTrip) {
  StartWith("");
  const CFK client = Parts('C', "A0", "12345678", "0001");
  const CFK plan = Parts('F', "A0", "77", "0002");
  // Without a session the stored text ends after the ident: "B LS B123456" has three tokens, while
  // the client has four.
  const CFK food = Parts('B', "LS", "B123456", nullptr);
  const CFK recipe = Parts('R', "A0", "M000001", nullptr);
  EXPECT_TRUE(KTSetCostumerFoodStuff(&client, &food));
  EXPECT_EQ("C A0 12345678 0001;#;B LS B123456", Raw(kSection, "customer fs"));
  EXPECT_TRUE(KTSetRecipeFoodStuff(&recipe, &food));
  EXPECT_EQ("R A0 M000001;#;B LS B123456", Raw(kSection, "recipe fs"));
  // The owner's type picks the entry: a 'C' key goes to "customer menu fs" and an 'F' key to
  // "gvplan menu fs". The menu number follows the ";$;" delimiter and may be negative.
  EXPECT_TRUE(KTSetCustomerGVMenuFoodStuff(3, &client, &food));
  EXPECT_TRUE(KTSetCustomerGVMenuFoodStuff(-12, &plan, &food));
  EXPECT_EQ("C A0 12345678 0001;#;B LS B123456;$;3", Raw(kSection, "customer menu fs"));
  EXPECT_EQ("F A0 77 0002;#;B LS B123456;$;-12", Raw(kSection, "gvplan menu fs"));

  StartWith(settings_test::SettingsBytes());
  CFK owner, back;
  EXPECT_EQ(1, KTGetCostumerFoodStuff(&owner, &back));
  EXPECT_EQ(Text(client), Text(owner));
  EXPECT_EQ(Text(food), Text(back));
  EXPECT_EQ(1, KTGetRecipeFoodStuff(&owner, &back));
  EXPECT_EQ(Text(recipe), Text(owner));
  LONG menu = 0;
  // The first argument selects the entry to read: 0 gives the customer's menu pair, 1 the one of
  // the menu plan.
  EXPECT_EQ(1, KTGetCustomerGVMenuFoodStuff(0, &menu, &owner, &back));
  EXPECT_EQ(3, menu);
  EXPECT_EQ(Text(client), Text(owner));
  EXPECT_EQ(1, KTGetCustomerGVMenuFoodStuff(1, &menu, &owner, &back));
  EXPECT_EQ(-12, menu);
  EXPECT_EQ(Text(plan), Text(owner));
  // Both keys must be supplied; a null owner makes the read return 0 even though the pair is
  // stored.
  EXPECT_EQ(0, KTGetCostumerFoodStuff(nullptr, &back));
}

TEST(WorkingParameters, APairWithoutItsDelimiterGivesTheOwnerOnly) {
  CFK owner, food = Parts('Z', nullptr, "untouched", nullptr);
  const CFK before = food;
  // The return value reports a complete pair, not the owner alone: it is 0 here although the owner
  // key has been filled.
  EXPECT_EQ(0, tamsil::ParseKeyPair("C A0 12345678 0001", tamsil::PairOwner::client, owner, food));
  EXPECT_EQ(Text(Parts('C', "A0", "12345678", "0001")), Text(owner));
  EXPECT_EQ(Text(before), Text(food));
  // An invalid food code parses but does not count.
  EXPECT_EQ(0, tamsil::ParseKeyPair("C A0 1 0001;#;B LS 12", tamsil::PairOwner::client, owner, food));
}

TEST(WorkingParameters, RecipeTextsKeepSevenCharactersInTheirThirdPart) {
  // "Apfel Kuchen" is cut to "Apfel K" and its blank becomes an underscore, so the text still
  // splits at blanks into three parts. A shorter name is filled up with underscores to seven
  // characters.
  EXPECT_EQ("R A0 Apfel_K", tamsil::RecipeText("R", "A0", "Apfel Kuchen").str());
  EXPECT_EQ("R A0 Apfel__", tamsil::RecipeText("R", "A0", "Apfel").str());
  StartWith("");
  // Setting the recipe and writing it are separate steps, as with the client; the protocol key
  // below is written by a single call.
  KTSetIniRecipe2("R", "A0", "M000001");
  EXPECT_TRUE(KTWriteIniRecipe());
  EXPECT_EQ("R A0 M000001", Raw(kSection, "recipe"));
  CFK key;
  EXPECT_EQ(1, KTGetIniRecipe2(&key));
  // The key read back carries four blanks as its session, which the full-width comparison takes
  // into account.
  EXPECT_EQ(Text(Parts('R', "A0", "M000001", "    ")), Text(key));
}

TEST(WorkingParameters, StandardProtocolAndFoodExtension) {
  StartWith("");
  const CFK stdd = Parts('S', "A0", "STD1", nullptr);
  EXPECT_TRUE(KTWriteIniStddRecord2(&stdd));
  EXPECT_EQ("S A0 STD1", Raw(kSection, "stddplan"));
  CFK key;
  EXPECT_EQ(1, KTGetIniStddRecord2(&key));
  EXPECT_EQ(Text(stdd), Text(key));
  settings_test::WriteSettings("[working parameters]\nstddplan=PLANNUMMER12345678\n");
  EXPECT_EQ(0, KTGetIniStddRecord2(&key));  // longer than the key text holds
  // A single word that fits is accepted as a plan name: the key gets type 'g' and the word becomes
  // its display text.
  settings_test::WriteSettings("[working parameters]\nstddplan=PLAN77\n");
  EXPECT_EQ(1, KTGetIniStddRecord2(&key));
  EXPECT_EQ('g', key.GetTypeChar());
  EXPECT_EQ("PLAN77", key.GetDisplayText().str());

  const CFK ext = Parts('X', "A0", "Y100001", nullptr);
  KTSetIniBLSExt(&ext);
  EXPECT_TRUE(KTWriteIniBLSExt());
  EXPECT_EQ(1, KTReadIniBLSExt(&key));
  EXPECT_EQ(Text(Parts('X', "A0", "Y100001", "    ")), Text(key));
}

TEST(WorkingParameters, ResetKeepsTheFoodstuffTexts) {
  StartWith("[working parameters]\ncustomer=C A0 1 0001\ncustomer fs=C A0 1 0001;#;B LS B123456\nrecipe=R A0 X\n");
  KTIniResetWorkingParams();
  // The reset leaves the entry in place with an empty text; a removed entry would read as
  // "<missing>".
  EXPECT_EQ("", Raw(kSection, "customer"));
  EXPECT_EQ("", Raw(kSection, "recipe"));
  EXPECT_EQ("C A0 1 0001;#;B LS B123456", Raw(kSection, "customer fs"));
  CFK key;
  EXPECT_EQ(0, KTGetClient2(&key));
}

}  // namespace
