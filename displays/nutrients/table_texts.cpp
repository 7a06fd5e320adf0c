// The nutrient display's content as text tables: the nutrients of every item (last added first) and the
// ingredients of the window's item, with the header rows and the title line the copy options ask for, the
// zero rows removed when asked, written row by row or transposed.

#include <cstring>
#include <string>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "common/lists/shop_list_item.h"
#include "common/numbers/quantity.h"
#include "frame/display_item.h"
#include "frame/item_lists.h"
#include "nutrients/display_texts.h"
#include "nutrients/nut_dlg.h"
#include "tamsil/tamsil.h"

namespace display_texts {

// Keeps the number of a formatted quantity: "1,5 kg" gives "1,5". Text without a blank comes back
// whole.
CString CutAtBlank(const CString& text) {
  const std::string s = text.str();
  return CString(s.substr(0, s.find(' ')));
}

// The allowed prefixes limit the units Format may choose, so they are set before it runs. The
// result is copied into a CString while the local buffer still exists.
CString Quantity(double value, const char* unit, DWORD allowed, int drop_zeros) {
  CQuantity quantity(static_cast<char>(KTGetIniDecimalChar() & 0xFF), 3, drop_zeros);
  quantity.m_allowed = allowed;
  quantity.m_value = value;
  quantity.SetUnit(unit);
  char text[41] = {};
  return CString(quantity.Format(text, sizeof text));
}

// The key as the titles write it: clients and plans with their ident, a protocol or plan of a group as the
// client key it belongs to, marked [E] or [H].
CString TitleKeyText(const CFK& key) {
  switch (key.GetTypeChar()) {
    case 'C':
    case 'F':
      return key.GetDisplayTextWithIdent();
    case 'H':
    case 'E': {
      const bool plan = key.GetTypeChar() == 'H';
      CFK client;
      CString provider = key.GetProvider();
      provider.Trim();
      // A plan whose provider is empty or only blanks is written as a type 'b' key made from the
      // ident alone. The trimmed copy serves only this test; SetParts gets the provider as stored.
      if (plan && provider.IsEmpty())
        client.SetParts('b', nullptr, key.GetVersionedIdent().c_str(), nullptr);
      else
        client.SetParts(plan ? 'F' : 'C', key.GetProvider().c_str(), key.GetVersionedIdent().c_str(),
                        key.GetVersion().c_str());
      return CString(plan ? "[H]" : "[E]") + client.GetDisplayTextWithIdent();
    }
    default:
      return key.GetDisplayText();
  }
}

}  // namespace display_texts

namespace {

using display_texts::Text;
using display_texts::CutAtBlank;
using display_texts::Quantity;
using display_texts::TitleKeyText;
using Row = std::vector<CString>;

// These are the column ids matched against config.m_columns. The two tables number their columns
// separately: 97 is the export number for nutrients but kilograms for ingredients, and 98 is the
// unit in one and grams in the other.
constexpr LONG kNutCode = 1, kNutName = 2, kNutShortName = 3, kQuantity = 17, kExportQuantity = 97, kUnit = 98;
constexpr LONG kIngrCode = 1, kIngrName = 2, kIngrDepth = 4, kIngrMatching = 17, kIngrKg = 97, kIngrG = 98;
constexpr DWORD kEnergyCode = 19015;  // GJ
// This is 1 / 4.1868, so 1000 kJ become about 238.8 kcal.
constexpr double kKilojoulesToKilocalories = 0.23884589662749595;

// The first blank becomes a tab: number and unit in columns of their own for the print library.
CString PrintTab(CString cell, BOOL print_form) {
  if (!print_form) return cell;
  std::string text = cell.str();
  // "12,5 g" becomes "12,5\tg"; a cell without a blank stays a single column.
  if (const auto blank = text.find(' '); blank != std::string::npos) text[blank] = '\t';
  return CString(text);
}

CString ExportNumber(double value) {
  char text[64] = {};
  KTExportFormat(text, value);
  return CString(text);
}

// The name and unit lookups may give null, which becomes an empty text here.
CString Name(const char* name) { return CString(name ? name : ""); }

const CKDNutItem* Listed(const CPointerArray& items, int i) {
  const auto* item = static_cast<const CKDNutItem*>(items.GetAt(i));
  return item && item->m_amount ? item : nullptr;
}

// Without the horizontal option each row becomes a line. With it the table is transposed, so three
// rows of two cells give two lines of three cells. The separator stands between lines and not
// after the last.
CString Written(const std::vector<Row>& table, const char* separator, LONG horizontal) {
  CString text;
  if (!horizontal) {
    for (std::size_t r = 0; r < table.size(); ++r) {
      if (r > 0) text += separator;
      for (std::size_t c = 0; c < table[r].size(); ++c) text += (c > 0 ? "\t" : "") + table[r][c];
    }
    return text;
  }
  // The first row sets how many lines the transposed form has; cells beyond its length in other
  // rows are not written.
  const std::size_t lines = table.empty() ? 0 : table.front().size();
  for (std::size_t j = 0; j < lines; ++j) {
    if (j > 0) text += separator;
    for (std::size_t r = 0; r < table.size(); ++r) {
      if (r > 0) text += "\t";
      // A shorter row leaves an empty cell, but its tab is already written, so the following cells
      // stay in their columns.
      if (j < table[r].size()) text += table[r][j];
    }
  }
  return text;
}

}  // namespace

// The texts are read once, on the first call, and each later call returns the same vector. Their
// order is the order of the catalogue numbers.
const std::vector<CString>& NutrientCopyOptionNames() {
  static const std::vector<CString> names = [] {
    std::vector<CString> texts;
    for (LONG i = 0; i <= 5; ++i) texts.push_back(Text(5325050 + i));
    return texts;
  }();
  return names;
}

// The first two options share their texts with the first and fourth nutrient options.
const std::vector<CString>& IngredientCopyOptionNames() {
  static const std::vector<CString> names = {Text(5325050), Text(5325053), "Leerzeile vor geschachteltem Rezept"};
  return names;
}

// Gives an empty text when the item or its row is missing. The unit becomes "kcal" only for the
// energy nutrient with calories switched on, the same condition under which the export column
// converts its number.
CString CKDNutDlg::GetUnitText(int item_index, int row_index) const {
  const CKDNutItem* item = ItemAt(item_index);
  const CKDNutRow* row = item ? item->Row(row_index) : nullptr;
  if (!row) return CString();
  const auto id = static_cast<DWORD>(row->m_nutrient_id);
  if (id == kEnergyCode && KTGetCalories()) return "kcal";
  return Name(KNutUnitLong(id));
}

// Replaces the text and returns the number of nutrient rows, not counting header rows. Amounts
// follow amount_mode_, so they match the list as last filled.
int CKDNutDlg::BuildNutrientTable(const CKDCopyConfig& config, CString& text, const char* separator, BOOL print_form) {
  const CPointerArray& items = CurrentItems();
  const int count = items.GetCount();
  std::vector<Row> table;
  // Header and value rows both take their item cells from here, last added first and without the
  // entries Listed rejects, which keeps header and values in the same columns.
  const auto per_item = [&](Row& row, auto cell) {
    for (int i = count - 1; i >= 0; --i)
      if (const CKDNutItem* item = Listed(items, i)) row.push_back(cell(i, *item));
  };

  // Header rows: food name, key, heading, portion.
  const LONG header_options[] = {config.m_food_name_row, config.m_key_row, config.m_heading_row, config.m_portion_row};
  // The kind is the index into header_options and into each cells array below, so the order food
  // name, key, heading, portion has to be the same in all of them.
  for (int kind = 0; kind < 4; ++kind) {
    if (!header_options[kind]) continue;
    Row row;
    for (const CKDCopyColumn& column : config.m_columns) {
      switch (column.m_id) {
        case kNutCode: {
          const CString cells[] = {" ", " ", Text(5125201), Text(5125202)};
          row.push_back(cells[kind]);
          break;
        }
        case kNutName: {
          const CString cells[] = {Text(5125203), Text(5125204), Text(5425000) + Text(5125205), Text(5125206)};
          row.push_back(cells[kind]);
          break;
        }
        case kNutShortName: {
          const CString heading = print_form ? CString(" ") : Text(5425000) + Text(5125207);
          const CString cells[] = {" ", " ", heading, Text(5125208)};
          row.push_back(cells[kind]);
          break;
        }
        case kQuantity:
        case kExportQuantity:
          per_item(row, [&](int i, const CKDNutItem& item) -> CString {
            const CKDNutAmount& amount = *item.m_amount;
            switch (kind) {
              case 0:
                return amount.m_name;
              case 1:
                // The extra tab and blank make the key as wide as the number and unit columns
                // beneath it in print form.
                return print_form ? amount.m_key.GetDisplayText() + "\t " : amount.m_key.GetDisplayText();
              case 2: {
                // This method is const, so the heading is formatted through a non-const reference
                // to the same dialog.
                CKDNutDlg& self = const_cast<CKDNutDlg&>(*this);
                return PrintTab(
                    Text(5425001) + self.FormatAmountHeading(GetItemReferenceAmount(i), FALSE, amount_mode_, FALSE),
                    print_form);
              }
              default:
                if (column.m_id == kQuantity)
                  return PrintTab(Quantity(amount.m_amount, "g", kPrefixAll, 0), print_form);
                return print_form ? ExportNumber(amount.m_amount) + "\tg" : ExportNumber(amount.m_amount);
            }
          });
          break;
        case kUnit: {
          const CString cells[] = {" ", " ", Text(5125209), "[ g ]"};
          row.push_back(cells[kind]);
          break;
        }
        // An unknown column id adds no cell here or in the value rows, so the two still line up.
        default:
          break;
      }
    }
    table.push_back(row);
  }

  // One row per nutrient of item 0.
  int rows_written = 0;
  // Item 0 supplies the nutrients, and the other items are read at the same row index.
  const CKDNutItem* first = ItemAt(0);
  const bool calories = KTGetCalories() != 0;
  for (int r = 0; first && r < first->RowCount(); ++r) {
    const CKDNutRow* nutrient = first->Row(r);
    const auto id = static_cast<DWORD>(nutrient->m_nutrient_id);
    Row row;
    // Only the two quantity columns set this, so one item with a value is enough to keep the row.
    // A table with neither column has no counted rows.
    bool counted = false;
    // An item without this row counts as 0 and still gets its cell.
    const auto value_of = [&](const CKDNutItem& item) -> double {
      const CKDNutRow* row_of_item = item.Row(r);
      return row_of_item ? row_of_item->GetValue(amount_mode_, Divisor(item, amount_mode_)) : 0.0;
    };
    for (const CKDCopyColumn& column : config.m_columns) {
      switch (column.m_id) {
        case kNutCode:
          row.push_back(nutrient->Code());
          break;
        case kNutName:
          row.push_back(Name(KNutNameLong(id)));
          break;
        case kNutShortName:
          row.push_back(Name(KNutShortNameLong(id)));
          break;
        case kQuantity:
          per_item(row, [&](int, const CKDNutItem& item) {
            double value = value_of(item);
            if (value != 0) counted = true;
            // The buffer is one longer than the copied length and starts zeroed, so the unit stays
            // terminated even when strncpy fills every place.
            char unit[CQuantity::kUnitLength + 1] = {};
            std::strncpy(unit, Name(KNutUnitLong(id)).c_str(), CQuantity::kUnitLength);
            // The call works on the unit buffer and returns the factor for the value, so it must
            // come before Quantity reads both.
            if (calories) value *= ConvertJouleUnitToCal(unit, sizeof unit);
            return PrintTab(Quantity(value, unit, kPrefixAll, 0), print_form);
          });
          break;
        case kExportQuantity:
          per_item(row, [&](int i, const CKDNutItem& item) {
            double value = value_of(item);
            if (value != 0) counted = true;
            if (id == kEnergyCode && calories) value *= kKilojoulesToKilocalories;
            if (!print_form) return ExportNumber(value);
            char number[50] = {};
            KTExportFormatDec(number, 1, value);
            // The unit follows the number in a column of its own; without print form the cell
            // holds the bare number.
            return CString(number) + "\t" + GetUnitText(i, r);
          });
          break;
        case kUnit:
          row.push_back("[ " + GetUnitText(-1, r) + " ]");
          break;
        default:
          break;
      }
    }
    // The test comes after the columns because they find out whether any item has a value.
    if (config.m_remove_zeros && !counted) continue;
    table.push_back(row);
    ++rows_written;
  }

  text.Empty();
  if (config.m_title) {
    text = first && first->IsGroupItem() ? GetClientTitle(0, amount_mode_) : BuildTitle(print_form);
    // Two separators leave an empty line between title and table.
    text += CString(separator) + separator;
  }
  text += Written(table, separator, config.m_horizontal);
  return rows_written;
}

// Works like the nutrient table, with one row per entry of the shown ingredient list. The return
// value leaves out the heading row.
int CKDNutDlg::BuildIngredientTable(const CKDCopyConfig& config, CString& text, const char* separator,
                                    BOOL print_form) {
  std::vector<Row> table;
  const double reference = GetReferenceAmount();
  if (config.m_heading_row) {
    Row row;
    const CString amount = Text(5425001) + Quantity(reference, "g", kPrefixAll, 1);
    for (const CKDCopyColumn& column : config.m_columns) {
      switch (column.m_id) {
        case kIngrCode:
          row.push_back("BLS");
          break;
        case kIngrName:
          row.push_back("Zutat");
          break;
        case kIngrDepth:
          row.push_back("Tiefe");
          break;
        case kIngrMatching:
          row.push_back(PrintTab(amount, print_form));
          break;
        case kIngrKg:
          row.push_back(PrintTab(amount + " [ kg ]", print_form));
          break;
        case kIngrG:
          row.push_back(PrintTab(amount + " [ g ]", print_form));
          break;
        default:
          break;
      }
    }
    table.push_back(row);
  }

  int rows_written = 0;
  // Without a list the result is 0, while title and heading row are still written if asked for.
  if (const CPointerArray* list = GetShownIngredientList()) {
    for (int e = 0; e < list->GetCount(); ++e) {
      const auto* entry = static_cast<const ShopListItem*>(list->GetAt(e));
      if (!entry) continue;
      const CString key_text = entry->m_key.GetDisplayText();
      // Entries without a key text are the blank lines before nested recipes and stay only when
      // that option is set.
      if (!config.m_blank_before_nested && key_text.IsEmpty()) continue;
      // A name starting with "@" is a marker and not an ingredient, so its name and depth cells
      // stay empty.
      const bool marker = entry->m_name.Left(1) == "@";
      // The entry's amount is a share of the reference amount: 0.2 of 250 g gives 50 g.
      const double grams = reference * entry->m_amount;
      Row row;
      for (const CKDCopyColumn& column : config.m_columns) {
        switch (column.m_id) {
          case kIngrCode:
            row.push_back(key_text);
            break;
          case kIngrName:
            row.push_back(marker ? CString() : entry->m_name);
            break;
          case kIngrDepth:
            // The lines carry the recipe and composite depths summed, merged lists (state 2) their resolved depth.
            row.push_back(marker ? CString() : CString(std::to_string(entry->m_level)));
            break;
          case kIngrMatching:
            row.push_back(grams > 0 ? PrintTab(Quantity(grams, "g", kPrefixAll, 0), print_form) : CString(" "));
            break;
          case kIngrKg:
            // Only the kilo prefix is allowed, so the number always means kilograms, and the unit
            // can be cut because the heading names it. The gram column does the same without a
            // prefix.
            row.push_back(grams > 0 ? CutAtBlank(Quantity(grams, "g", kPrefixKilo, 1)) : CString());
            break;
          case kIngrG:
            row.push_back(grams > 0 ? CutAtBlank(Quantity(grams, "g", kPrefixNone, 1)) : CString());
            break;
          default:
            break;
        }
      }
      table.push_back(row);
      // Blank lines kept by the option are counted too.
      ++rows_written;
    }
  }

  text.Empty();
  if (config.m_title) {
    // With no item, or one without an amount, the title is empty but the two separators are still
    // written.
    const CKDNutItem* item = ShownItem();
    if (item && item->m_amount)
      text = Text(5125300) + TitleKeyText(item->m_amount->m_key) + " - " + item->m_amount->m_name;
    text += CString(separator) + separator;
  }
  text += Written(table, separator, config.m_horizontal);
  return rows_written;
}
