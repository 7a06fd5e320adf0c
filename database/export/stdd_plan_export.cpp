// The standard protocol document's form table: one record of four fields a position, headings marked
// for the document and followed by the column heads. A failure is reported and answered by its code, so
// that the form starts no letter on an old or missing table.

#include "brunok/stdd_plan_export.h"

#include <cstdio>

#include "brunok/nutrients.h"
#include "brunok/portions.h"
#include "brunok/protocols.h"
#include "common/numbers/quantity.h"
#include "core/module_tag.h"
#include "export/text_helpers.h"
#include "protocols/standard_table.h"
#include "records/protocol_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kFormTableFile = 11301005;
constexpr LONG kErrorText = 9000000;
constexpr LONG kNoRecord = 7599, kNoRange = 7601, kNotCreated = 7602, kNoPosition = 7603;
constexpr const char* kHeadingMark = "{[{[UeTr]}]}";

// The gram weight of one unit: three significant digits, in grams whatever its size.
CString UnitWeightText(double grams) {
  char number[32] = {};
  return CString(FormatQuantity(number, grams, static_cast<char>(KTGetIniDecimalChar() & 0xFF), 3, 0)) + " g";
}

// The name the foodstuff reader gives, which knows the foods of a row in either layout and the headings.
CString ReaderName(const CFK& key) {
  FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &key);
  CString name;
  if (record && KLFoodstuffGetNutrientList("", record, 0) >= 0) name = record->m_name;
  KLFoodstuffNewFoodList(record, nullptr);
  return name;
}

CString FormTable(const CPointerArray& positions) {
  CString out;
  KLFoodstuffOpenReader();
  for (int i = 0; i < positions.GetCount(); ++i) {
    const StddPosEntry& p = *static_cast<const StddPosEntry*>(positions.GetAt(i));
    const bool heading = p.FoodKey.GetTypeChar() == 'U';
    CString name = ReaderName(p.FoodKey);
    if (name.IsEmpty()) name = p.Name;
    CString designation;
    if (!heading && p.NameNumber != 0 && KLGetBezFromBezList(&p.FoodKey, p.NameNumber, &designation) &&
        !designation.IsEmpty())
      name = designation;
    const CString unit =
        heading ? CString(kHeadingMark)
                : (p.UnitName.IsEmpty() ? CString("Portion") : p.UnitName) + " " + UnitWeightText(p.UnitGrams);
    // A name is one line of its record, whatever the user typed into it.
    out += MakeFourLineText(OneField(name).c_str(), "", "", OneField(unit).c_str()) + "\r\n";
    if (heading)
      out += MakeFourLineText("Lebensmittel", "Anzahl", "Sum",
                              "K\xFC"
                              "cheneinheit") +
             "\r\n";
  }
  KLFoodstuffCloseReader();
  return out;
}

LONG WriteFormTable(const CFK& key) {
  CStddPosRec rows(0);
  if (!rows.IsOpen()) return kNoRecord;
  if (!RangeOnProtocol(rows, ProtocolParts::Of(key))) return kNoRange;
  char path[261] = {};
  KTGetTrueTableName(kFormTableFile, path);
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return kNotCreated;
  if (rows.IsEmpty() || !rows.First()) {
    std::fclose(file);
    return kNoPosition;
  }
  CPointerArray* positions = KLCreateStddPosList(&key);
  const CString out = positions ? FormTable(*positions) : CString();
  KLDeleteStddPosList(&positions);
  const bool written = std::fwrite(out.c_str(), 1, static_cast<std::size_t>(out.GetLength()), file) ==
                       static_cast<std::size_t>(out.GetLength());
  return std::fclose(file) == 0 && written ? 0 : kNotCreated;
}

LONG ExportStddPlan(const CFK& key) {
  const LONG result = WriteFormTable(key);
  if (result != 0) {
    char code[16] = {};
    std::snprintf(code, sizeof code, "%ld", static_cast<long>(result));
    E1("KAWORD", "ExportStddPlan", kErrorText, code);
  }
  return result;
}

}  // namespace

BRUNOK_API LONG KLExportStddPlan(HWND /*window*/, const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{kNotCreated}, [&]() -> LONG {
    if (!key) return 0;
    return ExportStddPlan(*key);
  });
}
