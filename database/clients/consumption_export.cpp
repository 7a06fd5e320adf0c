// The consumption of every client as one table for a spreadsheet ("clients.txt" in the export folder), and
// the same table for one session as a text. Key cells are written as formulas (="...") so that a
// spreadsheet keeps their leading blanks and zeros.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "brunok/exports.h"
#include "common/files/out_file.h"
#include "common/numbers/quantity.h"
#include "core/module_tag.h"
#include "protocols/consumption_table.h"
#include "records/protocol_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kWriteFailed = 2303;
constexpr LONG kOrderIndexText = 10600002;

std::string Cell(const CString& text) { return "=\"" + text.str() + "\""; }

std::string AmountText(double grams) {
  char text[32] = {};
  return FormatQuantity(text, grams, static_cast<char>(KTGetIniDecimalChar() & 0xFF), 3, 0);
}

// Older tables name the client by its number alone.
CString ClientKeyText(const CVerzehrRec& row) {
  // The text made here both identifies a client in the table and fills its first cell, so rows of
  // one client and session must give the same text. An empty session is therefore written as four
  // blanks.
  CFK key;
  if (row.GetLayoutMode() == 2) {
    const CString session = row.OwnerSession.IsEmpty() ? CString("    ") : row.OwnerSession;
    key.SetPartsChecked(row.OwnerType.c_str(), row.OwnerProvider.c_str(), row.OwnerNumber.c_str(), session.c_str());
  } else {
    key.SetFromText(row.OwnerNumber.c_str(), 'b');
  }
  return key.GetKeyText();
}

// The two lists fix the order of columns and lines, while amounts holds only the pairs that occur.
// WriteTable looks up each combination by the same two key texts that ReadAll stores.
struct ConsumptionTable {
  std::vector<CFK> foods;
  std::vector<CString> clients;
  // (food key text, client key text) to the amount of the record read last.
  std::map<std::pair<std::string, std::string>, double> amounts;
};

bool ReadAll(ConsumptionTable& table) {
  CVerzehrRec rows;
  if (!rows.IsOpen() || !rows.SwitchIndex("AGI_Index", nullptr)) return false;
  for (BOOL more = rows.First(); more; more = rows.Next()) {
    const CFK food = FoodKeyOf(rows);
    // The lists are searched from the start for each record because they are sorted only after the
    // loop. This keeps every food and client in them once.
    if (std::find(table.foods.begin(), table.foods.end(), food) == table.foods.end()) table.foods.push_back(food);
    const CString client = ClientKeyText(rows);
    // A second record for the same food and client replaces the first amount and is not added to
    // it.
    table.amounts[{food.GetKeyText().str(), client.str()}] = rows.Amount;
    if (std::find(table.clients.begin(), table.clients.end(), client) == table.clients.end())
      table.clients.push_back(client);
  }
  std::sort(table.foods.begin(), table.foods.end());
  std::sort(table.clients.begin(), table.clients.end(),
            [](const CString& a, const CString& b) { return a.str() < b.str(); });
  return true;
}

// Each line has one cell for the client and one per food: 2 clients and 3 foods give three lines
// of four cells, header included. A pair without a record is written as 0, so the columns stay
// aligned.
void WriteTable(COutFile& out, const ConsumptionTable& table) {
  std::string header = "Klientnummer";
  for (const CFK& food : table.foods) header += "\t" + Cell(food.GetKeyText());
  out.WriteText(header.c_str());
  out << NewLine;
  for (const CString& client : table.clients) {
    std::string line = Cell(client);
    for (const CFK& food : table.foods) {
      const auto found = table.amounts.find({food.GetKeyText().str(), client.str()});
      line += "\t" + (found == table.amounts.end() ? std::string("0") : AmountText(found->second));
    }
    out.WriteText(line.c_str());
    out << NewLine;
  }
}

// Builds two lines, food keys above amounts, with one column per record. Unlike the full table it
// neither sorts nor merges, so a food recorded twice gets two columns in the order of the index.
// If the table, index or range fails, the text is empty; a session without records gives only the
// first cell of the key line.
CString OneClientTable(const CFK& key) {
  CVerzehrRec rows;
  if (!rows.IsOpen() || !rows.SwitchIndex(T(kOrderIndexText), nullptr)) return CString();
  const ClientParts session = ClientParts::Of(key);
  if (!RangeOnSession(rows, session)) return CString();
  std::string names = "=\" \"";
  std::string amounts = Cell(key.GetKeyText());
  if (rows.IsEmpty()) return CString(names.c_str());
  for (BOOL more = rows.First(); more; more = rows.Next()) {
    names += "\t" + rows.GetFoodKeyText().str();
    amounts += "\t" + AmountText(rows.Amount);
  }
  return CString((names + "\n" + amounts).c_str());
}

}  // namespace

BRUNOK_API void KLExtractAllConsumptionData() {
  win::GuardExport(kBrunokModule, __func__, [] {
    J(kBrunokModule, "KLExtractAllConsumptionData:begin");
    char folder[261] = {};
    const std::string path = std::string(KTGetAliasPath(":EXPORT:", folder)) + "\\clients.txt";
    ConsumptionTable table;
    COutFile out;
    out.Open(path.c_str());
    // The table is read only once the file is open. The error flag is looked at once, after Close,
    // for the whole table and not after each write.
    if (!out.IsOpen()) {
      E1(kBrunokModule, "KLExtractAllConsumptionData", kWriteFailed, path.c_str());
    } else if (ReadAll(table)) {
      WriteTable(out, table);
      out.Close();
      if (out.error) E1(kBrunokModule, "KLExtractAllConsumptionData", kWriteFailed, path.c_str());
    }
    J(kBrunokModule, "KLExtractAllConsumptionData:end");
  });
}

BRUNOK_API void KLConsumptionDataforOneClient(const CFK* key, CString* text) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    // Without a key or a target nothing is done and the target keeps its content.
    if (!key || !text) return;
    J(kBrunokModule, "KLConsumptionDataforOneClient:begin");
    // Only keys of type d or D have a table here. For others the target is set to an empty text,
    // so nothing from an earlier call remains in it.
    const char type = key->GetTypeChar();
    *text = type == 'd' || type == 'D' ? OneClientTable(*key) : CString();
    J(kBrunokModule, "KLConsumptionDataforOneClient:end");
  });
}
