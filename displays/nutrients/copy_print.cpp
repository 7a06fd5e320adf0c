// The nutrient display's copy and print buttons: a configured table of the nutrients or the ingredients
// to the clipboard, and the nutrients, the comparison or the ingredient list to the print library.

#include <cstring>
#include <span>
#include <string>

#include "frame/display_item.h"
#include "frame/item_lists.h"
#include "gui/system_metrics.h"
#include "gui_display/clipboard.h"
#include "gui_display/cursor.h"
#include "morvax/morvax.h"
#include "nutrients/nut_dlg.h"
#include "nutrients/nut_dlg_controls.h"
#include "print/print_library.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// Shown by both the copy and the print button in the views that NotYetView names.
constexpr const char kNotYet[] = "Noch nicht implementiert.";
constexpr const char kNoMemoryTitle[] = "Kein Speicher mehr vorhanden.";
constexpr LONG kHintTitleText = 9100000;  // "Hinweis"
constexpr const char kLandscapeHint[] =
    "Ab 3 Lebensmittel sollten die Inhaltsstoffe quer ausgedruckt werden.\n\nMehr wie 5 Lebensmittel k\xF6nnen auf "
    "diese Art nicht gedruckt werden. Verwenden hierf\xFCr die Funktion \"Kopieren\" und f\xFCgen den Text \xFC"
    "ber die Funktion \"Einf\xFCgen\" in eine Textverarbeitung oder Tabellenkalkulation des Desktops "
    "ein.";

// One column offered in the copy dialog. ConfigureCopy takes the text of the caption id when it is
// not 0 and the literal otherwise, so an entry with caption 0 needs its literal. The array order
// gives the column positions, counted from 1.
struct CopyColumn {
  const char* key;
  LONG caption;      // text id, or 0 for the literal
  const char* text;  // the literal caption
  LONG id;
  LONG on;
};
constexpr CopyColumn kNutrientColumns[] = {
    {"NUTCODE", 8300001, nullptr, 1, 0}, {"NUTNAME", 8300002, nullptr, 2, 1}, {"NUTSHNA", 8300003, nullptr, 3, 0},
    {"QTY_A", 8300017, nullptr, 17, 1},  {"QTY_A2", 8300097, nullptr, 97, 0}, {"QTY_A3", 5325056, nullptr, 98, 0},
};
constexpr CopyColumn kIngredientColumns[] = {
    {"INGRDEEP", 0, "Schachteltiefe", 4, 0},    {"INGRCODE", 0, "BLS Schl\xFCssel", 1, 0},
    {"INGRNAME", 0, "Name Zutat", 2, 1},        {"INGR_QTY_A", 0, "Passende Einheiten", 17, 1},
    {"INGR_QTY_KG", 0, "Ausgabe in kg", 97, 0}, {"INGR_QTY_G", 0, "Ausgabe in g", 98, 0},
};

// OnCopy and OnPrint ask this before anything else, so for these three views neither the clipboard
// nor the print library is reached.
bool NotYetView(int view) { return view == 2 || view == 3 || view == 4; }

// The text as the clipboard's CF_TEXT; a box when there is no memory for it.
void ToClipboard(HWND window, const CString& text, const char* what) {
  // The extra byte holds the terminating zero that CF_TEXT requires: "abc" takes 4 bytes. The
  // block is movable because SetClipboardData demands it.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.GetLength() + 1);
  if (!block) {
    win::ShowMessageBox(window, what, kNoMemoryTitle, MB_OK);
    return;
  }
  std::memcpy(GlobalLock(block), text.c_str(), static_cast<std::size_t>(text.GetLength()) + 1);
  GlobalUnlock(block);
  // The block still belongs to this function here, so leaving without handing it over means
  // freeing it.
  if (!OpenClipboard(window)) {
    GlobalFree(block);
    return;
  }
  // Emptying comes after opening and before setting: it drops the old contents and makes the
  // window the clipboard's owner.
  EmptyClipboard();
  // Once this succeeds the system owns the block, and it must be neither freed nor written here;
  // only a refused block is still ours.
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
}

}  // namespace

// The six level records of the ingredient list: level, 1, 1, then background, text, highlight,
// highlight text and grey.
std::array<LONG, 48> IngredientLevelRecords() {
  // Level 0 takes the system's window colours, so its lines look like ordinary list text; levels 1
  // to 5 have fixed colours. A COLORREF is laid out as 0xBBGGRR: 0x00FFFF is yellow and 0xFF8080 a
  // light blue. Six records of eight values fill the 48 entries, the same stride SetLevelStyles
  // reads.
  const COLORREF window = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT);
  return {0,
          1,
          1,
          static_cast<LONG>(window),
          static_cast<LONG>(text),
          0xFFFF80,
          0x808080,
          0x808080,
          1,
          1,
          1,
          0xFF8080,
          0x00FFFF,
          0xE16262,
          0x00FFFF,
          0x808080,
          2,
          1,
          1,
          0x80C080,
          0x00FFFF,
          0x62A262,
          0x00FFFF,
          0x808080,
          3,
          1,
          1,
          0x8080FF,
          0x00FFFF,
          0x6262E1,
          0x00FFFF,
          0x808080,
          4,
          1,
          1,
          0xFFFF80,
          0x00FFFF,
          0xE1E162,
          0x00FFFF,
          0x808080,
          5,
          1,
          1,
          0xFF80FF,
          0x00FFFF,
          0xE162E1,
          0x00FFFF,
          0x808080};
}

void CKDNutDlg::OnCopy() {
  if (NotYetView(view_kind_)) {
    win::ShowMessageBox(m_hWnd, kNotYet, "", MB_OK);
    return;
  }
  if (view_kind_ == kIngredientView)
    CopyIngredients();
  else
    CopyNutrients();
}

// Runs the copy dialog and stores the table built from it in ingredient_copy_text_ or copy_text_.
// The result is the builder's row count, or 0 when the dialog ends otherwise than with 6 or no
// column is on; the stored text then stays as it was.
int CKDNutDlg::ConfigureCopy(bool ingredients) {
  EnableWindow(FALSE);
  int rows = 0;
  if (ingredients)
    SavenoConfigCopyBegin(10154, 20011, 10155);
  else
    SavenoConfigCopyBegin(10024, 20007, 10028);
  // Counts through the chosen table, so the first entry gets position 1 and the sixth gets 6.
  LONG position = 1;
  for (const CopyColumn& c :
       ingredients ? std::span<const CopyColumn>(kIngredientColumns) : std::span<const CopyColumn>(kNutrientColumns))
    SavenoConfigCopyAddColumn(c.key, c.caption ? T(c.caption) : c.text, position++, c.id, 0, c.on);
  for (const CString& name : ingredients ? IngredientCopyOptionNames() : NutrientCopyOptionNames())
    SavenoConfigCopyAddOptionName(name.c_str());
  if (SavenoConfigCopyDoModal(0, 1, m_hWnd, ingredients ? 5109113 : 0) == 6 &&
      SavenoConfigCopyGetNumberOfColumnsOn() > 0) {
    // The choices are read while the dialog library's configuration is still open, before
    // SavenoConfigCopyEnd below.
    CKDCopyConfig config;
    ReadCopyConfig(config, ingredients ? 1 : 0);
    CString text;
    rows = ingredients ? BuildIngredientTable(config, text, "\r\n", 0) : BuildNutrientTable(config, text, "\r\n", 0);
    // An empty table does not overwrite the stored text. For nutrients that text is also what
    // OnPrint sends when the display holds a single item.
    if (!text.IsEmpty()) (ingredients ? ingredient_copy_text_ : copy_text_) = text;
  }
  // Reached whether or not a table was built, so each Begin gets its End and the window is enabled
  // again.
  SavenoConfigCopyEnd();
  EnableWindow(TRUE);
  return rows;
}

void CKDNutDlg::CopyNutrients() {
  ConfigureCopy(false);
  ToClipboard(m_hWnd, copy_text_, "Inhaltsstoffe kopieren.");
}

void CKDNutDlg::CopyIngredients() {
  ConfigureCopy(true);
  ToClipboard(m_hWnd, ingredient_copy_text_, "Zutatenliste Kopieren.");
}

// Kind 0 reads the nutrient options, any other kind the ingredient options. Starting from a fresh
// config leaves the fields of the other kind at their defaults.
void CKDNutDlg::ReadCopyConfig(CKDCopyConfig& config, int kind) const {
  config = CKDCopyConfig{};
  config.m_horizontal = SavenoConfigCopyGetNutrientsHorizontal();
  for (LONG i = 0; i < SavenoConfigCopyGetNumberOfColumnsOn(); ++i)
    config.m_columns.push_back(CKDCopyColumn{SavenoConfigCopyGetColumnOnID(i), SavenoConfigCopyGetColumnOnUser(i)});
  // Options are known by number only, in the order ConfigureCopy added their names. The same
  // number differs by kind: option 2 is the key row for nutrients but the blank before nested
  // entries for ingredients. Reordering a name list means changing these numbers too.
  if (kind == 0) {
    config.m_title = SavenoConfigCopyGetOption(0);
    config.m_food_name_row = SavenoConfigCopyGetOption(1);
    config.m_key_row = SavenoConfigCopyGetOption(2);
    config.m_heading_row = SavenoConfigCopyGetOption(3);
    config.m_portion_row = SavenoConfigCopyGetOption(4);
    config.m_remove_zeros = SavenoConfigCopyGetOption(5);
  } else {
    config.m_title = SavenoConfigCopyGetOption(0);
    config.m_heading_row = SavenoConfigCopyGetOption(1);
    config.m_blank_before_nested = SavenoConfigCopyGetOption(2);
  }
}

// The fixed choice for the printed comparison, which opens no dialog. The column numbers 3, 2 and
// 97 are the ids of NUTSHNA, NUTNAME and QTY_A2 in kNutrientColumns; the title row is left at its
// default because BuildComparisonPrintText writes its own heading.
void CKDNutDlg::SetPrintConfig(CKDCopyConfig& config) const {
  config = CKDCopyConfig{};
  config.m_columns = {{3, 0}, {2, 0}, {97, 0}};
  config.m_key_row = 1;
  config.m_heading_row = 1;
  config.m_portion_row = 1;
  config.m_remove_zeros = 1;
}

CString CKDNutDlg::BuildComparisonPrintText() const {
  CKDCopyConfig config;
  SetPrintConfig(config);
  CString table;
  // const: the builder reads the items only.
  const int rows = const_cast<CKDNutDlg*>(this)->BuildNutrientTable(config, table, "\n", 1);
  CString names;
  int items = 0;
  // Names run from the highest index down to 0. With three items that have amounts, the line reads
  // item 2, item 1, item 0, and the comma is left out after index 0.
  for (int i = ItemCount() - 1; i >= 0; --i) {
    const CKDNutItem* item = ItemAt(i);
    // Items without an amount have no key to show and are not counted, so the number in the
    // sentence below can be smaller than ItemCount().
    if (!item || !item->m_amount) continue;
    ++items;
    names += item->m_amount->m_key.GetDisplayText();
    if (i > 0) names += ", ";
  }
  const CKDNutItem* first = ItemAt(0);
  // The first item decides for the whole comparison: a group gets the client title in place of the
  // counting sentence, and no BuildTitle line.
  const bool group = first && first->IsGroupItem();
  CString text = names + "\n" + "Inhaltsstoffe vergleichen" + "\n ";
  if (group) {
    text += GetClientTitle(0, amount_mode_);
  } else {
    // Only the nutrient word changes with the number: 1 row gives "Inhaltsstoff.", while 0 or 12
    // rows give "Inhaltsstoffen.".
    text += CString(std::to_string(items)) + " Lebensmittel mit zusammen " + CString(std::to_string(rows)) +
            (rows == 1 ? " Inhaltsstoff." : " Inhaltsstoffen.");
  }
  text += "\n";
  if (!group) text += BuildTitle(1);
  return text + table;
}

// Three paths lead to the print library: the ingredient text prepared by FillIngredientList, the
// stored nutrient text for a single item, and otherwise a comparison built on the spot.
void CKDNutDlg::OnPrint() {
  if (NotYetView(view_kind_)) {
    win::ShowMessageBox(m_hWnd, kNotYet, "", MB_OK);
    return;
  }
  const CKDNutItem* item = ItemAt(item_index_);
  // Without an item or an amount the key text is empty, and the printout starts with an empty
  // line.
  const CString key_text = item && item->m_amount ? item->m_amount->m_key.GetDisplayText() : CString();
  if (view_kind_ == kIngredientView) {
    // A named local keeps the array behind the pointer alive until the print call below has
    // returned. The colours are set before the text is handed over.
    const std::array<LONG, 48> records = IngredientLevelRecords();
    KPrintSetTListColorRules(6, records.data());
    KPrintNutrienListString((key_text + "\n" + ingredient_print_text_).c_str(), m_hWnd);
    return;
  }
  if (ItemCount() == 1) {
    KPrintNutrienListString((key_text + "\n" + copy_text_).c_str(), m_hWnd);
    return;
  }
  CString text;
  {
    // The wait cursor covers only the building of the table; the previous one is back before a
    // message box can appear.
    const HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    text = BuildComparisonPrintText();
    SetCursor(previous);
  }
  if (ItemCount() > 3) win::ShowMessageBox(m_hWnd, kLandscapeHint, T(kHintTitleText), MB_OK | MB_ICONWARNING);
  KPrintMultiNutrientDisplay(text.c_str(), m_hWnd);
}
