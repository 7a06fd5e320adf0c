// The standard protocol's form table K1STDD.TXT with the headings a user names: each input text (a byte of
// length, then its bytes; at most six) becomes a heading of the protocol, each followed by a food, and the
// export writes the table. Whatever a heading's text holds, the table is records of five lines: one a
// position, one more for the column heads after each heading, no line broken or cut inside a record.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brunok/stdd_plan_export.h"
#include "core/bde_database.h"
#include "framework/host_path.h"
#include "fuzz_target.h"
#include "protocols/standard_table.h"
#include "records/protocol_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr std::size_t kHeadings = 6;
constexpr LONG kFormTableFile = 11301005;

CFK Protocol() {
  CFK key;
  key.SetParts('S', "A0", "WOCHE", nullptr);
  return key;
}

CFK HeadingKey(std::size_t n) {
  CFK key;
  key.SetParts('U', "A0", ("00" + std::to_string(10001 + n)).c_str(), nullptr);
  return key;
}

bool Ready() {
  static const bool ready = [] {
    KTSetEndOnBDEError(0);
    if (!CBDEDatabase::Instance().Open(1, 1, nullptr) || !CreateEveryTable()) return false;
    CStddPlanRec plan(1);
    plan.FKType = "S";
    plan.FKProvider = "A0";
    plan.Ident = "WOCHE";
    return plan.Insert() == 1;
  }();
  return ready;
}

bool AddPosition(int order, const CFK& food) {
  CStddPosRec row(1);
  SetProtocolColumns(row, ProtocolParts::Of(Protocol()));
  row.Position = static_cast<SHORT>(order);
  row.SetFoodKey(food);
  return row.Insert() == 1;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  static win::HeadlessSink unattended;
  win::ScopedInteractionSink boxes(unattended);
  if (!Ready()) std::abort();
  const std::vector<std::string> texts = fuzz::LengthPrefixedTexts(data, size, 0, kHeadings);
  {
    CBlsUetrRec headings(1);
    CStddPosRec positions(1);
    if (!headings.IsOpen() || !positions.IsOpen()) std::abort();
    if (!headings.IsEmpty()) headings.DeleteAll();
    if (!positions.IsEmpty()) positions.DeleteAll();
  }
  CFK flour;
  flour.SetParts('B', "LS", "B101001", nullptr);
  int order = 0;
  for (std::size_t n = 0; n < texts.size(); ++n) {
    CBlsUetrRec heading(1);
    heading.SetKey(HeadingKey(n));
    heading.HeadingText = CString(std::string_view(texts[n]));
    if (heading.Insert() != 1) return kRefused;  // a text the table does not take
    if (!AddPosition(++order, HeadingKey(n)) || !AddPosition(++order, flour)) std::abort();
  }
  const CFK protocol = Protocol();
  const LONG exported = KLExportStddPlan(0, &protocol);
  char path[261] = {};
  KTGetTrueTableName(kFormTableFile, path);
  const std::string table = Contents(framework::HostPath(path));
  if (texts.empty()) {
    if (exported != 7603) std::abort();  // no position: the table is there and empty
    return kRefused;
  }
  if (exported != 0) std::abort();
  // Every line end is CR LF, and there are five of them a record: a position and the column heads of each
  // heading.
  std::size_t ends = 0;
  for (std::size_t at = 0; at < table.size(); ++at) {
    if (table[at] == '\0') std::abort();
    if (table[at] == '\n' && (at == 0 || table[at - 1] != '\r')) std::abort();
    if (table[at] == '\r' && (at + 1 == table.size() || table[at + 1] != '\n')) std::abort();
    if (table[at] == '\n') ++ends;
  }
  if (ends != 5 * 3 * texts.size()) std::abort();
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  return {
      {"one-heading", fuzz::LengthPrefixed({"Fr\xFChst\xFC"
                                            "ck"})},
      {"a-week", fuzz::LengthPrefixed({"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"})},
      {"empty-heading", fuzz::LengthPrefixed({""})},
  };
}

}  // namespace fuzz
