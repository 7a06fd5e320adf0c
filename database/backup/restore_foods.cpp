// The restore of own foods with their nutrient rows and of recipes with their ingredients and picture.
// Records of a category outside the user's own range that exist already are passed over unless the
// overwrite option is on; otherwise they are replaced with their dependent rows.
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "backup/record_lines.h"
#include "backup/restore.h"
#include "brunok/nutrients.h"
#include "brunok/own_foods.h"
#include "common/files/in_file.h"
#include "common/numbers/quantity.h"
#include "core/module_tag.h"
#include "extensions/nutrient_rows.h"
#include "framework/host_path.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"

namespace {

void Trace(const CString& text) { J(kBrunokModule, text); }

constexpr const char* kUpperOrDigit = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
constexpr const char* kDigitOrUpper = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The characters of a nutrient value with its unit (0xB5 is the micro sign), the units of every nutrient
// an own food holds among them: a food copied from the food table takes its shares in "%" and its energy
// in "kcal" along.
constexpr const char* kValueCharacters = "1234567890 gGmM\xB5ynNBEkJ,.%cajl";
// Amounts are written with a decimal comma and no sign; a point is not among the characters.
constexpr const char* kAmountCharacters = "1234567890,";

CFK KeyOf(const CString& type, const CString& provider, const CString& code) {
  CFK key;
  key.SetPartsChecked(type, provider, code, nullptr);
  return key;
}

// A number, then a blank and a unit where it has one: a value as the own-food editing and the copy from the
// food table store it.
bool IsStoredForm(const CString& text) {
  const std::string value = text.str();
  std::size_t at = 0, separators = 0;
  for (; at < value.size(); ++at) {
    if (value[at] == ',' || value[at] == '.')
      ++separators;
    else if (!std::isdigit(static_cast<unsigned char>(value[at])))
      break;
  }
  // Digits at both ends and at most one separator: "12,5" and "12.5" pass, while ",5", "12," and
  // "1.234,5" do not. Testing for 0 first keeps value[at - 1] inside the text.
  if (at == 0 || separators > 1 || !std::isdigit(static_cast<unsigned char>(value[0])) ||
      !std::isdigit(static_cast<unsigned char>(value[at - 1])))
    return false;
  if (at == value.size()) return true;
  // After the number comes exactly one blank and at least one unit character: "12,5 mg" passes,
  // "12,5mg" and "12,5 " do not. The micro sign is tested on its own because isalpha knows it only
  // in some locales.
  if (at + 1 >= value.size() || value[at] != ' ') return false;
  for (++at; at < value.size(); ++at)
    if (!std::isalpha(static_cast<unsigned char>(value[at])) && value[at] != '%' && value[at] != '\xB5') return false;
  return true;
}

// The value as the archive gives it when it is in the stored form; any other text with ten significant
// digits, trailing zeros dropped, in the prefix its unit came with.
CString NormalisedValue(const CString& text) {
  if (IsStoredForm(text)) return text;
  char setting[8] = {};
  // The decimal separator comes from the settings, with the comma where none is set.
  KTGetIniString(0, setting, sizeof setting);
  CQuantity quantity(setting[0] ? setting[0] : ',', 10, 1);
  const int blank = text.Find(' ');
  const CString unit = blank >= 0 ? text.Mid(blank + 1) : CString();
  int prefix = kPrefixNone;
  // A prefix needs a letter after it: "mg" is milli, "kJ" and "kcal" are kilo, but a lone "g" or
  // "%" has none. The unit is whatever follows the first blank.
  if (unit.GetLength() > 1) {
    const char first = unit[0];
    if (first == 'm') prefix = kPrefixMilli;
    if (first == '\xB5' || first == 'u') prefix = kPrefixMicro;
    if (first == 'k') prefix = kPrefixKilo;
  }
  // Limits the output to the prefix found above, so that a value in "mg" is not rewritten in
  // another size of unit.
  quantity.m_allowed = static_cast<DWORD>(prefix);
  quantity.ParseNumber(text.c_str());
  char out[16] = {};
  return quantity.Format(out, sizeof out);
}

bool IsZeroValue(const CString& text) {
  CQuantity quantity(',', 10, 1);
  quantity.ParseNumber(text.c_str());
  return quantity.m_value == 0;
}

double RoundToTenth(double value) { return std::floor(value * 10 + 0.5) / 10; }

}  // namespace

// ---- Own foods ----

BOOL CKLRestore::SerInBulkExt(const CFK& key) {
  constexpr const char* kFunction = "CKLRestore::SerInBulkExt";
  Trace(CString(kFunction) + ":begin:" + key.GetLogText());
  const CString progress = CString(T(19990003)) + key.GetLogText();
  if (!Message(progress)) return 0;
  const StoredKeyParts k(key);
  CBlsExtSRec& ext = *m_pBLSEXTS;
  // Tables of layout 2 are searched by type, provider and code, older ones by the code alone. The
  // same switch picks the index in all searches of this record.
  const bool newer = ext.GetLayoutMode() == 2;
  const CString code = key.GetKeyTail();
  const bool existed = !ext.IsEmpty() && (newer ? ext.FindKey3(k.type.c_str(), k.provider.c_str(), code.c_str())
                                                : ext.FindKey1(code.c_str()));
  // A food passes this test and is read when it is new, when its provider belongs to the user's
  // range, or when overwriting is on. Otherwise its lines are passed over without a change to the
  // tables.
  if (!UserCategory(k.provider) && !overwrite_ && existed) {
    if (!SkipRecord(kFunction, "Ext:" + key.GetLogText())) return 0;
    return Message(progress);
  }
  if (!ReadExtBody(key, existed)) return 0;
  Trace(CString(kFunction) + ":end");
  // Asked again after the record, so a stop during the reading gives 0 although the lines were
  // read.
  return Message(progress);
}

BOOL CKLRestore::ReadExtBody(const CFK& key, bool existed) {
  constexpr const char* kFunction = "CKLRestore::SerInBulkExt";
  const StoredKeyParts k(key);
  CBlsExtSRec& ext = *m_pBLSEXTS;
  CBlsExtIRec& rows = *m_pBLSEXTI;
  const bool newer = ext.GetLayoutMode() == 2;
  const CString code = key.GetKeyTail();
  // Puts the cursor on the food's row, which Modify needs; the empty table is ruled out before the
  // search.
  auto find = [&] {
    return !ext.IsEmpty() &&
           (newer ? ext.FindKey3(k.type.c_str(), k.provider.c_str(), code.c_str()) : ext.FindKey1(code.c_str()));
  };
  // The same code as lower and upper bound leaves just the rows of this one food in the range.
  auto range = [&] {
    return newer ? rows.SetRange3(k.type.c_str(), k.provider.c_str(), code.c_str(), code.c_str())
                 : rows.SetRange1(code.c_str(), code.c_str());
  };
  auto delete_rows = [&] {
    if (!writing_) return true;
    // No rows at all counts as done. ResetRange stands first in the return so that the range is
    // lifted even after a failed delete; left on, it would hide other foods' rows from later
    // records.
    const bool done = range() && (rows.IsEmpty() || rows.DeleteAll());
    return rows.ResetRange() && done;
  };
  // exists starts as what the table held and turns true with the "bz" line; named says that this
  // record's "bz" line has come. The nutrient and flag lines depend on one or the other.
  bool have_source = false, named = false, exists = existed, given_values = false;
  CString source_type, source_provider, source_code;
  std::set<std::string> given;

  // The callback answers 1 for a line it took, 0 to fail the record and -1 for a tag it does not
  // know, which counts as an error here.
  const BOOL read = ReadLines(kFunction, "Ext:" + key.GetLogText(), Unknown::error, [&](const CString& line) -> int {
    if (line == "fk") {
      CString type, provider, source;
      if (!GetText(type, 1, 2, kUpperOrDigit) || !GetText(provider, 1, 3, kUpperOrDigit) ||
          !GetText(source, 1, 7, kUpperOrDigit))
        return 0;
      // The three texts are read before this test, so a malformed line fails at any level, but
      // only level 2 supplies a source. It is kept in variables until the "bz" line writes it, so
      // "fk" has to come before "bz".
      if (reader_.m_level != 2) return 1;
      source_type = type.Left(1), source_provider = type.IsEmpty() ? CString() : provider.Left(2);
      // The source food may have been given a new key in this restore, so its code goes through
      // the key map.
      source_code = source.IsEmpty() ? CString() : MapChangedFoodKey(CFK(source, 'b')).GetKeyTail();
      have_source = true;
      return 1;
    }
    if (line == "bz") {
      // A second "bz" would delete the nutrient rows just read and put default rows in their
      // place, so it fails the record.
      if (named) {
        E3(kBrunokModule, kFunction, 4007, "bz", NumberText(reader_.m_line), m_file_name);
        return 0;
      }
      named = true;
      CString name;
      double amount = 0;
      if (!GetText(name, 1, 60) || !reader_.GetNumber(kAmountCharacters, amount, 0.1, 9999.9)) return 0;
      // find() also positions the table for the Modify below. A new food gets its key fields
      // filled instead; type and provider stay empty in the old layout.
      const bool stored = exists && find();
      if (!stored) {
        ext.FKType = newer ? k.type : CString(), ext.FKProvider = newer ? k.provider : CString();
        ext.Code = code, ext.Kind = k.art, ext.Group = k.gruppe;
      }
      if (have_source) ext.SourceType = source_type, ext.SourceProvider = source_provider, ext.SourceCode = source_code;
      ext.FoodName = name, ext.PortionAmount = amount;
      if (writing_ && !(stored ? ext.Modify() : ext.Insert())) return 0;
      if (stored && writing_) KLFoodstuffDirtyFK(&key);
      // exists still has its value from before this line, so old nutrient rows are deleted only
      // for a food that was there already. Without that they would stand beside the new default
      // rows.
      if (exists && !delete_rows()) {
        E1(kBrunokModule, kFunction, 207, record_lines::TableNameOf(kTableExtI));
        return 0;
      }
      exists = true;
      if (!writing_) return 1;
      // The rows a new own food gets, derived nutrients such as the energy among them.
      for (const CString& nutrient : nutrient_codes_) {
        SetDefaultNutrientRow(rows, ext.FKType, ext.FKProvider, code, nutrient);
        if (!rows.Insert()) return 0;
      }
      return 1;
    }
    if (line == "is") {
      CString nutrient, value;
      if (!GetText(nutrient, 1, 4, kDigitOrUpper) || !GetText(value, 1, 14, kValueCharacters)) return 0;
      // A zero is a row's default, as older archives wrote every row; no amount the form takes is 0.
      if (IsZeroValue(value)) return 1;
      if (KNutIndex(nutrient.c_str()) < 0) {
        E3(kBrunokModule, kFunction, 4006, nutrient, NumberText(reader_.m_line), m_file_name);
        return 0;
      }
      if (given.count(nutrient.str())) {
        E3(kBrunokModule, kFunction, 4004, nutrient, NumberText(reader_.m_line), m_file_name);
        return 0;
      }
      // Without a "bz" line the rows have not been prepared, so the value is checked and then
      // dropped.
      if (!named) return 1;
      given.insert(nutrient.str());
      given_values = true;
      if (!writing_) return 1;
      // The search key asks for a row with the use mark 0, as the row is changed to InUse 1 below.
      // A second value for the same nutrient would miss that row and insert another, which the
      // check against given prevents.
      const SHORT unused = 0, group = static_cast<SHORT>(KNutGroup(nutrient)),
                  sort = static_cast<SHORT>(KNutSort(nutrient));
      const BOOL found = newer ? rows.FindKey7(k.type.c_str(), k.provider.c_str(), code.c_str(), &unused, &group, &sort,
                                               nutrient.c_str())
                               : rows.FindKey5(code.c_str(), &unused, &group, &sort, nutrient.c_str());
      // A nutrient this installation's list lacks keeps its value in a row of its own.
      if (!found) SetDefaultNutrientRow(rows, ext.FKType, ext.FKProvider, code, nutrient);
      rows.InUse = 1, rows.ValueText = NormalisedValue(value);
      return (found ? rows.Modify() : rows.Insert()) ? 1 : 0;
    }
    if (line == "fl" || line == "f2") {
      CString text;
      if (!reader_.GetString(text, 0, -1, nullptr, 0)) return 0;
      // Another length is reported, but the text is taken all the same.
      if (text.GetLength() != 24) reader_.ReportSyntax("CKLRestore::GetString", text);
      if (!exists) return 0;
      if (!writing_) return 1;
      // The row is fetched again so that the new flag text goes into the stored fields. The blocks
      // are unpacked from the text before Modify writes the row.
      if (!find()) return 0;
      (line == "fl" ? ext.Flags.m_contains_text : ext.Flags.m_traces_text) = text;
      UnpackFlagBlocks(ext.Flags);
      return ext.Modify() ? 1 : 0;
    }
    return -1;
  });
  if (!read) return 0;
  // Runs once all lines are in, and only when at least one value other than zero was stored.
  if (given_values && writing_) KLBLSExtRepairF182F183(k.type, k.provider, code);
  return 1;
}

// ---- Recipes ----

BOOL CKLRestore::SerInBulkRecipe(const CFK& key, const char* picture_name) {
  constexpr const char* kFunction = "CKLRestore::SerInBulkRecipe";
  Trace(CString(kFunction) + ":begin:" + key.GetLogText());
  const CString progress = CString(T(19990002)) + key.GetLogText();
  if (!Message(progress)) return 0;
  const StoredKeyParts k(key);
  CRezRezRec& recipes = *m_pRezRez;
  const bool newer = recipes.GetLayoutMode() == 2;
  const bool exists =
      !recipes.IsEmpty() &&
      (newer ? recipes.FindKey5(k.type.c_str(), k.provider.c_str(), k.art.c_str(), k.gruppe.c_str(), k.ident.c_str())
             : recipes.FindKey3(k.art.c_str(), k.gruppe.c_str(), k.ident.c_str()));
  // The same rule as for own foods: an existing recipe outside the user's range stays untouched
  // unless overwriting is on.
  if (!UserCategory(k.provider) && !overwrite_ && exists) {
    if (!SkipRecord(kFunction, "Recipe:" + key.GetLogText())) return 0;
    return Message(progress);
  }
  // A new recipe is inserted as an empty row first, and ReadRecipeBody finds it again and fills it
  // at the end. The "+" in both marks stands for a recipe without ingredients, and Wert9 is 1
  // because it later divides the total.
  if (!exists) {
    recipes.SetKey(key);
    recipes.RecipeName.Empty(), recipes.Text10.Empty(), recipes.Preparation.Empty();
    recipes.Mark1 = recipes.Mark2 = "+";
    recipes.Wert9 = 1, recipes.PortionAmount = recipes.TotalAmount = 0, recipes.IngredientCount = 0;
    if (writing_ && !recipes.Insert()) return 0;
  } else if (writing_) {
    // The row of an existing recipe stays and is modified later, but its ingredients are deleted
    // now, since the body inserts the archive's list from sequence 1 on.
    KLFoodstuffDirtyFK(&key);
    CRezZutRec& items = *m_pRezZut;
    const bool ranged = items.SwitchIndex(nullptr, nullptr) &&
                        (newer ? items.SetRange5(k.type.c_str(), k.provider.c_str(), k.art.c_str(), k.gruppe.c_str(),
                                                 k.ident.c_str(), k.ident.c_str())
                               : items.SetRange3(k.art.c_str(), k.gruppe.c_str(), k.ident.c_str(), k.ident.c_str()));
    const bool deleted = ranged && (items.IsEmpty() || items.DeleteAll());
    // ResetRange is evaluated first, so the range is lifted whether or not the delete succeeded.
    if (!items.ResetRange() || !deleted) {
      E1(kBrunokModule, kFunction, 207, record_lines::TableNameOf(kTableRezZut));
      return 0;
    }
  }
  if (!ReadRecipeBody(key)) return 0;
  // Comes after the body, when the recipe's row is complete. A recipe that has no picture file is
  // no failure.
  if (pictures_ && m_pGrafik && !StorePicture(key, picture_name)) return 0;
  Trace(CString(kFunction) + ":end");
  return Message(progress);
}

BOOL CKLRestore::ReadRecipeBody(const CFK& key) {
  constexpr const char* kFunction = "CKLRestore::SerInBulkRecipe";
  const StoredKeyParts k(key);
  CRezRezRec& recipes = *m_pRezRez;
  CRezZutRec& items = *m_pRezZut;
  const bool newer = recipes.GetLayoutMode() == 2;
  bool named = false, described = false, texted = false, pending = false;
  double total = 0;
  SHORT count = 0;
  // Lives outside the callback because an "sb" line needs the food of the "zt" line before it.
  CFK food;
  auto repeated = [&](const CString& line) {
    E3(kBrunokModule, kFunction, 4007, line, NumberText(reader_.m_line), m_file_name);
  };
  // An ingredient waits in the record fields until the next "zt" line or the end of the recipe, as
  // the "sb" line that may follow still sets its serving and name numbers. When nothing is to be
  // written, the wait just ends.
  auto insert_pending = [&] {
    if (!pending) return true;
    pending = false;
    return !writing_ || items.Insert() != 0;
  };
  const BOOL read = ReadLines(kFunction, "Recipe:" + key.GetLogText(), Unknown::error, [&](const CString& line) -> int {
    if (line == "bz") {
      // A repeated "bz" is reported and its values replace the earlier ones, whereas a repeated
      // "bs" fails the record.
      if (named) repeated(line);
      named = true;
      double persons = 0;
      // A number that does not read fails the record: the persons divide the amounts.
      if (!reader_.GetNumber(kAmountCharacters, persons, 1, 32000)) return 0;
      CString name;
      if (!GetText(name, 1, 60)) return 0;
      // The upper limit of 32000 keeps the number within a SHORT. Decimals are cut off, so "2,5"
      // becomes 2.
      recipes.Wert9 = static_cast<SHORT>(persons), recipes.RecipeName = name;
      return 1;
    }
    if (line == "bs") {
      if (described) {
        repeated(line);
        return 0;
      }
      described = true;
      return GetText(recipes.Text10, 1, -1) ? 1 : 0;
    }
    if (line == "an") {
      CString text;
      if (!reader_.GetString(text, 0, -1, nullptr, 0)) return 0;
      text.TrimRight(' ');
      text = DecodeTabs(text);
      // The "an" lines are joined with line breaks. texted, not the field's content, marks the
      // first one: that line replaces a preparation stored earlier, and an empty first line is
      // kept as a blank line.
      recipes.Preparation = texted ? recipes.Preparation + "\r\n" + text : text;
      texted = true;
      return 1;
    }
    if (line == "zt") {
      if (!insert_pending()) return 0;
      CString type, provider, code;
      // Old tables know a food by its code alone. In the new layout a level 2 line carries type
      // and provider before the code, while for level 1 they are derived from the code.
      if (!newer) {
        if (!GetText(code, 1, 7, kUpperOrDigit, 7)) return 0;
        food.SetFromText(code, 'b');
      } else {
        if (reader_.m_level == 2) {
          GetText(type, 1, 1, kUpperOrDigit, 1);
          GetText(provider, 1, 2, kUpperOrDigit, 2);
        }
        if (!GetText(code, 1, 7, kUpperOrDigit, 7)) return 0;
        if (reader_.m_level == 1) LevelOneTypeOf(code, type, provider);
        food = KeyOf(type, provider, code);
      }
      // A food that got a new key in this restore is entered under that key, so the recipe does
      // not point to the food that already held the old one.
      food = MapChangedFoodKey(food);
      double amount = 0;
      if (!reader_.GetNumber(kAmountCharacters, amount, 0.1, 9990000000.1)) return 0;
      // The total adds the amounts as read, while each row stores its amount rounded: two times
      // 12,34 gives rows of 12.3 but a total of 24.68.
      total += amount;
      items.FKType = k.type, items.FKProvider = k.provider, items.Art = k.art, items.Gruppe = k.gruppe;
      items.Ident = k.ident;
      // Numbers the ingredients from 1 in the order of the archive; the last number is also the
      // recipe's ingredient count.
      items.Sequence = ++count;
      items.SetFoodKey(food);
      items.Amount = RoundToTenth(amount), items.m_blank_amount = 0;
      items.Wert15 = IsSpecialGroup49(food) ? 1 : 0;
      items.SvlNumber = items.NameNumber = 0;
      pending = true;
      return 1;
    }
    if (line == "sb") {
      double serving = 0, alt_name = 0;
      if (!reader_.GetNumber(kAmountCharacters, serving, 0, 99999999) ||
          !reader_.GetNumber(kAmountCharacters, alt_name, 0, 99999999))
        return 0;
      // Both numbers are translated for the food of the waiting ingredient, so they fit the
      // numbers its records have now. Without a waiting ingredient the line is read and has no
      // effect.
      if (pending) {
        items.SvlNumber = MappedServing(food, static_cast<LONG>(serving));
        items.NameNumber = MappedAltName(food, static_cast<LONG>(alt_name));
      }
      return 1;
    }
    // These tags are accepted and their content is not used; without this line they would fail the
    // record as unknown.
    if (line == "R1" || line == "z1" || line == "z2") return 1;
    return -1;
  });
  // Inserts the last ingredient, which no further "zt" line has pushed out. After a failed read it
  // is left out.
  if (!read || !insert_pending()) return 0;
  // Guards the division against a count of 0. With a total of 1000 and 3 persons the portion is
  // 333.3.
  const double persons = recipes.Wert9 > 0 ? recipes.Wert9 : 1;
  recipes.PortionAmount = RoundToTenth(total / persons);
  recipes.TotalAmount = total;
  recipes.IngredientCount = count;
  recipes.Mark1 = recipes.Mark2 = count > 0 ? "" : "+";
  if (!writing_) return 1;
  // The fields as read, written to the recipe's row wherever the cursor stands after the inserts.
  const CString name = recipes.RecipeName, text10 = recipes.Text10, preparation = recipes.Preparation;
  const SHORT persons_read = recipes.Wert9;
  const BOOL found =
      newer ? recipes.FindKey5(k.type.c_str(), k.provider.c_str(), k.art.c_str(), k.gruppe.c_str(), k.ident.c_str())
            : recipes.FindKey3(k.art.c_str(), k.gruppe.c_str(), k.ident.c_str());
  if (!found) return 0;
  // The search has loaded the stored row over the record's fields, so the texts come back from the
  // copies and the computed fields are set a second time before Modify.
  recipes.RecipeName = name, recipes.Text10 = text10, recipes.Preparation = preparation;
  recipes.Wert9 = persons_read;
  recipes.PortionAmount = RoundToTenth(total / persons);
  recipes.TotalAmount = total;
  recipes.IngredientCount = count;
  recipes.Mark1 = recipes.Mark2 = count > 0 ? "" : "+";
  return recipes.Modify() ? 1 : 0;
}

BOOL CKLRestore::StorePicture(const CFK& key, const char* picture_name) {
  constexpr const char* kFunction = "CKLRestore::SerInBulkRecipe";
  CGrafikRec& grafik = *m_pGrafik;
  const CString name = picture_name && *picture_name ? CString(picture_name) : key.GetKeyTail();
  // Old tables and level 1 archives have the pictures directly in the temporary folder; otherwise
  // they lie in a subfolder named after the provider, which keeps equal names of two providers
  // apart.
  const bool flat = grafik.GetLayoutMode() == 1 || reader_.m_level == 1;
  const CString provider = key.GetProvider();
  const CString folder = flat ? temp_folder_ : temp_folder_ + "/" + provider;
  if (!flat) picture_folders_.Add(folder);
  const CString file = folder + "/" + name + ".BMP";
  std::error_code error;
  const std::string host = framework::HostPath(file.c_str());
  // Also positions the table on the recipe's picture row for the Delete or Modify below.
  const bool stored = grafik.FindByKey(key);
  if (!std::filesystem::is_regular_file(host, error)) {
    // Only an archive that carries pictures of the provider can tell that the recipe has none.
    const bool carries = std::filesystem::is_directory(framework::HostPath(folder.c_str()), error);
    if (stored && carries && writing_ && !grafik.Delete()) return 0;
    return 1;
  }
  if (!Message(CString(T(19990002)) + key.GetLogText() + "*")) return 0;
  if (!writing_) return 1;
  CInFile in;
  in.Open(file.c_str());
  SetBinaryMode(in);
  // The size is the position at the end of the file; the second Seek returns to the start for
  // reading.
  in.Seek(0, 2);
  const int size = in.Tell();
  in.Seek(0, 0);
  // The stored picture is an 8-byte head followed by the file's bytes. Bytes 4 to 7 hold the
  // length, low byte first on Windows: a file of 1000 bytes gives E8 03 00 00 and 1008 bytes in
  // all. A negative size counts as 0.
  std::vector<BYTE> bytes(8 + static_cast<std::size_t>(size > 0 ? size : 0), 0);
  bytes[0] = 1, bytes[3] = 1;
  const DWORD length = static_cast<DWORD>(size > 0 ? size : 0);
  std::memcpy(bytes.data() + 4, &length, 4);
  if (size > 0) in.Read(bytes.data() + 8, size);
  // Checked after opening and reading, before any field of the picture row is touched, so a read
  // error leaves the stored picture as it was.
  if (in.error) {
    E1(kBrunokModule, kFunction, 2304, file);
    return 0;
  }
  in.Close();
  if (!stored) {
    const StoredKeyParts k(key);
    grafik.FKType = k.type, grafik.FKProvider = k.provider, grafik.Art = k.art, grafik.Gruppe = k.gruppe;
    grafik.Ident = k.ident;
  }
  // Emptied first because Append adds to what is there; an existing row would otherwise keep its
  // old picture in front of the new one.
  grafik.Picture.SetSize(0);
  grafik.Picture.Append(bytes.data(), static_cast<DWORD>(bytes.size()));
  if (!(stored ? grafik.Modify() : grafik.Insert())) return 0;
  // Noted only once the row is written, so the list names just the files whose picture reached the
  // table.
  stored_pictures_.push_back(file.str());
  return 1;
}
