// Definition files through the preprocessor and the line parser. The input up to its first NUL byte is
// the main file MAIN.DEF; what follows is the further file EXTRA.F beside it, which "FILE EXTRA" reads.
// Parser exceptions are reported and reading goes on; an unbalanced #ELSE or #ENDIF and a line that
// needs a person section before the first header end the reading: refused.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "tests/definition_run.h"
#include "tests/generated_definition.h"
#include "win/interaction.h"

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  static win::HeadlessSink unattended;
  win::ScopedInteractionSink boxes(unattended);
  win::SetHeadless(true);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find('\0');
  const std::string folder = ScratchFolder("definition");
  WriteFile(folder + "/MAIN.DEF", bytes.substr(0, split));
  if (split != std::string::npos) WriteFile(folder + "/EXTRA.F", bytes.substr(split + 1));
  DefinitionRun run;
  try {
    ReadDefinition(run, (folder + "/MAIN.DEF").c_str(), {"SPORT"});
  } catch (const CStackException&) {
    return kRefused;
  } catch (const CUserException&) {
    return kRefused;
  }
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  return {
      {"generated-definition", GeneratedDefinition(300)},
      {"with-further-file", "Group 1\nFILE EXTRA\nEnd\n" + std::string(1, '\0') + "IS 0100 = 5\r\nSH 0100 A B\r\n"}};
}

}  // namespace fuzz
