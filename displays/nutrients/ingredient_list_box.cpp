/*
 * Sorts ingredient lines into classes 0 to 6 and gives the base list box a colour table and an
 * indent table, each with a callback that picks the record for a line. The callbacks rely on the
 * item data being a ShopListItem pointer or null. WindowProc sees messages before the base class:
 * keys taken by OnKey stop there, while mouse moves run ToolHitTest and then go on. The hover test
 * depends on ShortenTextWithEllipsis, because a dot at the end of the name is its sign that text
 * was cut.
 */
#include "nutrients/ingredient_list_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/lists/shop_list_item.h"
#include "frame/library.h"
#include "gui/dc.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "win/interaction.h"
#include "window/messages.h"

namespace {

// Length of both tables, so class 6 from LevelOrDeeper is the last valid index.
constexpr int kClasses = 7;  // levels 0 to 5 and one class for anything deeper
constexpr UINT kDisplayMessage = 0x400;
constexpr WPARAM kTipNotice = 10200;
// The keys the list leaves to nobody: the number pad's plus and minus, F6 to F8.
constexpr UINT kPadPlus = 107, kPadMinus = 109, kF6 = 117, kF7 = 118, kF8 = 119;

// Levels below the lowest also land in 6: with lowest 1, level 5 stays 5, while 0 and 6 both give
// 6. A nested recipe therefore never shares class 0 with plain ingredients.
int LevelOrDeeper(LONG level, LONG lowest) { return level >= lowest && level <= 5 ? static_cast<int>(level) : 6; }

// FillIngredientList stores the entry as item data, and 0 for the line saying there is no list;
// that null becomes class -1.
const ShopListItem* Entry(DWORD_PTR data) { return reinterpret_cast<const ShopListItem*>(data); }

int ColourClass(LONG, ListColourRecord*, DWORD_PTR data, int, int* mark) {
  return IngredientRecipeClass(Entry(data), mark);
}
int IndentClass(LONG, ListIndentRecord*, DWORD_PTR data, int, int* mark) {
  return IngredientLevelClass(Entry(data), mark);
}

}  // namespace

bool IsNestedRecipe(const CFK& key) {
  const char art = key.GetArtChar();
  return key.GetTypeChar() == 'R' || (key.GetTypeChar() == 'B' && (art == 'X' || art == 'Y'));
}

int IngredientLevelClass(const ShopListItem* entry, int* mark) {
  if (!entry) return -1;
  if (mark) *mark = entry->SubKeyCount() > 0 ? 1 : 0;
  return LevelOrDeeper(entry->m_level, 0);
}

int IngredientRecipeClass(const ShopListItem* entry, int* mark) {
  if (!entry) return -1;
  if (!IsNestedRecipe(entry->m_key)) {
    if (mark) *mark = 0;
    return 0;
  }
  const char art = entry->m_key.GetArtChar();
  if (mark) *mark = art == 'X' || art == 'Y' ? 1 : 0;
  return LevelOrDeeper(entry->m_level, 1);
}

void CKDIngredientListBox::SetLevelStyles(int count, const LONG* records) {
  auto* table = new ListColourRecord[kClasses];
  // Every class gets its default first, so null records or a count of 0 still leave a complete
  // table.
  for (int i = 0; i < kClasses; ++i)
    table[i] = {static_cast<DWORD>(i),
                1,
                1,
                GetSysColor(COLOR_WINDOW),
                GetSysColor(COLOR_WINDOWTEXT),
                GetSysColor(COLOR_HIGHLIGHT),
                GetSysColor(COLOR_HIGHLIGHTTEXT),
                0x808080};
  for (int r = 0; records && r < count; ++r) {
    const LONG* record = records + 8 * r;
    // The record's own level picks the slot, not its place in the array, and a later record for
    // the same level wins. Levels outside 0 to 6 are skipped, as they would write past the table.
    if (record[0] < 0 || record[0] >= kClasses) continue;
    table[record[0]] = {static_cast<DWORD>(record[0]),
                        record[1],
                        record[2],
                        static_cast<COLORREF>(record[3]),
                        static_cast<COLORREF>(record[4]),
                        static_cast<COLORREF>(record[5]),
                        static_cast<COLORREF>(record[6]),
                        static_cast<COLORREF>(record[7])};
  }
  SetColourTable(table);
  SetColourCallback(ColourClass, 0);
}

void CKDIngredientListBox::SetIndentRecords(int count, const LONG* records) {
  auto* table = new ListIndentRecord[kClasses];
  // Eight units per level on both sides: class 3 gets 24 and 24.
  for (int i = 0; i < kClasses; ++i) table[i] = {static_cast<DWORD>(i), 8 * i, 8 * i};
  for (int r = 0; records && r < count; ++r) {
    const LONG* record = records + 3 * r;
    if (record[0] < 0 || record[0] >= kClasses) continue;
    table[record[0]] = {static_cast<DWORD>(record[0]), record[1], record[2]};
  }
  SetIndentTable(table);
  SetIndentCallback(IndentClass, 0);
}

int CKDIngredientListBox::ToolHitTest(CPoint point) {
  if (GetCount() <= 0) return 0;
  BOOL outside = FALSE;
  const int line = static_cast<int>(LOWORD(ItemFromPoint(point, outside)));
  LibraryStatics& statics = Statics();
  LPARAM notice = 0;
  if (outside) {
    statics.tip_text.Empty();
    statics.tip_key.Empty();
  } else {
    // Lines are stored as key, tab, name, tab, amount. "K1\tApfelku...\t60 g" gives the key "K1"
    // and the tip "K1 Apfelku...", the amount being cut at the second tab.
    const std::string text = StoredText(line).str();
    const std::size_t first = text.find('\t');
    statics.tip_key = text.substr(0, first).c_str();
    std::string tip = text;
    if (first != std::string::npos) {
      tip[first] = ' ';
      tip = tip.substr(0, tip.find('\t', first + 1));
    }
    // A line whose name does not end in a dot is shown whole, so key and tip are cleared and the
    // notice stays 0.
    if (tip.empty() || tip.back() != '.') tip.clear();
    statics.tip_text = tip.c_str();
    if (tip.empty())
      statics.tip_key.Empty();
    else
      notice = 1;
  }
  // Posted, so the owner handles it later; the key and text must already be in the statics by
  // then.
  if (owner_ && owner_->m_hWnd) owner_->PostMessage(kDisplayMessage, kTipNotice, notice);
  return 1;
}

bool CKDIngredientListBox::OnKey(UINT key) {
  const HWND parent = GetParentHandle();
  if (key == VK_CONTROL || !parent) return false;
  switch (key) {
    case VK_RETURN:
    case VK_ESCAPE:
      ::PostMessage(parent, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return true;
    // Taken without any action, which keeps the base list from seeing them.
    case kPadPlus:
    case kPadMinus:
    case VK_F2:
    case VK_F3:
    case kF6:
    case kF7:
    case kF8:
      return true;
    // Only beeps; the key still goes on to the base class.
    case VK_F1:
      MessageBeep(0);
      return false;
    default:
      return false;
  }
}

LRESULT CKDIngredientListBox::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && OnKey(static_cast<UINT>(wparam))) return 0;
  if (message == WM_MOUSEMOVE) ToolHitTest(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
  return CStringListBox::WindowProc(message, wparam, lparam);
}

// Without a device context nothing can be measured and the text stays whole. Otherwise the cut is
// estimated from the average character width, then settled one character at a time.
void ShortenTextWithEllipsis(CDC* dc, int width, CString& text) {
  if (!dc) return;
  const std::string whole = text.str();
  const int length = static_cast<int>(whole.size());
  const auto extent = [&](int n) { return static_cast<int>(dc->GetTextExtent(whole.c_str(), n).cx); };
  int x = extent(length);
  if (x <= width) return;
  // The room left for text once three dots are set aside.
  const int target = width - static_cast<int>(dc->GetTextExtent("...", 3).cx);
  const int close_enough = static_cast<int>(dc->GetTextExtent("AAA", 3).cx);
  int n = length;
  for (int round = 0; round < 9 && std::abs(x - target) > close_enough && x > 0; ++round) {
    // With a target of 88 pixels and 40 characters measuring 200, the next try is 88 * 40 / 200,
    // cut to 17. At most nine rounds run, ending early within the width of "AAA".
    n = std::clamp(static_cast<int>(static_cast<double>(target) * n / x), 1, length);
    x = extent(n);
  }
  while (n > 0 && x > target) x = extent(--n);
  while (n < length && x < target) x = extent(++n);
  // The growing loop can stop one character too wide; this takes it back.
  if (x > target && n > 0) --n;
  // No more dots than characters removed: cutting 20 to 18 adds two.
  const int dots = std::min(3, length - n);
  text = CString(
      (whole.substr(0, static_cast<std::size_t>(n)) + std::string(static_cast<std::size_t>(dots), '.')).c_str());
}
