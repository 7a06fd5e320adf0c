// The standard protocol document's form table: one record of four fields a position, headings marked
// for the document and followed by the column heads.

#include <cstdio>

#include "brunok/portions.h"
#include "brunok/protocols.h"
#include "brunok/stdd_plan_export.h"
#include "core/module_tag.h"
#include "export/text_helpers.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kFormTableFile = 11301005;
constexpr LONG kNotCreated = 7602, kNoPosition = 7603;
constexpr const char* kHeadingMark = "{[{[UeTr]}]}";

// The gram weight of one unit with three significant digits and the settings' decimal character.
CString UnitWeightText(double grams) {
  CString text;
  if (grams >= 100 || grams <= -100)
    text.Format("%.0f g", grams);
  else if (grams >= 10 || grams <= -10)
    text.Format("%.1f g", grams);
  else
    text.Format("%.2f g", grams);
  text.Replace('.', static_cast<char>(KTGetIniDecimalChar() & 0xFF));
  return text;
}

LONG ExportStddPlan(const CFK& key) {
  char path[261] = {};
  KTGetTrueTableName(kFormTableFile, path);
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return kNotCreated;
  CPointerArray* positions = KLCreateStddPosList(&key);
  if (!positions || positions->GetCount() == 0) {
    std::fclose(file);
    KLDeleteStddPosList(&positions);
    return kNoPosition;
  }
  CString out;
  for (int i = 0; i < positions->GetCount(); ++i) {
    const StddPosEntry& p = *static_cast<const StddPosEntry*>(positions->GetAt(i));
    const bool heading = p.FoodKey.GetTypeChar() == 'U';
    CString name = heading && !p.ChangedName.IsEmpty() ? p.ChangedName : p.Name;
    CString designation;
    if (!heading && p.NameNumber != 0 && KLGetBezFromBezList(&p.FoodKey, p.NameNumber, &designation) &&
        !designation.IsEmpty())
      name = designation;
    const CString unit =
        heading ? CString(kHeadingMark)
                : (p.UnitName.IsEmpty() ? CString("Portion") : p.UnitName) + " " + UnitWeightText(p.UnitGrams);
    out += MakeFourLineText(name, "", "", unit) + "\r\n";
    if (heading) out += MakeFourLineText("Lebensmittel", "Anzahl", "Sum", "K\xFC" "cheneinheit") + "\r\n";
  }
  KLDeleteStddPosList(&positions);
  const bool written = std::fwrite(out.c_str(), 1, static_cast<std::size_t>(out.GetLength()), file) ==
                       static_cast<std::size_t>(out.GetLength());
  return std::fclose(file) == 0 && written ? 0 : kNotCreated;
}

}  // namespace

BRUNOK_API LONG KLExportStddPlan(HWND /*window*/, const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{kNotCreated}, [&]() -> LONG {
    if (!key) return 0;
    return ExportStddPlan(*key);
  });
}
