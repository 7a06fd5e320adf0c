// The nutrient values of a client's analysis or optimisation (KUNDENUT): the result display writes them
// one row per client, session and nutrient code, and the reference-data dialogs read them back as a
// table of texts, one row per client.

#include <cstring>
#include <memory>

#include "brunok/analysis_values.h"
#include "brunok/nutrients.h"
#include "core/module_tag.h"
#include "records/client_key.h"
#include "records/result_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// The reciprocal of 4.1868, the kilojoules in one kilocalorie: 1000 kJ become about 238.8 kcal.
constexpr double kKilojoulesToKilocalories = 0.23884589662749595;

// The session part of the key columns: the version of a key of type C to H, else empty.
CString SessionColumn(const CFK& key) {
  // The range covers capital letters only, so a key of type 'd', which KLWriteToTableKundeNut also
  // accepts, is stored with an empty session.
  const char type = key.GetTypeChar();
  return type >= 'C' && type <= 'H' ? key.GetVersion() : CString();
}

// Unpacks the code from the lowest byte up: 0x4A47 gives 0x47 and 0x4A, the text "GJ". Codes
// shorter than four characters end at their first zero byte, and the fifth byte of the buffer ends
// the full ones.
CString CodeText(DWORD id) {
  char code[5] = {};
  for (int i = 0; i < 4; ++i) code[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
  return CString(code);
}

// The row of a client's session and code, in either layout.
BOOL FindNutrientRow(CKundeNutRec& table, const ClientParts& parts, const CString& session, const CString& code) {
  // Layout 2 is searched by type, provider, number, session and code. In the other layout number
  // and code alone decide, so sessions of one client share a row there.
  if (table.GetLayoutMode() == 2)
    return table.FindKey5(parts.type.c_str(), parts.provider.c_str(), parts.number.c_str(), session.c_str(),
                          code.c_str());
  return table.FindKey2(parts.number.c_str(), code.c_str());
}

// One client's stored values, by code.
class ClientValues {
 public:
  ClientValues(CKundeNutRec& table, const CFK& key)
      : table_(table), parts_(ClientParts::Of(key)), session_(SessionColumn(key)) {}

  // The value column of the code's row, when there is one.
  bool Find(const CString& code, int column, double& value) {
    // A hit moves the shared table to that row, so the value is copied out at once. Without a hit,
    // value keeps what the caller put in.
    if (!FindNutrientRow(table_, parts_, session_, code)) return false;
    value = table_.Values[column];
    return true;
  }

 private:
  CKundeNutRec& table_;
  ClientParts parts_;
  CString session_;
};

// The returned cell is owned by whoever receives it; here that is the cell array of a table row.
AnaOptValueCell* NewCell(DWORD code, const CString& text, const CString& unit, double value) {
  auto cell = std::make_unique<AnaOptValueCell>();
  cell->m_code = code;
  cell->m_text = text;
  cell->m_unit = unit;
  cell->m_value = value;
  return cell.release();
}

CString OneDecimal(double value) {
  char text[64] = {};
  KTExportFormatDec(text, 1, value);
  return CString(text);
}

// The unit a column shows and the factor its stored values are multiplied with.
struct ColumnUnit {
  CString unit;
  double factor = 1;
};

// The unit goes into the caption and the cells, the factor onto stored values only; DerivedCell
// does its own scaling.
ColumnUnit UnitOf(const CString& code, DWORD id, bool calories) {
  const CString unit(KNutUnitLong(id) ? KNutUnitLong(id) : "");
  // This column shows the energy in the unit that is not the chosen one: kJ when calories are set,
  // kcal otherwise.
  if (code == "GGJJ") return {calories ? "kJ" : "kcal", 1};
  if (code.GetLength() >= 2 && code[0] == 'G' && (code[1] == 'J' || code[1] == 'B')) {
    if (!calories) return {unit, 1};
    return {"kcal", code[1] == 'J' ? kKilojoulesToKilocalories : 1};
  }
  if (!code.IsEmpty() && (code[0] == 'P' || code[0] == 'Y')) return {unit, 1};
  // These codes keep their stored unit and value; they must be caught before the step to the
  // larger unit below.
  for (const char* kept : {"MJ", "MSE", "MMG", "VB12", "VB9", "VB9F", "VB9G", "VBG", "VB7", "VK", "VD"})
    if (code == kept) return {unit, 1};
  // One prefix step larger: µ becomes m, any other prefix is dropped.
  if (unit.GetLength() > 1 && static_cast<BYTE>(unit[0]) == 0xB5) return {CString("m") + unit.Mid(1), 0.001};
  if (unit.GetLength() > 1) return {unit.Mid(1), 0.001};
  return {unit, 0.001};
}

// A cell of a code whose row is missing: the energy and energy share of a macronutrient follow from its
// mass, the other energy unit from the energy row; else "-".
AnaOptValueCell* DerivedCell(ClientValues& values, const CString& code, DWORD id, const ColumnUnit& unit, bool calories,
                             bool has_energy, double energy) {
  const bool share = code.GetLength() >= 2 && code[0] == 'P' && code[1] == 'B';
  const bool macronutrient_energy = code.GetLength() >= 2 && code[0] == 'G' && code[1] == 'B';
  if (share || macronutrient_energy) {
    char nutrient[8] = {};
    // Finds the code under which the nutrient's mass is stored; an empty result means there is
    // nothing to derive from, and the cell becomes "-".
    KNutGetBLSFeld_Z_FROM_GB_or_PB(nutrient, code.c_str());
    double stored = 0;
    if (nutrient[0] && values.Find(nutrient, 1, stored)) {
      const double mass = stored * 0.001;
      CString energy_code = code;
      // The energy is looked up by the G code, so a share code beginning with "PB" is turned into
      // the one beginning with "GB"; a code that already starts with G stays the same.
      energy_code.SetAt(0, 'G');
      const double macronutrient = KLEnergie_Aus_Masse(energy_code.c_str(), mass);
      if (share) {
        // Without a positive total there is no share to divide out, and control falls through to
        // the "-" cell. With 1700 from the nutrient and 8500 in total the share is 20 percent.
        if (has_energy && energy > 0) {
          const double percent = macronutrient / energy * 100;
          return NewCell(id, OneDecimal(percent), unit.unit, percent);
        }
      } else {
        const double shown = calories ? macronutrient * kKilojoulesToKilocalories : macronutrient;
        return NewCell(id, OneDecimal(shown), calories ? CString("kcal") : unit.unit, shown);
      }
    }
  } else if (code == "GGJJ" && has_energy) {
    // The energy passed in is the stored kJ value: 8400 stays 8400 with calories set and becomes
    // about 2006.3 kcal without.
    const double shown = calories ? energy : energy * kKilojoulesToKilocalories;
    return NewCell(id, OneDecimal(shown), calories ? "kJ" : "kcal", shown);
  }
  return NewCell(id, "-", unit.unit, 0);
}

CPointerArray& CellsOf(CPointerArray& table, int row) { return static_cast<AnaOptValueRow*>(table[row])->m_cells; }

// Row 0 holds the captions and row n belongs to key n - 1. The loop ends with the shorter of table
// and keys, so surplus rows get no cell.
void AddKestilColumn(CPointerArray& table, const CPointerArray& keys, CKundeNutRec& stored) {
  CString caption(T(KTGetKestilMark() ? 15009007 : 15009008));
  if (caption.Right(1) == ":") caption = caption.Left(caption.GetLength() - 1);
  const DWORD code = KNutMakeId("YPW");
  CellsOf(table, 0).Add(NewCell(code, caption, CString(), 0));
  for (int row = 1; row < table.GetSize() && row - 1 < keys.GetSize(); ++row) {
    ClientValues values(stored, *static_cast<const CFK*>(keys.GetAt(row - 1)));
    double value = 0;
    // This code is read from the fourth value column and shown with three decimals, unlike the
    // nutrients, which use the second column and one decimal.
    if (values.Find("YPW", 3, value)) {
      char text[64] = {};
      KTExportFormatDec(text, 3, value);
      CellsOf(table, row).Add(NewCell(code, text, CString(), value));
    } else {
      CellsOf(table, row).Add(NewCell(code, "-", CString(), 0));
    }
  }
}

// Adds one caption cell and then exactly one cell per client row, "-" included; a skipped cell
// would shift the later columns of that row to the left.
void AddNutrientColumn(CPointerArray& table, const CPointerArray& keys, CKundeNutRec& stored, DWORD id, bool calories) {
  const CString code = CodeText(id);
  const ColumnUnit unit = UnitOf(code, id, calories);
  const CString name(KNutShortNameLong(id) ? KNutShortNameLong(id) : "");
  CellsOf(table, 0).Add(NewCell(id, name + " [" + unit.unit + "]", unit.unit, 0));
  for (int row = 1; row < table.GetSize() && row - 1 < keys.GetSize(); ++row) {
    ClientValues values(stored, *static_cast<const CFK*>(keys.GetAt(row - 1)));
    // The energy share of a macronutrient needs the client's energy whatever the order of the columns.
    double energy = 0;
    const bool has_energy = values.Find("GJ", 1, energy);
    double value = 0;
    if (values.Find(code, 1, value)) {
      // The scaled value goes into the cell as number and as text, so both agree with the unit in
      // the caption.
      value *= unit.factor;
      CellsOf(table, row).Add(NewCell(id, OneDecimal(value), unit.unit, value));
    } else {
      CellsOf(table, row).Add(DerivedCell(values, code, id, unit, calories, has_energy, energy));
    }
  }
}

}  // namespace

// The object is returned even when the table did not open, so IsOpen has to be asked before use.
// It is given back through KLCloseKUNDENUT.
BRUNOK_API CKundeNutRec* KLOpenKUNDENUT() {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CKundeNutRec*>(nullptr),
                          [] { return new CKundeNutRec(1); });
}

// Empties the whole table, not one client's rows. With null it opens the table for itself; a table
// that is passed in stays open.
BRUNOK_API void KLEmptyKUNDENUT(CKundeNutRec* table) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (table) {
      if (table->IsOpen()) table->DeleteAll();
      return;
    }
    CKundeNutRec own(1);
    if (own.IsOpen()) own.DeleteAll();
  });
}

BRUNOK_API void KLCloseKUNDENUT(CKundeNutRec* table) {
  win::GuardExport(kBrunokModule, __func__, [&] { delete table; });
}

BRUNOK_API LONG KLWriteToTableKundeNut(CKundeNutRec* table, CFK key, DWORD code, double value1, double value2,
                                       double value3, double value4, double value5, LONG flag1, LONG flag2) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    const char type = key.GetTypeChar();
    if (!table || !table->IsOpen() || code == 0 || (type != 'C' && type != 'F' && type != 'd')) return 0;
    const ClientParts parts = ClientParts::Of(key);
    const CString session = SessionColumn(key);
    const CString code_text = CodeText(code);
    // Decides between changing and inserting. A found row already carries its key columns, so
    // these are filled only for a new one.
    const BOOL found = FindNutrientRow(*table, parts, session, code_text);
    if (!found) {
      if (table->GetLayoutMode() == 2) {
        table->FKType = parts.type;
        table->FKProvider = parts.provider;
        table->SessionPart = session;
      }
      table->ClientNumber = parts.number;
      table->NutrientCode = code_text;
    }
    const double values[] = {value1, value2, value3, value4, value5};
    for (int i = 0; i < 5; ++i) {
      table->Values[i] = values[i];
      // The blank marks are reset together with the values, because a found row may still carry
      // them from before.
      table->m_blank_values[i] = 0;
    }
    table->Shorts[0] = static_cast<SHORT>(flag1);
    table->Shorts[1] = static_cast<SHORT>(flag2);
    table->m_blank_shorts[0] = table->m_blank_shorts[1] = 0;
    return (found ? table->Modify() : table->Insert()) ? 1 : 0;
  });
}

// The caller brings the table with its caption row and client rows; cells are appended to them,
// the Kestil column first, then the nutrients in their order. A second call on the same table
// appends the columns again. The result is 0 on every path, so success shows only in the table.
BRUNOK_API LONG BrunokGetAnaOptValues(LONG active, const CPointerArray* nutrients, const CPointerArray* keys,
                                      CPointerArray* table, LONG with_kestil, LONG /*unused*/) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!active || !keys || keys->GetSize() == 0 || !table) return 0;
    if ((!nutrients || nutrients->GetSize() == 0) && !with_kestil) return 0;
    if (table->GetSize() < 2) return 0;
    CKundeNutRec stored(0);
    if (!stored.IsOpen()) return 0;
    // Only the low 16 bits of the setting are tested.
    const bool calories = (KTGetCalories() & 0xFFFF) != 0;
    if (with_kestil) AddKestilColumn(*table, *keys, stored);
    if (nutrients)
      for (int i = 0; i < nutrients->GetSize(); ++i)
        if (const auto* id = static_cast<const DWORD*>(nutrients->GetAt(i)))
          AddNutrientColumn(*table, *keys, stored, *id, calories);
    return 0;
  });
}
