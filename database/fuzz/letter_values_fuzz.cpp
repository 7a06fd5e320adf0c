// The client's own texts as an evaluation letter writes them: number, salutation, names, street, postcode
// and town (each a byte of length, then its bytes; a user may type anything into them), with the blocks
// and values a letter of a good analysis has, into the value files K1WERTE.DAT and K1WERTE.IND and the
// merge data file. Whatever the texts hold, each value is one record of its line, the index names each
// name once and the merge data keeps one field a block on one line of names and one of values.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "export/letter_lists.h"
#include "export/word_letter.h"
#include "fuzz_target.h"

namespace {

constexpr int kTexts = 7;

std::vector<std::string> Texts(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> texts = fuzz::LengthPrefixedTexts(data, size, 0, kTexts);
  texts.resize(kTexts);
  return texts;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  if (at != text.size()) lines.push_back(text.substr(at));  // a last line without its end
  return lines;
}

std::size_t Fields(const std::string& line) {
  std::size_t fields = 1;
  for (std::size_t at = line.find("; "); at != std::string::npos; at = line.find("; ", at + 2)) ++fields;
  return fields;
}

bool OneLine(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> texts = Texts(data, size);
  LetterPerson person;
  person.number = CString(std::string_view(texts[0]));
  person.salutation = CString(std::string_view(texts[1]));
  person.first_name = CString(std::string_view(texts[2]));
  person.surname = CString(std::string_view(texts[3]));
  person.street = CString(std::string_view(texts[4]));
  person.postcode = CString(std::string_view(texts[5]));
  person.town = CString(std::string_view(texts[6]));
  person.sex = 0, person.height = 1.65, person.weight = 60.5, person.period = 7;
  LetterList blocks, values;
  SHORT counts[5] = {2, 1, 7, 8, 10};
  const bool man = AddPersonalBlocks(blocks, person);
  const double bmi = LetterBmi(person);
  AddBodyBlocks(blocks, values, person, bmi);
  AddEvaluationBlocks(blocks, 0.85, 0.92, counts, bmi, man);
  AddFixedValues(values, person.number, "0,85", "0,92", counts, LetterBmiText(bmi));
  AddBodyValues(values, person.height, person.weight, man);

  const std::string folder = ScratchFolder("letter_values");
  const std::string dat = folder + "/K1WERTE.DAT", ind = folder + "/K1WERTE.IND", merge = folder + "/K1DATEN2.DOC";
  if (WriteLetterValueFiles(values, dat.c_str(), ind.c_str()) != 0) std::abort();
  const std::vector<std::string> records = Lines(Contents(dat));
  if (records.size() != static_cast<std::size_t>(values.Count())) std::abort();  // a value split or lost
  for (const std::string& record : records)
    if (record.size() < 6 || !OneLine(record)) std::abort();
  std::set<std::string> names;
  for (const std::string& entry : Lines(Contents(ind)))
    if (!OneLine(entry) || !names.insert(entry.substr(0, 10)).second) std::abort();

  if (WriteMergeDataFile(blocks, merge.c_str()) != 0) std::abort();
  const std::vector<std::string> merged = Lines(Contents(merge));
  if (merged.size() != 2 || Fields(merged[0]) != Fields(merged[1])) std::abort();
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  return {
      {"client", fuzz::LengthPrefixed({"00000001", "Frau", "Berta", "Beispiel",
                                       "Hauptstra\xDF"
                                       "e 1",
                                       "50667", "K\xF6ln"})},
      {"no-fields", fuzz::LengthPrefixed({"00000002", "", "", "", "", "", ""})},
      {"semicolons-and-letters",
       fuzz::LengthPrefixed({"00000003", "Herr Dr.", "Jean-Luc", "M\xFCller; Sohn", "Am Ring 2", "01067", "Dresden"})},
  };
}

}  // namespace fuzz
