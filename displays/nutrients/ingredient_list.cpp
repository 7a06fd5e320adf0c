// The ingredient view: list 1408 with the ingredients of the window's item, nested recipes marked, in
// matching units, kilograms or grams, and the same list as the print library's text.

#include <cstring>
#include <string>
#include <vector>

#include "common/lists/shop_list_item.h"
#include "frame/display_item.h"
#include "frame/item_lists.h"
#include "gui/dc.h"
#include "gui/system_metrics.h"
#include "nutrients/display_texts.h"
#include "nutrients/ingredient_list_box.h"
#include "nutrients/nut_dlg.h"
#include "nutrients/nut_dlg_controls.h"
#include "win/interaction.h"

namespace {

using display_texts::CutAtBlank;
using display_texts::Quantity;
using display_texts::Text;
using display_texts::TitleKeyText;

constexpr LONG kIngredientsForText = 5125300;  // "Zutaten für "
constexpr LONG kIngredientPerText = 5125301;   // "Zutat (pro "
constexpr LONG kNoIngredientsText = 5125302;   // "Keine Zutatenliste vorhanden"
// Frames the depth and the opening or closing of a recipe for the print library.
constexpr const char kMarkOpen[] = "[{\xA7$";
constexpr const char kMarkClose[] = "$\xA7]}";

bool IsSeparator(const ShopListItem& entry) { return entry.m_name.Left(1) == "@"; }

void BlankKey(CFK& key) {
  std::memset(key.m_text, ' ', CFK::kTextSize - 1);
  key.m_text[CFK::kTextSize - 1] = '\0';
  key.m_type = 0;
}

// The amount in the units chosen; false when the unit was cut off.
CString AmountText(double grams, LONG units, bool& unit_less) {
  unit_less = false;
  if (grams <= 0) return CString();
  if (units == 2 || units == 3) {
    unit_less = true;
    return CutAtBlank(Quantity(grams, "g", units == 2 ? kPrefixKilo : kPrefixNone, 1));
  }
  return Quantity(grams, "g", kPrefixAll, 0);
}

// The print form of a line: the amount's number and unit in columns of their own, key and name in one.
std::string PrintForm(std::string line, int depth) {
  if (const auto blank = line.rfind(' '); blank != std::string::npos) line[blank] = '\t';
  if (const auto tab = line.find('\t'); tab != std::string::npos) line[tab] = ' ';
  if (depth > 0) line.insert(0, static_cast<std::size_t>(3 * depth - 3), ' ');
  return line;
}

}  // namespace

void CKDNutDlg::FillIngredientList(double reference_amount) {
  CPointerArray* list = GetShownIngredientList();
  ingredient_list_.ResetContentKeep();
  ingredient_print_text_.Empty();

  const CKDNutItem* item = ShownItem();
  CString title;
  if (item && item->m_amount) title = TitleKeyText(item->m_amount->m_key) + " - " + item->m_amount->m_name;
  ingredient_print_text_ = Text(kIngredientsForText) + title + "\n\n" + Text(kIngredientPerText) +
                           GetModeName(amount_mode_, nullptr) + ")" + "\t" +
                           FormatAmountHeading(ShownReferenceAmount(), TRUE, amount_mode_, TRUE) + "\n";

  if (list && list->GetCount() > 0) {
    CDC* dc = ingredient_list_.m_hWnd ? ingredient_list_.GetDC() : nullptr;
    HGDIOBJ old_font = nullptr;
    if (dc) {
      if (const auto font = reinterpret_cast<HGDIOBJ>(ingredient_list_.SendMessage(WM_GETFONT)))
        old_font = dc->SelectObject(font);
    }
    const int bx = LOWORD(static_cast<DWORD>(GetDialogBaseUnits()));
    const int name_width = bx * (name_column_width_ - 8) * 2 / 8;
    std::vector<CFK> open_recipes;
    bool after_separator = false;
    for (int i = 0; i < list->GetCount(); ++i) {
      auto* entry = static_cast<ShopListItem*>(list->GetAt(i));
      if (!entry) continue;
      // A merged list has no nesting: every line at the first depth, its own depth kept aside.
      if (resolve_state_ == 2) {
        if (entry->m_index == -1) entry->m_index = entry->m_composite_level + entry->m_level;
        entry->m_level = 1;
        entry->m_composite_level = 1;
      }
      const bool separator = IsSeparator(*entry);
      const bool skipped = separator && (i == 0 || after_separator);
      after_separator = separator;

      bool unit_less = false;
      const CString amount = AmountText(reference_amount * entry->m_amount, units_choice_, unit_less);
      const CString key_text = separator ? CString("@") : entry->m_key.GetDisplayText();
      std::string line = (key_text + "\t   " + entry->m_name + "\t" + amount).str();

      int depth = entry->m_level;
      bool opened = false, closed = false;
      if (!separator && IsNestedRecipe(entry->m_key)) {
        ++depth;
        const CFK innermost = open_recipes.empty() ? CFK() : open_recipes.back();
        if (entry->m_key != innermost) {
          open_recipes.push_back(entry->m_key);
          opened = true;
        } else {
          open_recipes.pop_back();
          closed = true;
        }
      }
      if (unit_less) line += " @";
      line = PrintForm(line, depth);

      CString list_line;
      if (separator) {
        list_line = CString(" \t    \t") + amount;
        BlankKey(entry->m_key);
      } else {
        CString name = entry->m_name;
        ShortenTextWithEllipsis(dc, name_width, name);
        list_line = entry->m_key.GetDisplayText() + "\t" + name + "\t" + amount;
      }
      if (skipped) continue;

      const std::string mark =
          std::string(kMarkOpen) + std::to_string(depth - 1) + (opened ? "s" : "") + (closed ? "e" : "") + kMarkClose;
      ingredient_print_text_ += CString((line + mark + "\n").c_str());
      const int added = ingredient_list_.AddStringKeep(list_line.c_str());
      if (added >= 0) ingredient_list_.SetItemData(added, reinterpret_cast<DWORD_PTR>(entry));
    }
    if (dc) {
      if (old_font) dc->SelectObject(old_font);
      ingredient_list_.ReleaseDC(dc);
    }
  }
  if (ingredient_list_.GetCount() <= 0) {
    const int added = ingredient_list_.AddStringKeep(Text(kNoIngredientsText).c_str());
    if (added >= 0) ingredient_list_.SetItemData(added, 0);
  }

  // An index not yet resolved to an item (-1, or beyond the list) is left to the initialisation's choice.
  const int count = ItemCount();
  if (item_index_ >= 0 && item_index_ < count && comparison_list_.m_hWnd)
    comparison_list_.SetCurSel(count - item_index_ - 1);
  FormatAmountHeading(ShownReferenceAmount(), TRUE, amount_mode_, TRUE);
}

void CKDNutDlg::OnUnits(LONG choice) {
  units_choice_ = choice;
  FillIngredientList(ShownReferenceAmount());
}

void CKDNutDlg::OnResolve() {
  const LRESULT state = ::SendMessage(::GetDlgItem(m_hWnd, kResolveCheck), BM_GETCHECK, 0, 0);
  if (state != BST_UNCHECKED && state != BST_CHECKED && state != BST_INDETERMINATE) {
    win::ShowMessageBox(m_hWnd, "Soll nicht vorkommen", "", MB_OK);
    return;
  }
  resolve_state_ = state == BST_CHECKED ? 1 : state == BST_INDETERMINATE ? 2 : 0;
  FillIngredientList(ShownReferenceAmount());
}
