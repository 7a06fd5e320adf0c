// The sports file (":GMO:SPORT.S", which a user may edit) and a client's stored sports (a selection from
// a backup or exchange archive): the input up to its first zero byte is the sports file, the rest a
// stored buffer read against the catalogue it gave; the energies and texts are made and the buffer is
// written again, which must read back to the same activities. An input without sports is "refused".
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_target.h"
#include "modules/sport/sport_module.h"
#include "win/interaction.h"

namespace fuzz {

namespace {

std::string Activities(const SportList& sports) {
  std::string text;
  for (const CSport* sport : sports)
    for (const auto& a : sport->m_activities)
      text +=
          std::to_string(sport->m_id) + ":" + std::to_string(a->m_variant) + "/" + std::to_string(a->m_minutes) + ";";
  return text;
}

}  // namespace

const char* Run(const std::uint8_t* data, std::size_t size) {
  static win::HeadlessSink unattended;
  win::ScopedInteractionSink boxes(unattended);
  win::SetHeadless(true);
  const std::string path = ScratchFolder("sports") + "/SPORT.S";
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = input.find('\0');
  WriteFile(path, input.substr(0, zero));
  const std::string_view stored = zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);
  CSportModule module;
  module.ReadCatalogue(path.c_str());

  CByteBuffer buffer;
  buffer.SetSize(static_cast<DWORD>(stored.size()));
  if (!stored.empty()) std::memcpy(buffer.GetData(), stored.data(), stored.size());
  CKDPersonInfo person(kSexMale, 480, 180, 70000, 0, 1, nullptr);
  std::free(module.GetDisplay(&person, &buffer, 1));
  SHORT period = kDefaultPeriod;
  ReadSportBuffer(buffer, module.Catalogue(), period);
  for (const CSport* sport : module.Catalogue()) {
    (void)sport->GetDisplayText(&person);
    for (const auto& activity : sport->m_activities) (void)activity->GetDisplayText(&person);
  }
  const std::string read = Activities(module.Catalogue());
  CByteBuffer written;
  WriteSportBuffer(written, module.Catalogue(), period);
  SHORT again = kDefaultPeriod;
  ReadSportBuffer(written, module.Catalogue(), again);
  if (Activities(module.Catalogue()) != read || again != period) std::abort();
  return module.Catalogue().empty() ? kRefused : kAccepted;
}

std::vector<Seed> WriterSeeds() {
  const std::string file(
      "ID1 1\r\nNAME1 GERMAN Radfahren\r\nID2 101\r\nNAME2 GERMAN langsam\r\n"
      "FORMULA DURATION*WEIGHT*280\r\nID1 2\r\nNAME1 GERMAN Laufen\r\n"
      "FORMULA DURATION*WEIGHT*SPEED*230\r\nSPEED\r\nMIN 1.5\r\nMAX 6\r\n"
      "DISPLAY\r\nPREFERED\r\nFACTOR 3.6\r\nUNIT km/h\r\nEND\r\nEND\r\n");
  CSportModule module;
  const std::string path = ScratchFolder("sport-seeds") + "/SPORT.S";
  WriteFile(path, file);
  module.ReadCatalogue(path.c_str());
  module.Catalogue()[0]->AddActivity(0, 90, 0);
  module.Catalogue()[1]->AddActivity(0, 45, 2.8);
  CByteBuffer buffer;
  WriteSportBuffer(buffer, module.Catalogue(), 14);
  const std::string stored(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
  return {{"sports-file", file}, {"sports-with-activities", file + std::string(1, '\0') + stored}};
}

}  // namespace fuzz
