/*
 * Collects the results of optimising runs in a client's holder and turns its lists into display
 * texts. The first reading makes the holder and the second adds to it, so the order is clear,
 * first reading, second reading; a reading out of turn shows a message box and changes nothing.
 * Each reading fills the lines from the result tables and then rewrites the nutrient value texts
 * from their numbers. The text builders join these finished texts without formatting numbers
 * again.
 */
#include "variants/client_result.h"

#include <cstring>
#include <string>

#include "brunok/results.h"
#include "common/numbers/quantity.h"
#include "frame/library.h"
#include "orvenal/orvenal.h"
#include "store/client_store.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// The array stores untyped pointers and does not own them, so each line is cast back to its type
// for deletion before the slots are dropped.
void DeleteNutrientLines(CPointerArray& lines) {
  for (int i = 0; i < lines.GetCount(); ++i) delete static_cast<NutrientResultLine*>(lines[i]);
  lines.RemoveAll();
}

void DeleteFoodstuffLines(CPointerArray& lines) {
  for (int i = 0; i < lines.GetCount(); ++i) delete static_cast<FoodstuffResultLine*>(lines[i]);
  lines.RemoveAll();
}

// Water is shown by volume: the mass unit, matched as a whole word behind the number, becomes the volume
// of the same size.
std::string WaterAsVolume(const std::string& text) {
  static const std::pair<const char*, const char*> kUnits[] = {
      {"kg", "l"}, {"mg", "\xB5l"}, {"\xB5g", "nl"}, {"g", "ml"}};
  for (const auto& [mass, volume] : kUnits) {
    const std::size_t length = std::strlen(mass);
    // The search starts at 1 so that there is a character before the match to look at. In "250 mg"
    // the g alone is rejected because an m stands before it.
    for (std::size_t at = text.find(mass, 1); at != std::string::npos; at = text.find(mass, at + 1)) {
      const unsigned char before = static_cast<unsigned char>(text[at - 1]);
      const bool starts_word = before == ' ' || (before >= '0' && before <= '9');
      const bool ends_word = at + length == text.size() || text[at + length] == ' ';
      if (starts_word && ends_word) return text.substr(0, at) + volume + text.substr(at + length);
    }
  }
  return text;
}

// An empty note adds just its blank, whatever the flag says, so the columns behind it keep their
// separator.
void AppendNote(CString& line, const char* note, LONG flag) {
  if (*note) {
    line += flag ? "+" : "-";
    line += note;
  }
  line += " ";
}

void AppendPart(CString& line, const char* part) {
  line += part;
  line += " ";
}

// Overwrites the last blank, so the line must already have at least one part or note.
void EndLine(CString& line) { line.SetAt(line.GetLength() - 1, '\n'); }

}  // namespace

// The field is set to null after the deletion because the first reading refuses to run while a
// holder is there.
void ClearClientResult(CGmoClient& client) {
  if (CGmoResult* result = client.m_result) {
    DeleteNutrientLines(result->m_nutrients);
    DeleteFoodstuffLines(result->m_foodstuffs);
    delete result;
    client.m_result = nullptr;
  }
  FreeOwnedText(client.m_foodstuffResultText);
  FreeOwnedText(client.m_nutrientResultText);
}

void ErgreifeErgebnisOpt1(CGmoClient& client) {
  if (client.m_result) {
    OrvenalBox("ErgreifeErgebnisOpt1::Fehler beim Ergebnis abholen.", MB_OK);
    return;
  }
  auto* result = new CGmoResult;
  client.m_result = result;
  {
    const DatabaseBracket bracket;
    KLReadNutrientResultOpt1(&result->m_nutrients);
    // Foods without amount stay in the list here, so that a second reading finds the first
    // variant's list complete; a caller with a single variant removes them itself.
    KLReadFoodstuffResultOpt1(&result->m_foodstuffs);
  }
  FormatNutrientResults(result->m_nutrients);
}

void ErgreifeErgebnisOpt2(CGmoClient& client) {
  CGmoResult* result = client.m_result;
  if (!result) {
    OrvenalBox("ErgreifeErgebnisOpt2::Fehler beim Ergebnis abholen.", MB_OK);
    return;
  }
  {
    const DatabaseBracket bracket;
    KLReadNutrientResultOpt2(&result->m_nutrients);
    KLReadFoodstuffResultOpt2(&result->m_foodstuffs);
  }
  // Formats the lines of both variants again, which does no harm since the texts are derived from
  // the numbers and not from the earlier texts.
  FormatNutrientResults(result->m_nutrients);
  KLRemoveZeroFoodstuffFromResult(&result->m_foodstuffs);
}

void FormatResultValue(const char* code, double value, char (&text)[32], bool in_calories) {
  CQuantity quantity('.', 3, 0);
  quantity.m_value = value;
  quantity.SetUnit(KNutUnit(code));
  quantity.m_decimal = static_cast<char>(KTGetIniDecimalChar() & 0xFF);
  // The call rewrites the unit in place and returns the matching factor. It is needed even when
  // the value is already in calories, as the unit would otherwise still read joules; in that case
  // just the multiplication is left out.
  const double factor = ConvertJouleUnitToCal(quantity.m_unit, sizeof quantity.m_unit);
  if (!in_calories) quantity.m_value *= factor;
  quantity.Format(text, sizeof text);
  if (std::strcmp(code, "ZW") != 0) return;
  const std::string volume = WaterAsVolume(text);
  // A volume unit can be longer than the mass unit, as ml for g. If the result no longer fits with
  // its terminator, the mass text is kept.
  if (volume.size() < sizeof text) std::memcpy(text, volume.c_str(), volume.size() + 1);
}

void FormatNutrientResults(CPointerArray& lines) {
  // The result tables keep the optimised value in calories when the calorie setting is on; converted
  // again it would be shown at a quarter of its size.
  const bool optimised_in_calories = KTGetCalories() != 0;
  for (int i = 0; i < lines.GetCount(); ++i) {
    auto& line = *static_cast<NutrientResultLine*>(lines[i]);
    FormatResultValue(line.code, line.valueA, line.valueAText, false);
    FormatResultValue(line.code, line.valueB, line.valueBText, optimised_in_calories);
    FormatResultValue(line.code, line.valueC, line.valueCText, false);
    FormatResultValue(line.code, line.valueD, line.valueDText, false);
  }
}

CString NutrientResultText(const CPointerArray& lines) {
  CString text;
  for (int i = 0; i < lines.GetCount(); ++i) {
    const auto& entry = *static_cast<const NutrientResultLine*>(lines.GetAt(i));
    CString line;
    for (const char* part : {entry.code, entry.name, entry.spareText, entry.valueAText, entry.valueBText})
      AppendPart(line, part);
    AppendNote(line, entry.markB, entry.flagB);
    AppendPart(line, entry.valueCText);
    AppendNote(line, entry.markC, entry.flagC);
    AppendPart(line, entry.valueDText);
    AppendNote(line, entry.markD, entry.flagD);
    EndLine(line);
    text += line;
  }
  return text;
}

CString FoodstuffResultText(const CPointerArray& lines) {
  CString text;
  for (int i = 0; i < lines.GetCount(); ++i) {
    const auto& entry = *static_cast<const FoodstuffResultLine*>(lines.GetAt(i));
    CString line;
    AppendPart(line, entry.key.GetKeyText().c_str());
    AppendPart(line, entry.name);
    // The first variant's difference before the second variant's amount.
    for (const int group : {0, 1, 3, 2, 4}) {
      // Each group gives two parts, its text and then its description, and empty ones still leave
      // their blank.
      AppendPart(line, entry.groups[group].text);
      AppendPart(line, entry.groups[group].description);
    }
    EndLine(line);
    text += line;
  }
  return text;
}
