// The text part of a backup or exchange archive, as a user hands one in: the version line, every head
// line through the head checks and the key rule, and each body line through the field readers up to its
// record's end line. Accepted when every record read cleanly to the end of the file.
#include <cstring>
#include <string>
#include <vector>

#include "backup/archive_format.h"
#include "fuzz_target.h"
#include "win/interaction.h"

namespace {

// The body of one record: each value through the reader its shape asks for (numbers, J/N, sexes, texts).
bool ReadBody(CArchiveFieldReader& reader, bool& ended) {
  CString code;
  while (reader.GetLine(code)) {
    if (code == "@") return true;
    if (code.GetLength() != 2) return false;
    for (int guard = 0; guard < 64; ++guard) {
      const CString rest = reader.RestOfLine();
      if (rest.IsEmpty()) break;
      const char first = rest[0];
      const bool single = rest.GetLength() == 1 || rest[1] == ' ' || rest[1] == '\t';
      CString text;
      double number = 0;
      BOOL flag = 0;
      SHORT sex = 0;
      BOOL ok = 1;
      if ((first >= '0' && first <= '9') || first == '-')
        ok = reader.GetNumber(number, -1e9, 1e9);
      else if (single && std::strchr("JjNn", first))
        ok = reader.GetYesNo(flag, code[1] & 1);
      else if (single && std::strchr("WwMmGg", first))
        ok = reader.GetSex(sex);
      else
        ok = reader.GetString(text, 1, 80, nullptr, 0);
      if (!ok) return false;
    }
  }
  ended = true;
  return false;
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  static win::HeadlessSink unattended;
  win::ScopedInteractionSink boxes(unattended);
  const std::string path = ScratchFolder("archive_text") + "/~QLS.TMP";
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  CArchiveFieldReader reader;
  if (!reader.Open(path.c_str())) return kRefused;
  CArchiveKeyRule rule;
  for (;;) {
    ArchiveHead head;
    bool at_end = false;
    if (!reader.ReadHead(head, at_end)) return at_end ? kAccepted : kRefused;
    CFK key;
    if (!rule.Apply(head, key)) return kRefused;
    if (head.tag == "KM" || head.tag == "DS" || head.tag == "KV") continue;
    bool ended = false;
    if (head.tag == "F0") {
      CString first;
      while (reader.GetLine(first) && first[0] != '@') {
      }
      continue;
    }
    if (!ReadBody(reader, ended)) {
      if (ended) reader.ReportIncomplete("CKLRestore::SerInAll", head.tag);
      return kRefused;
    }
  }
}

std::vector<Seed> WriterSeeds() {
  std::string part = "Version=6\r\n";
  auto line = [&](std::initializer_list<CString> tokens) {
    std::string text;
    for (const CString& token : tokens) text += (text.empty() ? "" : " ") + token.str();
    part += text + "\r\n";
  };
  line({"UT", "U", "A0", "0012345"});
  line({"bz", BlankToUnderscore("")});
  line({"@"});
  line({"KU", FormatValue(10, 0, 7)});
  line({"bs", BlankToUnderscore("Tasse")});
  line({"bm", BlankToUnderscore("Tassen")});
  line({"@"});
  line({"PR", "RA0"});
  line({"pr", BlankToUnderscore("Eigene Rezepte")});
  line({"@"});
  line({"RG", "1"});
  line({"rg", BlankToUnderscore("Suppen")});
  line({"@"});
  line({"RR", "00042"});
  line({"an", BlankToUnderscore(EncodeTabs("Teig\truhen lassen"))});
  line({"@"});
  line({"F0", BlankToUnderscore("Mein Filter")});
  line({"xx", "beliebig"});
  line({"@"});
  return {{"writer-text-part", part}};
}

}  // namespace fuzz
