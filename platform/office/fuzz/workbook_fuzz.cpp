// A workbook the counsellor edited, or one from elsewhere: its chart parts are outside input. Each run
// merges the shipped progress workbook with its first chart part replaced by the input and the progress
// dialog's table, and checks that the merge either refuses the workbook or writes a finished one whose
// chart parts read again, in the export folder.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_target.h"
#include "office_layer/workbook.h"
#include "win/folders.h"
#include "xml_tree.h"
#include "zip_archive/archiver.h"

namespace {

namespace fs = std::filesystem;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<zip_archive::PackageEntry> Shipped() {
  std::vector<zip_archive::PackageEntry> entries;
  Check(zip_archive::ReadPackage(win::ShippedFolder() + "/WORD/VERLAUF.XLS", 1u << 24, entries));
  return entries;
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  const fs::path folder = ScratchFolder("workbook");
  const fs::path work = folder / "WORD", exported = folder / "EXPORT";
  WriteFile((work / "VERLAUF.TXT").string(),
            "Klienten Nr.:\tC 01 00000001\nKlient Name:\tVerlaufskurven\nOffset Wertetabelle:\t7\nX:\t3\nY:\t3\n\n"
            "Datum\tGewicht [kg]\tProt. [g]\n01.01.2010\t70\t50,0\n01.02.2010\t68,5\t55,0\n");
  std::vector<zip_archive::PackageEntry> entries = Shipped();
  for (zip_archive::PackageEntry& entry : entries)
    if (entry.name == "xl/charts/chart1.xml") entry.bytes.assign(reinterpret_cast<const char*>(data), size);
  const fs::path workbook = folder / "VERLAUF.XLS";
  Check(zip_archive::WritePackage(workbook.string(), entries));
  const office::MergeResult result = office::MergeWorkbook({workbook.string(), work.string(), exported.string()});
  if (result.outcome == office::MergeResult::Outcome::failed) return kRefused;
  Check(result.outcome == office::MergeResult::Outcome::merged);
  Check(result.document.rfind(exported.string() + "/", 0) == 0);
  std::vector<zip_archive::PackageEntry> finished;
  Check(zip_archive::ReadPackage(result.document, 1u << 30, finished));
  for (const auto& entry : finished)
    if (entry.name.rfind("xl/charts/", 0) == 0) Check(office::ParseXml(entry.bytes).has_value());
  fs::remove(result.document);
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  std::vector<Seed> seeds;
  for (const auto& entry : Shipped())
    if (entry.name.rfind("xl/charts/chart", 0) == 0)
      seeds.push_back({"chart-" + entry.name.substr(entry.name.rfind('/') + 1), entry.bytes});
  Check(seeds.size() == 2);
  return seeds;
}

}  // namespace fuzz
