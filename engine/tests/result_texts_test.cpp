// The values and lines of a client's result texts (the units they are shown in, the notes' signs), and
// the readings of a result holder in the wrong state.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "brunok/results.h"
#include "orvenal/orvenal.h"
#include "variants/client_result.h"
#include "win/interaction.h"

namespace {

// The ZW rows run through the unit steps of a mass in milligrams, each shown as a volume: 1500000
// gives 1,50 l and 0.012 gives 12,0 nl. Energy of 2000 kJ becomes 478 kcal, while 478 marked as
// already in calories is not converted again. For ZB the flag changes nothing.
TEST(ResultTexts, ValuesInTheUnitsTheyAreShownIn) {
  const struct {
    const char* code;
    double value;
    bool in_calories;
    const char* text;
  } kCases[] = {
      {"ZW", 1500000, false, "1,50 l"}, {"ZW", 250000, false, "250 ml"}, {"ZW", 12, false, "12,0 \xB5l"},
      {"ZW", 0.012, false, "12,0 nl"},  {"ZW", 0, false, "0 ml"},        {"ZB", 1500000, false, "1,50 kg"},
      {"GJ", 2000, false, "478 kcal"},  {"GJ", 478, true, "478 kcal"},   {"GCAL", 478, false, "478 kcal"},
      {"ZB", 25000, true, "25,0 g"},
  };
  for (const auto& c : kCases) {
    char text[32] = {};
    FormatResultValue(c.code, c.value, text, c.in_calories);
    EXPECT_STREQ(c.text, text) << c.code << " " << c.value;
  }
}

TEST(ResultTexts, ANoteHasItsSignOnlyWhenItIsThere) {
  // Zeroed fields matter: the empty spareText and markC each leave just their blank, which gives
  // the double blanks in the expected text, and flagD 0 gives markD its minus.
  NutrientResultLine line{};
  std::strcpy(line.code, "ZB");
  std::strcpy(line.name, "Ballaststoffe");
  std::strcpy(line.valueAText, "25,0 g");
  std::strcpy(line.valueBText, "3,28 g");
  std::strcpy(line.markB, "0,022");
  line.flagB = 1;
  std::strcpy(line.valueCText, "20,0 g");
  std::strcpy(line.valueDText, "30,0 g");
  std::strcpy(line.markD, "0,9");
  CPointerArray lines;
  // The array holds bare pointers, so one stack line can stand in it twice; nothing here may
  // delete the entries.
  lines.Add(&line);
  lines.Add(&line);
  const std::string once = "ZB Ballaststoffe  25,0 g 3,28 g +0,022 20,0 g  30,0 g -0,9\n";
  EXPECT_EQ(once + once, NutrientResultText(lines).c_str());
  std::strcpy(line.markD, "");
  lines.RemoveAt(1);
  EXPECT_EQ(std::string("ZB Ballaststoffe  25,0 g 3,28 g +0,022 20,0 g  30,0 g \n"), NutrientResultText(lines).c_str())
      << "the last note empty: its blank becomes the line feed";
  EXPECT_TRUE(NutrientResultText(CPointerArray()).IsEmpty());
}

TEST(ResultHolder, AReadingInTheWrongStateIsReportedAndLeft) {
  win::RecordingSink sink;
  // This one answer has to serve both boxes, whose texts differ only in the prefix naming the
  // reading.
  sink.AnswerBox("Fehler beim Ergebnis abholen.", IDOK);
  const win::ScopedInteractionSink scoped(sink);
  CGmoClient client;
  ErgreifeErgebnisOpt2(client);
  EXPECT_EQ(nullptr, client.m_result) << "no holder is made for the second reading";

  // Holder and line come from the heap because ClearClientResult deletes both at the end.
  auto* held = new CGmoResult;
  held->m_nutrients.Add(new NutrientResultLine{});
  client.m_result = held;
  ErgreifeErgebnisOpt1(client);
  EXPECT_EQ(held, client.m_result);
  EXPECT_EQ(1, held->m_nutrients.GetCount()) << "the holder there is left as it is";
  ASSERT_EQ(2u, sink.boxes().size());
  EXPECT_STREQ("ErgreifeErgebnisOpt2::Fehler beim Ergebnis abholen.", sink.boxes()[0].text);
  EXPECT_STREQ("ErgreifeErgebnisOpt1::Fehler beim Ergebnis abholen.", sink.boxes()[1].text);
  EXPECT_TRUE(sink.unexpected().empty());
  ClearClientResult(client);
  EXPECT_EQ(nullptr, client.m_result);
}

}  // namespace
