// The letter's definition file K1DEF.TXT, which the user writes: read over the blocks and values an
// evaluation letter has, then the merge data file written from the blocks. Whatever the file holds, the
// merge data keeps one field a block on one line of names and one of values. A file that cannot be read
// is "refused".
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "export/letter_lists.h"
#include "export/word_letter.h"
#include "fuzz_target.h"

namespace fuzz {

namespace {

// The blocks and values of an evaluation letter of a woman with a good analysis, as the letter fills them.
void LetterLists(LetterList& blocks, LetterList& values) {
  SHORT counts[5] = {2, 1, 7, 8, 10};
  LetterPerson person;
  person.number = "00000001", person.salutation = "Frau", person.first_name = "Berta", person.surname = "Beispiel";
  person.street =
      "Hauptstra\xDF"
      "e 1";
  person.postcode = "50667", person.town = "K\xF6ln", person.sex = 0, person.height = 1.65, person.weight = 60.5;
  person.period = 7;
  const bool man = AddPersonalBlocks(blocks, person);
  const double bmi = LetterBmi(person);
  AddBodyBlocks(blocks, values, person, bmi);
  AddEvaluationBlocks(blocks, 0.85, 0.92, counts, bmi, man);
  AddFixedValues(values, person.number, "0,85", "0,92", counts, LetterBmiText(bmi));
  AddBodyValues(values, person.height, person.weight, man);
}

std::size_t Fields(const std::string& line) {
  std::size_t fields = 1;
  for (std::size_t at = line.find("; "); at != std::string::npos; at = line.find("; ", at + 2)) ++fields;
  return fields;
}

}  // namespace

const char* Run(const std::uint8_t* data, std::size_t size) {
  const std::string folder = ScratchFolder("letter");
  const std::string definitions = folder + "/K1DEF.TXT", merge = folder + "/K1DATEN2.DOC";
  WriteFile(definitions, std::string_view(reinterpret_cast<const char*>(data), size));
  LetterList blocks, values;
  LetterLists(blocks, values);
  if (ReadLetterDefinitionsFrom(definitions.c_str(), blocks, values) != 0) return kRefused;
  if (WriteMergeDataFile(blocks, merge.c_str()) != 0) std::abort();
  std::ifstream in(merge, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t end = text.find("\r\n");
  if (end == std::string::npos) std::abort();
  const std::string names = text.substr(0, end), record = text.substr(end + 2);
  if (record.find_first_of("\r\n") != std::string::npos) std::abort();      // the record ends early
  if (blocks.Count() > 0 && Fields(names) != Fields(record)) std::abort();  // a field too many on one side
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  // The user writes the file: lines of the forms its description gives.
  return {
      {"condition-with-two-choices", "GUT @ PWA >= THRESHOLD ? PWANALYSE : nichts\r\nleer\r\n"},
      {"block-set-to-a-text",
       "GRUSS @ ? Mit freundlichen Gr\xFC\xDF"
       "en\r\n"},
      {"conditions-over-values", "LOB @ STI > 3 ? Sehr gut : Weiter so\r\nTADEL @ STS <> 0 ? LOB : \r\n\r\n"},
  };
}

}  // namespace fuzz
