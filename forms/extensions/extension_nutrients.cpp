// The nutrient amounts of the current own food: the two nutrient lists, the display per 100 g or per
// portion, inserting, deleting and changing amounts within their limits.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "brunok/clipboard.h"
#include "brunok/key_maintenance.h"
#include "brunok/own_foods.h"
#include "common/numbers/quantity.h"
#include "common/numbers/test_string.h"
#include "controls/form_button.h"
#include "extensions/extension_form.h"
#include "extensions/extension_parts.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kPer100g = "Menge / 100 g";

// A prefix letter's factor, 0 for a letter that is none.
double PrefixFactor(char c) {
  switch (c) {
    case 'k':
      return 1e3;
    case 'm':
      return 1e-3;
    case 'u':
    case '\xB5':
      return 1e-6;
    case 'n':
      return 1e-9;
    default:
      return 0;
  }
}

// The number as DoubleToString writes it, the point turned into the configured decimal character.
CString StoredNumber(double value) { return ext_form::NumberText(value); }

// The unit a nutrient's amounts are given in, without its prefix: "g" for "mg", "J" for "kJ", "BE".
CString BaseUnit(const char* code) {
  const char* unit = KNutUnit(code);
  CString text = unit && *unit ? unit : "g";
  if (text.GetLength() > 1 && PrefixFactor(text[0]) > 0) text = text.Mid(1);
  return text;
}

struct NamedUnit {
  const char* name;
  double factor;  // to joules or grams
};
// The units an amount is typed in: an energy in joules, a mass in grams, each under its written name.
constexpr NamedUnit kEnergyUnits[] = {{"kcal", 4186.8}, {"kJ", 1e3}, {"J", 1.0}};
constexpr NamedUnit kMassUnits[] = {{"g", 1.0}, {"mg", 1e-3}, {"\xB5g", 1e-6}};
// Other spellings of the micrograms.
constexpr const char* kMicrogramSpellings[] = {"ug", "myg", "mcg"};

// An energy: a code the table gives in joules (kJ, kj) or calories (kcal).
bool IsEnergy(const char* code) {
  const CString unit = BaseUnit(code);
  return unit.CompareNoCase("J") == 0 || unit == "cal";
}

bool IsMass(const char* code) { return BaseUnit(code) == "g"; }

// A typed unit of the nutrient's kind: its factor to joules or grams and its written name; factor 0 for a
// unit the nutrient does not take.
NamedUnit TypedUnit(const char* code, const CString& typed) {
  CString unit = typed;
  unit.Trim();
  if (IsEnergy(code)) {
    for (const NamedUnit& u : kEnergyUnits)
      if (unit.CompareNoCase(u.name) == 0) return u;
    return {"", 0};
  }
  if (IsMass(code)) {
    for (const char* spelling : kMicrogramSpellings)
      if (unit.CompareNoCase(spelling) == 0) return kMassUnits[2];
    for (const NamedUnit& u : kMassUnits)
      if (unit == u.name || (unit.CompareNoCase(u.name) == 0 && u.name[0] != '\xB5')) return u;
    return {"", 0};
  }
  return {"", 0};
}

// The factor of the unit to the nutrient's base unit; 0 for a unit the nutrient does not take.
double UnitFactor(const CString& unit_text, const char* code) {
  CString unit = unit_text;
  unit.Trim();
  const CString base = BaseUnit(code);
  if (unit.IsEmpty() || unit.CompareNoCase(base) == 0) return 1.0;
  if (IsEnergy(code) || IsMass(code)) {
    const NamedUnit typed = TypedUnit(code, unit);
    const NamedUnit own = base == "cal" ? NamedUnit{"cal", 4.1868} : NamedUnit{"", 1.0};
    return typed.factor / own.factor;
  }
  if (unit.Left(2) == "my" && unit.Mid(2) == base) return 1e-6;
  if (unit.GetLength() == base.GetLength() + 1 && unit.Mid(1) == base) return PrefixFactor(unit[0]);
  return 0;
}

// The unit of a bare number, which the box names as the base unit: kcal for an energy, the next greater
// unit for a mass the table gives in µg or mg (mg, g), else the table's own.
CString FormUnit(const char* code) {
  if (IsEnergy(code)) return "kcal";
  const char* unit = KNutUnit(code);
  const CString own = unit && *unit ? unit : "g";
  if (IsMass(code)) return own == "mg" ? CString("g") : own == "g" ? own : CString("mg");
  return BaseUnit(code);
}

// The energy the table's code holds, in joules per unit: kJ, kj 1000, kcal 4186.8.
double StoredEnergyFactor(const char* code) {
  const char* unit = KNutUnit(code);
  const double prefix = unit && std::strlen(unit) > 1 ? PrefixFactor(unit[0]) : 0;
  return (prefix > 0 ? prefix : 1.0) * (BaseUnit(code) == "cal" ? 4.1868 : 1.0);
}

// The unit an energy is stored in: the table's own, written for the readers (kJ or kcal).
CString StoredEnergyUnit(const char* code) { return BaseUnit(code) == "cal" ? "kcal" : "kJ"; }

// An energy in joules shown in kcal and kJ, as the system shows energies: whole numbers from 100 on, one
// decimal below.
CString EnergyText(double joules) {
  const auto shown = [](double value) {
    const double step = value >= 100 ? 1.0 : 0.1;
    return StoredNumber(std::round(value / step) * step);
  };
  return shown(joules / 4186.8) + " kcal / " + shown(joules / 1000) + " kJ";
}

// The joules of a stored energy text ("502,4 kJ"; a bare number in the table's unit).
double StoredJoules(const char* code, const CString& stored) {
  CString number, unit;
  SplitNumberAndUnit(stored, number, unit);
  const NamedUnit typed = TypedUnit(code, unit);
  return ext_form::ReadNumber(number) * (typed.factor > 0 ? typed.factor : StoredEnergyFactor(code));
}

CString Formatted(double value, double portion, const CString& stored) {
  const int blank = stored.ReverseFind(' ');
  const CString unit = blank >= 0 ? stored.Mid(blank + 1) : CString();
  CQuantity quantity(ext_form::DecimalChar(), portion >= 1 ? 10 : 8, 1);
  quantity.m_allowed = kPrefixNone;
  if (unit.GetLength() > 1) {
    const int flag = CQuantity::PrefixFlag(unit.Left(1).c_str());
    if (flag) quantity.m_allowed = static_cast<DWORD>(flag);
  }
  quantity.SetUnit(unit.c_str());
  quantity.m_value = value;
  char out[32] = {};
  quantity.Format(out, 16);
  CString text = out;
  // The number part trimmed, the unit kept as stored.
  CString number, rest;
  SplitNumberAndUnit(text, number, rest);
  if (TrimNumberText(number)) text = unit.IsEmpty() ? number : number + " " + unit;
  return text.Left(15);
}

// The amount as the list shows it: an energy in kcal and kJ, else as stored (share 1) or as the portion's
// share of the stored amount per 100 g.
CString ShownAmount(const char* code, const CString& stored, double share, double portion) {
  if (IsEnergy(code)) return EnergyText(StoredJoules(code, stored) * share);
  if (share == 1.0) return stored;
  return Formatted(ext_form::ReadNumber(stored) * share, portion, stored);
}

}  // namespace

int CheckAmountLimit(const char* code, const CString& number, const CString& unit, double factor, CString* message) {
  const double u = UnitFactor(unit, code);
  const double grams = ext_form::ReadNumber(number) * u;
  // The limits are amounts per 100 g; a nutrient given in other units (energy) is bounded by the extra
  // nutrients' limit alone.
  const CString base = BaseUnit(code);
  const bool mass = base == "g" || base == "BE";
  const double limit = KTCheckIfOekoOtherNut(code) || !mass ? 10000000.0 : std::strcmp(code, "GKB") == 0 ? 10.0 : 100.0;
  if (u > 0 && grams > 0 && grams <= limit) return 0;
  const bool bread = std::strcmp(code, "GKB") == 0;
  CString text;
  if (factor > 0 && factor != 1.0) {
    const CString x = StoredNumber(100.0 / factor);
    const CString y = StoredNumber(10.0 / factor);
    text = bread ? CString(
                       "Unzul\xE4ssige Mengenangabe!\nDie zul\xE4ssige Mengenangabe f\xFCr Broteinheiten liegt\n\n"
                       "zwischen 0 BE und ") +
                       y + " BE pro " + x + " g."
                 : CString("Unzul\xE4ssige Mengenangabe!\nDie zul\xE4ssige Mengenangabe liegt\n\nzwischen 0 g und ") +
                       x + " g pro " + x + " g.";
  } else {
    text = bread
               ? CString(
                     "Unzul\xE4ssige Mengenangabe!\nDie zul\xE4ssige Mengenangabe f\xFCr Broteinheiten liegt\n\n"
                     "zwischen 0 BE und 10 BE pro 100 g.")
               : CString(
                     "Unzul\xE4ssige Mengenangabe!\nDie zul\xE4ssige Mengenangabe liegt\n\nzwischen 0 g und 100 g pro "
                     "100 g.");
  }
  if (message) *message = text;
  return 1;
}

double CExtDlg::CurrentPortion() {
  if (!foods_ || foods_->GetRowCount() <= 0) return 10;
  return foods_->GetCellNumber(2, foods_->GetCurrentRow());
}

void CExtDlg::LoadNutrients(const CFK& key) {
  const char last = key.RawText()[14];
  if (last == 0 || last == ' ') return;
  nutrients_->SetPainting(0);
  available_->SetPainting(0);
  nutrients_->DeleteAllRows();
  available_->DeleteAllRows();
  CPointerArray* list = KLGetBLSExtIList(nullptr, &key);
  const int count = list ? list->GetCount() : 0;
  int contained = 0;
  for (int i = 0; i < count; ++i) contained += static_cast<const BLSExtIEntry*>(list->GetAt(i))->m_in_use ? 1 : 0;
  nutrients_->SetRowCount(contained);
  available_->SetRowCount(count - contained);
  int in = 0, out = 0;
  for (int i = 0; i < count; ++i) {
    const auto* entry = static_cast<const BLSExtIEntry*>(list->GetAt(i));
    CExtList* into = entry->m_in_use ? nutrients_.get() : available_.get();
    const int row = entry->m_in_use ? in++ : out++;
    const char* name = KNutName(entry->m_code.c_str());
    into->SetCellText(0, row, name && *name ? name : entry->m_code.c_str());
    into->SetCellTextColor(0, row, KNutColor(entry->m_code.c_str()));
    into->SetRecord(row, entry->m_code, entry->m_sort, entry->m_value);
    if (entry->m_in_use) {
      into->SetCellText(1, row, ShownAmount(entry->m_code.c_str(), entry->m_value, 1.0, 100));
      into->SetCellAlignment(1, row, 2);
    }
  }
  if (list) KLRemoveBLSExtIList(&list);
  if (!m_bPer100g) ShowPerPortion();
  if (nutrients_->GetRowCount() > 0) nutrients_->GotoRow(0, 0);
  if (available_->GetRowCount() > 0) available_->GotoRow(0, 0);
  nutrients_->SetPainting(1);
  available_->SetPainting(1);
  nutrients_->InvalidateAll();
  available_->InvalidateAll();
}

void CExtDlg::ShowPer100g() {
  for (int row = 0; row < nutrients_->GetRowCount(); ++row)
    if (const std::optional<NutrientRowRecord> record = nutrients_->Record(row))
      nutrients_->SetCellText(1, row, ShownAmount(record->code, record->amount, 1.0, 100));
  nutrients_->SetCellText(1, -1, kPer100g);
  nutrients_->InvalidateAll();
}

void CExtDlg::ShowPerPortion() {
  nutrients_->SetCellText(1, -1, kPer100g);
  if (foods_->GetRowCount() > 0) {
    const double portion = CurrentPortion();
    if (portion > 0)
      for (int row = 0; row < nutrients_->GetRowCount(); ++row)
        if (const std::optional<NutrientRowRecord> record = nutrients_->Record(row))
          nutrients_->SetCellText(1, row, ShownAmount(record->code, record->amount, portion * 0.01, portion));
    nutrients_->SetCellText(1, -1, CString("Menge / ") + StoredNumber(portion) + " g");
  }
  nutrients_->InvalidateAll();
}

namespace {

struct AmountInput {
  CString title, name, allowed, default_text, number, unit, base;
  CString stored;  // the amount per 100 g as stored
  double factor = 1.0;
  bool per_portion = false;
  double portion = 10;
};

AmountInput PrepareAmountInput(CExtDlg& form, const NutrientRowRecord& record) {
  AmountInput in;
  in.title = kPer100g;
  const char* name = KNutName(record.code);
  in.name = name && *name ? name : record.code;
  const CString decimal(ext_form::DecimalChar());
  // Every letter may be typed: a unit the nutrient does not take is refused with a box, never dropped.
  in.allowed = CString("1234567890") + decimal + " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\xB5";
  in.stored = record.amount;
  in.base = FormUnit(record.code);
  in.portion = form.CurrentPortion();
  if (!form.m_bPer100g && in.portion > 0) {
    in.per_portion = true;
    in.factor = 100.0 / in.portion;
    in.title = CString("Menge / ") + StoredNumber(in.portion) + " g";
  }
  const double share = in.per_portion ? 1.0 / in.factor : 1.0;
  if (IsEnergy(record.code)) {
    // Offered in the form's unit, kcal.
    const double kilocalories = StoredJoules(record.code, record.amount) * share / 4186.8;
    in.default_text = StoredNumber(kilocalories) + " " + in.base;
  } else {
    in.default_text = in.per_portion ? Formatted(ext_form::ReadNumber(record.amount) * share, in.portion, record.amount)
                                     : CString(record.amount);
  }
  SplitNumberAndUnit(in.default_text, in.number, in.unit);
  if (ext_form::ReadNumber(in.number) == 0) in.default_text = CString("0 ") + in.base;
  return in;
}

}  // namespace

// The amount asked until it is valid or left unchanged; the text stored, or empty without a change.
static CString AskAmount(CExtDlg& form, CExtList& list, const NutrientRowRecord& record, const CFK& key,
                         AmountInput& in, bool insert_mode) {
  EnableAllWindows(0);
  CString result_text;
  const CString prompt = in.name + "\n\nBasiseinheit: " + in.base;
  CString initial = in.default_text;
  initial.Trim();
  const int length = !in.per_portion ? 14 : in.portion >= 1 ? 13 : 11;
  for (;;) {
    char buffer[16] = {};
    // The box takes no more characters than the stored text may hold.
    K0InputBox(in.title.c_str(), prompt.c_str(), form.m_hWnd, buffer, static_cast<DWORD>(length + 1), initial.c_str(),
               in.allowed.c_str(), 0, static_cast<SHORT>(length), 0, 1);
    CString answer = buffer;
    answer.Trim();
    if (answer.IsEmpty()) answer = initial;
    if (answer == initial) break;
    CString number, unit;
    SplitNumberAndUnit(answer, number, unit);
    // A bare number is in the unit the box names.
    if (unit.IsEmpty()) unit = in.base;
    if (!TrimNumberText(number)) break;
    const bool energy = IsEnergy(record.code);
    const NamedUnit typed = TypedUnit(record.code, unit);
    if ((energy || IsMass(record.code)) && typed.factor <= 0) {
      KAMsgInfo("Hinweis", (CString("Die Einheit \"") + unit + "\" passt nicht zu " + in.name +
                            ".\nM\xF6gliche Einheiten: " + (energy ? "kcal, kJ und J." : "g, mg und \xB5g."))
                               .c_str());
      continue;
    }
    if (typed.factor > 0) unit = typed.name;
    const CString display = number;
    const double per_100g = ext_form::ReadNumber(display) * (in.per_portion && in.factor > 0 ? in.factor : 1.0);
    CString stored = in.per_portion && in.factor > 0 ? StoredNumber(per_100g) : display;
    CString stored_unit = unit;
    if (energy) {
      // Stored in the table's own unit, which every reader of the amount takes.
      stored = StoredNumber(per_100g * typed.factor / StoredEnergyFactor(record.code));
      stored_unit = StoredEnergyUnit(record.code);
    }
    // The limits hold for the amount per 100 g, whichever way it is shown.
    CString message;
    if (CheckAmountLimit(record.code, stored, stored_unit, in.per_portion ? in.factor : 1.0, &message)) {
      KAMsgInfo("Hinweis", message.c_str());
      continue;
    }
    const CString amount = stored + " " + stored_unit;
    if (!KLSetIngredientAmount(&key, record.code, amount.c_str())) {
      KAMsgStop("Fehler", (CString("Die Menge von ") + in.name + " konnte nicht gespeichert werden.").c_str());
      break;
    }
    form.m_bDataChanged = 1;
    result_text = amount;
    if (!insert_mode) {
      const int row = list.GetCurrentRow();
      list.SetRecord(row, record.code, record.sort, amount);
      list.SetCellText(1, row,
                       energy ? ShownAmount(record.code, amount, in.per_portion ? 1.0 / in.factor : 1.0, in.portion)
                              : display + " " + unit);
      list.SetCellAlignment(1, row, 2);
      list.RedrawCell(1, row);
    }
    break;
  }
  EnableAllWindows(1);
  return result_text;
}

void CExtDlg::InsertNutrient() {
  if (!MayEditCategory()) return;
  const int a = available_->GetCurrentRow();
  const std::optional<NutrientRowRecord> record = available_->Record(a);
  if (record) {
    const CFK key = GetFoodKey(-1);
    AmountInput in = PrepareAmountInput(*this, *record);
    // A stored amount is taken as it is stored.
    CString amount = in.stored;
    CString number, unit;
    SplitNumberAndUnit(in.stored, number, unit);
    if (unit.IsEmpty()) unit = IsEnergy(record->code) ? StoredEnergyUnit(record->code) : BaseUnit(record->code);
    if (ext_form::ReadNumber(in.number) <= 0) {
      // Asked before the row moves; nothing more happens without an amount.
      amount = AskAmount(*this, *available_, *record, key, in, true);
      SplitNumberAndUnit(amount, number, unit);
    }
    if (ext_form::ReadNumber(number) > 0) {
      if (std::strcmp(record->code, "KMD") == 0) {
        for (int row = 0; row < nutrients_->GetRowCount(); ++row) {
          const std::optional<NutrientRowRecord> at = nutrients_->Record(row);
          if (at && (std::strcmp(at->code, "KM") == 0 || std::strcmp(at->code, "KD") == 0)) {
            win::ShowMessageBox(
                m_hWnd,
                "Der Gesamtzucker kann ausschliesslich alternativ zu den Bestandteilen Monosaccaride und "
                "Disaccaride benutzt werden - Daher bitte diese ausschalten",
                "Hinweis", MB_OK);
            break;
          }
        }
      }
      const CString text = number + " " + unit;
      KLAddBLSExtIList(&key, record->code);
      if (text != record->amount) {
        m_bDataChanged = 1;
        KLSetIngredientAmount(&key, record->code, text.c_str());
      }
      // The lists are read again, so they show what the database holds.
      const int food_row = foods_->GetCurrentRow();
      LoadNutrients(key);
      const int r = nutrients_->FindSortRow(*record);
      nutrients_->SetFocus();
      if (r >= 0 && r < nutrients_->GetRowCount()) nutrients_->GotoRow(1, r);
      available_->SetFocus();
      if (available_->GetRowCount() > 0) available_->GotoRow(0, std::min(a, available_->GetRowCount() - 1));
      m_iActiveList = kExtAvailableListId;
      MarkActiveList();
      (void)food_row;
    }
  }
  UpdateNutrientCount(foods_->GetCurrentRow());
}

void CExtDlg::DeleteNutrients() {
  if (!MayEditCategory()) return;
  std::vector<int> rows;
  nutrients_->ForEachSelectedRow([&](int row, int) { rows.push_back(row); });
  if (rows.empty() && nutrients_->GetRowCount() > 0) rows.push_back(nutrients_->GetCurrentRow());
  const CFK key = GetFoodKey(-1);
  if (!rows.empty() && static_cast<int>(rows.size()) == nutrients_->GetRowCount()) {
    char text[1024] = {};
    CFK used(nullptr, 'b');
    const CString type(key.GetTypeChar());
    if (BrunokKey_In_UsePI(0, 4, type.c_str(), key.GetProvider().c_str(), ext_form::KeyText(key).c_str(), text,
                           &used) == -1) {
      EnableAllWindows(0);
      win::ShowMessageBox(
          m_hWnd,
          (CString("Es k\xF6nnen nicht alle Inhaltsstoffe gel\xF6scht werden, da die BLS-Erweiterung in "
                   "Gebrauch ist, z.B. hier:\n") +
           text + ".")
              .c_str(),
          "", MB_OK);
      EnableAllWindows(1);
      UpdateNutrientCount(foods_->GetCurrentRow());
      return;
    }
  }
  nutrients_->ClearSelection();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const std::optional<NutrientRowRecord> record = nutrients_->Record(*it);
    if (record) KLDeleteBLSExtIList(&key, record->code);
  }
  if (!rows.empty()) LoadNutrients(key);
  UpdateNutrientCount(foods_->GetCurrentRow());
}

void CExtDlg::ChangeAmount() {
  if (!MayEditCategory()) return;
  const std::optional<NutrientRowRecord> record = nutrients_->Record(nutrients_->GetCurrentRow());
  if (!record) return;
  AmountInput in = PrepareAmountInput(*this, *record);
  AskAmount(*this, *nutrients_, *record, GetFoodKey(-1), in, false);
}

void CExtDlg::UpdateNutrientCount(int food_row) {
  if (food_row < 0 || food_row >= foods_->GetRowCount()) return;
  const LONG count = nutrients_->GetRowCount();
  foods_->SetNutrientCount(food_row, count);
  const LONG mode = KLClipGetMode();
  if (mode != ext_form::kClipOwnFoods && mode != ext_form::kClipPlanFoods) return;
  const CFK key = GetFoodKey(food_row);
  if (CClipItem* item = KLFindItem(&key)) item->Extra = count;
}
