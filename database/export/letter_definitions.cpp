// K1DEF.TXT, the user's rules for the evaluation letter: each line names a block and sets it, by a
// condition on the letter's values, to another block's value or to a text of its own.

#include <string>
#include <vector>

#include "common/files/in_file.h"
#include "export/letter_lists.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kDefinitionFile = 11301002;
constexpr int kLongestDefinition = 255;
constexpr const char* kDefinitionBlanks = " \t\r\n";

CString Cut(const CString& text) {
  CString cut = text;
  cut.Trim(kDefinitionBlanks);
  return cut;
}

// Takes a line such as "X@PWA<0,9?A:B" apart. The three separators are interchangeable, since only
// the position of a token counts. A run of them counts as one, so "X@?:y" gives just X and y. An
// "@" in a text splits it too, so a marker gets into a block only by naming another block that
// holds it.
std::vector<CString> DefinitionTokens(const std::string& line) {
  std::vector<CString> tokens;
  std::size_t start = line.find_first_not_of("@?:");
  while (start != std::string::npos) {
    const std::size_t end = line.find_first_of("@?:", start);
    tokens.emplace_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? end : line.find_first_not_of("@?:", end);
  }
  return tokens;
}

void ApplyDefinition(const std::string& line, LetterList& blocks, const LetterList& values) {
  const std::vector<CString> tokens = DefinitionTokens(line);
  if (tokens.empty()) return;
  const CString name = Cut(tokens[0]);
  // A line of blanks names no block.
  if (name.IsEmpty()) return;
  int block = blocks.Find(name);
  if (block < 0) {
    blocks.Append(name, CString());
    block = blocks.Count() - 1;
  }
  // Emptied before the source is looked up: a line with a name alone blanks its block, and a block
  // that names itself ends up empty.
  blocks.values[block].Empty();
  if (tokens.size() < 2) return;
  // For "X@PWA<0,9?A:B" a PWA of 0.85 chooses token 2, A, and 0.95 chooses token 3, B. If the
  // chosen token is missing, the block stays empty.
  const std::size_t chosen = EvaluateLetterCondition(Cut(tokens[1]), values) ? 2 : 3;
  if (chosen >= tokens.size()) return;
  const CString token = Cut(tokens[chosen]);
  // Blocks set by earlier lines are found here as well, so the order of the lines matters.
  const int source = blocks.Find(token);
  blocks.values[block] = source >= 0 ? CString(blocks.values[source]) : token;
}

// A variable's value for a name, else the operand itself.
double OperandValue(const CString& text, const LetterList& values) {
  CString operand = Cut(text);
  operand.MakeUpper();
  const int variable = values.Find(operand);
  return ReadLetterNumber(variable >= 0 ? values.values[variable] : operand);
}

}  // namespace

// Splits at the first run of operator characters: "PWA>=0,9" gives PWA, ">=" and 0,9. A condition
// without an operator, or with a run not listed below such as "<<", holds. A name that is no
// variable reads as 0.
bool EvaluateLetterCondition(const CString& condition, const LetterList& values) {
  const std::string text = condition.str();
  const std::size_t first = text.find_first_of("#<=>");
  if (first == std::string::npos) return true;
  const std::size_t after = text.find_first_not_of("#<=>", first);
  const std::string op = text.substr(first, after == std::string::npos ? std::string::npos : after - first);
  const double left = OperandValue(CString(text.substr(0, first)), values);
  const double right = OperandValue(after == std::string::npos ? CString() : CString(text.substr(after)), values);
  if (op == "==" || op == "=") return left == right;
  if (op == "<>" || op == "#" || op == "><") return left != right;
  if (op == "<") return left < right;
  if (op == ">") return left > right;
  if (op == "<=" || op == "=<") return left <= right;
  if (op == ">=" || op == "=>") return left >= right;
  return true;
}

LONG ReadLetterDefinitionsFrom(const char* path, LetterList& blocks, const LetterList& values) {
  CInFile in;
  in.Open(path);
  // No definition file means no definitions.
  if (!in.IsOpen()) return 0;
  // Lines end at CR alone.
  SetBinaryMode(in);
  std::string line;
  for (;;) {
    const int ch = in.GetChar();
    // The lines applied before the error keep their effect on the blocks.
    if (in.error) return 11013;
    const bool end = ch == -1 && in.atEnd;
    // At the length limit the character just read is not lost: it falls through and opens the next
    // piece, which is applied as a definition of its own. A last line needs no CR.
    if (end || ch == '\r' || static_cast<int>(line.size()) == kLongestDefinition) {
      ApplyDefinition(line, blocks, values);
      line.clear();
      if (end) return 0;
      if (ch == '\r') continue;
    }
    // Drops the LF of a CR LF pair; an LF further inside a line stays part of it.
    if (ch == '\n' && line.empty()) continue;
    line += static_cast<char>(ch);
  }
}

LONG ReadLetterDefinitions(LetterList& blocks, const LetterList& values) {
  char path[261] = {};
  KTGetTrueTableName(kDefinitionFile, path);
  return ReadLetterDefinitionsFrom(path, blocks, values);
}
