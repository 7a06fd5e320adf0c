// Formula texts and fuzzy definitions: formulas of symbol tables and presentations, the eater file's
// lines, the tagged presentation blocks and definition records of a client's stored data. The first
// byte chooses the reader:
//   0 a formula on the first line, evaluated against symbols given on the others ("NAME=formula" or
//     "NAME#value");
//   1 lines of the eater file (IS and VK lines);
//   2 presentation blocks, whose formulas are then evaluated;
//   3 definition records, as many as the second byte says.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/formula/formula.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/fuzzy.h"
#include "fuzz_target.h"
#include "win/interaction.h"

namespace {

enum Reader : char { kFormula = 0, kEsserLines = 1, kPresentationBlocks = 2, kRecords = 3 };

// Splits at each newline and keeps empty pieces: "a\n" gives "a" and "". An empty text still gives
// one empty line, so the formula at index 0 exists for every input.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// An eater with two definitions, the second with a presentation of its own.
void MakeEater(CKDEsser& esser) {
  for (const char* code : {"F182", "ZE"}) {
    esser.m_definitions.push_back(std::make_unique<CKDFuzzy>());
    CKDFuzzy& definition = *esser.m_definitions.back();
    definition.m_code = code;
    definition.m_ref = 10, definition.m_low = 5, definition.m_upper = 20, definition.m_bad = 30;
  }
  // EvaluateFormula dereferences the symbol table, so it has to be created here.
  esser.CreateSymbolTable();
  CKDPresentation percent;
  percent.SetName("Prozent");
  percent.SetUnit("%");
  // The two formulas undo each other: with F182:REF at 10, an X of 12.5 gives 125, and a Y of 125
  // gives 12.5 back.
  percent.SetFormulas("X*100/F182:REF", "Y*F182:REF/100");
  esser.m_definitions.back()->m_presentations.push_back(percent);
  esser.AddCoupling("F182", "ZE");
}

const char* EvaluateFormula(const std::vector<std::string>& lines) {
  CKDEsser esser;
  MakeEater(esser);
  CEvaluatingSymbolTableWithEsser& symbols = *esser.SymbolTable();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (const auto equals = line.find('='); equals != std::string::npos)
      symbols.AddEntry(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str(), 0);
    else if (const auto hash = line.find('#'); hash != std::string::npos)
      symbols.AddEntry(line.substr(0, hash).c_str(), "", std::strtod(line.c_str() + hash + 1, nullptr));
  }
  CTextFormula formula(lines[0].c_str());
  formula.Evaluate(symbols);
  return formula.GetStatus() == kFormulaValid ? fuzz::kAccepted : fuzz::kRefused;
}

const char* ParseEsserLines(const std::vector<std::string>& lines) {
  bool refused = false;
  // Parsing goes on after a refused line, since |= does not short-circuit; lines that start with
  // neither VK nor IS are passed over.
  for (const std::string& line : lines) {
    if (line.compare(0, 2, "VK") == 0) {
      CKDCouple couple;
      refused |= couple.ParseLine(line.c_str()) != 0;
    } else if (line.compare(0, 2, "IS") == 0) {
      CKDFuzzy definition;
      refused |= definition.ParseLine(line.c_str()) != 0;
    }
  }
  return refused ? fuzz::kRefused : fuzz::kAccepted;
}

const char* LoadPresentationBlocks(const std::uint8_t* data, std::size_t size) {
  CKDEsser esser;
  MakeEater(esser);
  CByteBuffer buffer;
  AppendBytes(buffer, data, size);
  const bool loaded = esser.LoadPresentationBlocks(buffer);
  // The formulas run even if loading failed, over whatever presentations the definitions then
  // hold. At most eight per definition are tried, and n % 3 takes the last argument through 0, 1
  // and 2.
  for (const auto& definition : esser.m_definitions) {
    for (int n = 0; n < static_cast<int>(definition->m_presentations.size()) && n < 8; ++n) {
      const double shown = definition->GetPresentationValue(12.5, n, n % 3);
      definition->GetNativeValue(shown, n);
    }
  }
  return loaded ? fuzz::kAccepted : fuzz::kRefused;
}

// Run passes a count of 1 to 255, taken from a single byte, so the vector is not empty and stays
// small. A result of 0 from Load means refusal.
const char* LoadRecords(int count, const std::uint8_t* data, std::size_t size) {
  std::vector<CKDFuzzy> definitions(static_cast<std::size_t>(count));
  const std::size_t end = CKDFuzzy::Load(definitions.data(), count, data, size);
  if (end == 0) return fuzz::kRefused;
  for (const CKDFuzzy& definition : definitions) definition.Validate();
  return fuzz::kAccepted;
}

std::string FileText(const char* path) {
  std::string bytes;
  if (FILE* file = std::fopen(path, "rb")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
    std::fclose(file);
  }
  return bytes;
}

void AppendLong(std::string& out, std::uint32_t value) {
  // Low byte first whatever the machine: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

void AppendDouble(std::string& out, double value) {
  std::uint64_t bits;
  // memcpy takes the bit pattern without breaking the aliasing rules; 10.0 is 0x4024000000000000,
  // so six zero bytes come first, then 24 and 40.
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) out += static_cast<char>(bits >> (8 * i));
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  static win::HeadlessSink unattended;
  // Set before a reader runs, because a run-time error of a formula may ask for a message box; the
  // sink is static and so outlives this scope.
  win::ScopedInteractionSink boxes(unattended);
  if (size < 1) return kRefused;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0]) {
    case kFormula:
      // The text readers stop at the first NUL; without one, find gives npos and substr takes
      // everything.
      return EvaluateFormula(Lines(std::string(text.substr(0, text.find('\0')))));
    case kEsserLines:
      return ParseEsserLines(Lines(std::string(text.substr(0, text.find('\0')))));
    case kPresentationBlocks:
      return LoadPresentationBlocks(data + 1, size - 1);
    case kRecords:
      if (size < 2 || data[1] == 0) return kRefused;
      return LoadRecords(data[1], data + 2, size - 2);
    default:
      return kRefused;
  }
}

std::vector<Seed> WriterSeeds() {
  std::vector<Seed> seeds;
  CKDEsser esser;
  MakeEater(esser);

  // Formulas as the presentations and limit formulas store them.
  const std::string formula(1, kFormula);
  seeds.push_back(
      {"formula-presentation", formula + esser.m_definitions.back()->m_presentations.back().m_forward->str()});
  // AGE is 35.5, so IF takes the MIN branch; WEIGHT is 70+12 = 82, and MIN picks 10 from 65.6 and
  // F182:REF.
  seeds.push_back({"formula-with-symbols", formula + "IF(AGE>=19, MIN(WEIGHT*0.8, F182:REF), T_ALTER(AGE)) + SQR(2)^2\n"
                                                     "AGE#35.5\nWEIGHT=70+FAT\nFAT#12\nM#1"});

  // The eater file as the planner hand-off writes it.
  const std::string path = ScratchFolder("formula") + "/ESSER.ESS";
  esser.WriteEsserFile(path.c_str(), FALSE);
  seeds.push_back({"esser-file", std::string(1, kEsserLines) + FileText(path.c_str())});

  // The presentation blocks of a client's stored data.
  CKDEsser reference;
  MakeEater(reference);
  // The reference loses ZE's presentation, and below the first definition gains one that the
  // reference lacks, so the two eaters differ in both definitions.
  reference.m_definitions.back()->m_presentations.pop_back();
  esser.m_definitions.front()->m_noPresentations = 1;
  esser.m_definitions.front()->m_presentations.assign(1, CKDPresentation());
  CByteBuffer blocks;
  esser.SavePresentationsDiff(reference, blocks);
  seeds.push_back(
      {"presentation-blocks", std::string(1, kPresentationBlocks) +
                                  std::string(reinterpret_cast<const char*>(blocks.GetData()), blocks.GetSize())});

  // Two definition records of 56 bytes.
  std::string records = {kRecords, 2};
  // ZE carries extra NULs because four bytes are appended from each literal, and "ZE" alone has
  // only three.
  for (const char* code : {"F182", "ZE\0\0"}) {
    AppendLong(records, 0xFFFFFFFFu);
    records.append(code, 4);
    records.append(2, '\0');
    // Lengths are given because a plain literal would end at its first NUL. The fields before the
    // doubles take 4+4+2+2+1+1+2 = 16 bytes, and five doubles add 40, which makes the 56.
    records += std::string("\0\0", 2) + "1" + std::string(1, '\0') + std::string("\4\0", 2);
    for (double value : {10.0, 5.0, 20.0, 30.0, 0.0}) AppendDouble(records, value);
  }
  seeds.push_back({"definition-records", records});
  return seeds;
}

}  // namespace fuzz
