// A main document the counsellor edited, or one from elsewhere: its document part is outside input. Each
// run merges a package of the input with work files of every kind, and checks that the merge either
// refuses the document or writes a finished one whose document part reads again, in the export folder.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_target.h"
#include "office_layer/office.h"
#include "win/folders.h"
#include "xml_tree.h"
#include "zip_archive/archiver.h"

namespace {

namespace fs = std::filesystem;

void Check(bool condition) {
  if (!condition) std::abort();
}

const char* kProperties =
    "<Properties><property name=\"Arbeitsdateien\"><vt:lpwstr>seriendaten D.DOC; werte W.DAT W.IND; formular "
    "F.TXT</vt:lpwstr></property><property name=\"Dokumentname\"><vt:lpwstr>Name</vt:lpwstr></property></Properties>";

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  const fs::path folder = ScratchFolder("main-document");
  const fs::path work = folder / "WORD", exported = folder / "EXPORT";
  WriteFile((work / "D.DOC").string(), "Name; LISTE; FK\r\nM[[<ue>]]ller; @ <S9>@ <SEA>@ <SP>; @ <FK0>");
  WriteFile((work / "W.DAT").string(), "000013eins\r\n000000zwei\r\n");
  WriteFile((work / "W.IND").string(), "K         000001\r\n");
  WriteFile((work / "F.TXT").string(), "\r\nKopf\r\n\r\n\r\n{[{[UeTr]}]}\r\n\r\nBrot\r\n\r\n\r\nScheibe 50 g\r\n");
  const std::string document(reinterpret_cast<const char*>(data), size);
  const fs::path main_document = folder / "BRIEF.DOC";
  Check(zip_archive::WritePackage(main_document.string(),
                                  {{"docProps/custom.xml", kProperties}, {"word/document.xml", document}}));
  const office::MergeResult result =
      office::MergeMainDocument({main_document.string(), work.string(), exported.string(), "01.01.2025", {}});
  if (result.outcome == office::MergeResult::Outcome::failed) return kRefused;
  Check(result.outcome == office::MergeResult::Outcome::merged);
  Check(result.document.rfind(exported.string() + "/", 0) == 0);
  std::vector<zip_archive::PackageEntry> entries;
  Check(zip_archive::ReadPackage(result.document, 1u << 30, entries));
  for (const auto& entry : entries)
    if (entry.name == "word/document.xml") Check(office::ParseXml(entry.bytes).has_value());
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  std::vector<Seed> seeds;
  for (const char* name : {"K1ANSCH1.DOC", "K1ANSCH3.DOC", "K1ANSCH8.DOC"}) {
    std::vector<zip_archive::PackageEntry> entries;
    Check(zip_archive::ReadPackage(win::ShippedFolder() + "/WORD/" + name, 1u << 24, entries));
    for (const auto& entry : entries)
      if (entry.name == "word/document.xml") seeds.push_back({std::string("letter-") + name, entry.bytes});
  }
  Check(seeds.size() == 3);
  return seeds;
}

}  // namespace fuzz
