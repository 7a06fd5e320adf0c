// Own foods were first stored without linoleic (F182) and alpha-linolenic acid (F183), which the
// derived fatty-acid sums need: the repair gives every own food both rows and, while they hold no value,
// estimates them from its polyunsaturated fatty acids (FP).

#include <cstring>
#include <optional>

#include "brunok/own_foods.h"
#include "common/numbers/quantity.h"
#include "core/export_frame.h"
#include "core/module_tag.h"
#include "extensions/own_food_tables.h"
#include "framework/ansi_literal.h"
#include "records/food_extension_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr double kLinoleicShare = 0.612;
constexpr double kLinolenicShare = 0.0538;
constexpr int kCodeLength = 7;
constexpr int kValueTextLength = 40;
constexpr const char* kRepairFailure = "Fehler bei Brunok::KLBLSExtRepairF182F183\n\nSchlüssel: "_ansi;

class FattyAcidRepair {
 public:
  // 1 when the food has both rows afterwards, estimated where FP allowed it.
  BOOL RepairOne(const char* type, const char* provider, const char* code) {
    if (!code || std::strlen(code) != kCodeLength) return 0;
    if (!rows_) rows_.emplace(1);
    CBlsExtIRec& rows = *rows_;
    if (!rows.IsOpen() || rows.IsEmpty()) return 0;
    if (!PrepareRowLookup(rows)) {
      error_ = 3;
      return 0;
    }
    CFK key;
    key.SetParts(type && *type ? type[0] : 'X', provider ? provider : "", code, "    ");
    key_ = key;
    code_ = code;
    if (!RangeOverFoodRows(rows, key_, code_)) return 0;
    BOOL result = Find("F182") || Insert("F182");
    if (result && !Find("F183")) result = Insert("F183");
    if (result) result = Estimate();
    if (!keep_open_) rows_.reset();
    return result;
  }

  // 1 when every food was repaired; a food that fails is left for the next run, the others are done.
  LONG RepairAll() {
    keep_open_ = true;
    rows_.emplace(1);
    CBlsExtSRec foods(0);
    bool all = foods.IsOpen();
    for (BOOL row = foods.First(); row; row = foods.Next())
      if (!RepairOne(foods.FKType.c_str(), foods.FKProvider.c_str(), foods.Code.c_str())) all = false;
    keep_open_ = false;
    rows_.reset();
    return all ? 1 : 0;
  }

 private:
  BOOL Find(const char* nutrient) { return FindNutrientRow(*rows_, key_, code_, nutrient); }

  BOOL Insert(const char* nutrient) {
    CBlsExtIRec& rows = *rows_;
    rows.FKType = TypeText(key_);
    rows.FKProvider = key_.GetProvider();
    rows.Code = code_;
    rows.ValueText = CString();
    rows.InUse = 0;
    rows.NutrientGroup = static_cast<SHORT>(KNutGroup(nutrient));
    // The rows list sorts by this number: the same as for every other row.
    rows.SortNumber = static_cast<SHORT>(KNutSort(nutrient));
    rows.NutrientCode = nutrient;
    if (rows.Insert()) return 1;
    error_ = 1;
    return 0;
  }

  BOOL Estimate() {
    if (!Find("FP") || rows_->InUse == 0) return 1;
    CQuantity parsed(',', 3, 0);
    const double fp = parsed.ParseWithUnit(rows_->ValueText.c_str(), "mg");
    if (fp == 0) return 1;
    return SetValue("F182", fp * kLinoleicShare) && SetValue("F183", fp * kLinolenicShare);
  }

  BOOL SetValue(const char* nutrient, double milligrams) {
    if (!Find(nutrient)) return 0;
    if (milligrams == 0 || rows_->InUse) return 1;
    CQuantity quantity(',', 3, 0);
    quantity.m_value = milligrams;
    quantity.SetUnit(KNutUnit(nutrient));
    char text[kValueTextLength + 1] = {};
    rows_->ValueText = quantity.Format(text, sizeof text);
    rows_->InUse = 1;
    if (rows_->Modify()) return 1;
    error_ = 2;
    return 0;
  }

  std::optional<CBlsExtIRec> rows_;
  bool keep_open_ = false;
  LONG error_ = 0;
  CFK key_;
  CString code_;
};

}  // namespace

BRUNOK_API LONG KLBLSExtRepairF182F183(const char* type, const char* provider, const char* code) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    return WithFailureBox("KLBLSExtRepairF182F183", kRepairFailure, code, LONG{0}, [&]() -> LONG {
      FattyAcidRepair repair;
      if (!code || !*code) return repair.RepairAll();
      return repair.RepairOne(type, provider, code);
    });
  });
}
