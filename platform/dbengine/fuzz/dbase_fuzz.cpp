// dBASE files: a food table a user points the system at. Opened through the engine as the system opens
// it with a memo file beside it, every record read, and each field tried as the index tag.
#include <string>

#include "dbengine/dbengine.h"
#include "fuzz_target.h"
#include "tests/dbf_writer.h"

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  if (!dbengine::EngineStarted()) dbengine::InitEngine();
  const std::string folder = ScratchFolder("dbase");
  const std::string path = folder + "/FUZZ.DBF";
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  // The same bytes as its memo file, so that memo fields read block numbers out of any data.
  WriteFile(folder + "/FUZZ.DBT", std::string_view(reinterpret_cast<const char*>(data), size));
  std::unique_ptr<dbengine::Cursor> cursor;
  const dbengine::Result opened = dbengine::OpenTable(path, "DBASE", {true, false}, cursor);
  if (opened == dbengine::code::corrupt_table) return kRefused;
  if (opened != dbengine::code::ok) return "failed";
  dbengine::Record record = cursor->NewRecord();
  for (std::uint16_t tag = 0; tag <= cursor->FieldCount() && tag < 4; ++tag) {
    if (tag > 0 && cursor->SwitchIndex(cursor->Fields()[tag - 1].name) != dbengine::code::ok) continue;
    cursor->SetToBegin();
    while (cursor->Next(&record) == dbengine::code::ok)
      for (std::uint16_t field = 1; field <= cursor->FieldCount(); ++field) dbengine::GetText(record, field);
    if (cursor->Prior(&record) == dbengine::code::ok && tag > 0) cursor->SearchKey(record, 1, nullptr);
  }
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  using dbtest::DbfBytes;
  return {
      {"food-table", DbfBytes({{"SBLS", 'C', 7}, {"ST", 'C', 10}, {"GCAL", 'N', 6}, {"DATUM", 'D', 8}},
                              {" B100000M\x81sli       12.520240131", "*X999999geloescht    1.020240101",
                               " A000001Apfel         52        "})},
      {"every-type", DbfBytes({{"TEXT", 'C', 3}, {"ZAHL", 'F', 8}, {"JA", 'L', 1}, {"MEMO", 'M', 10}},
                              {" abc-1.5e+03T0000000001", "    .       ?          "})},
      {"empty", DbfBytes({{"CODE", 'C', 4}}, {})},
  };
}

}  // namespace fuzz
