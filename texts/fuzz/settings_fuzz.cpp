// The settings store over a settings file a person edits by hand: every setting by id and every list read
// from the bytes, written back by the store, and read again. What the store held reads back the same, and
// a second write changes no byte of the file.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "framework/host_path.h"
#include "fuzz_target.h"
#include "settings/settings_ids.h"
#include "settings/settings_store.h"
#include "tamsil/tamsil.h"
#include "win/folders.h"

namespace {

std::string Path() { return framework::HostPath(tamsil::LocalSettingsFile()); }

std::string Contents() {
  std::ifstream in(Path(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every setting the store holds, as text: integers, texts, doubles and each list's entries.
std::map<std::string, std::string> Held() {
  tamsil::CIniSettings& store = tamsil::Settings();
  std::map<std::string, std::string> held;
  for (const tamsil::IntegerSetting& setting : tamsil::IntegerSettings()) {
    LONG value = 0;
    if (store.GetInteger(setting.id, value)) held["i" + std::to_string(setting.id)] = std::to_string(value);
  }
  for (const tamsil::TextSetting& setting : tamsil::TextSettings()) {
    CString value;
    if (store.GetText(setting.id, value)) held["t" + std::to_string(setting.id)] = value.str();
  }
  for (const tamsil::DoubleSetting& setting : tamsil::DoubleSettings()) {
    double value = 0;
    if (store.GetDouble(setting.id, value)) held["d" + std::to_string(setting.id)] = std::to_string(value);
  }
  for (const tamsil::ListSetting& setting : tamsil::ListSettings())
    if (tamsil::CIniList* list = store.List(setting.id))
      for (int i = 0; i < list->GetCount(); ++i)
        held["l" + std::to_string(setting.id) + "." + std::to_string(i)] = list->GetAt(i).str();
  return held;
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  static const std::string file = ScratchFolder("settings") + "/Quillar1.INI";
  if (const char* named = std::getenv("QUILLAR_SETTINGS_FILE"); !named || file != named) {
    setenv("QUILLAR_SETTINGS_FILE", file.c_str(), 1);
    tamsil::ForgetLocalSettingsFile();
  }
  WriteFile(Path(), std::string_view(reinterpret_cast<const char*>(data), size));
  tamsil::Settings().ReadAll();
  const std::map<std::string, std::string> read = Held();
  if (!tamsil::Settings().WriteAll()) return kRefused;  // the file could not be written
  const std::string written = Contents();
  tamsil::Settings().ReadAll();
  if (Held() != read) std::abort();  // a setting written reads back otherwise
  if (!tamsil::Settings().WriteAll() || Contents() != written) std::abort();
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  // What the store writes from an empty file, and from one with settings of every kind.
  const std::string folder = ScratchFolder("settings-seeds");
  setenv("QUILLAR_SETTINGS_FILE", (folder + "/Quillar1.INI").c_str(), 1);
  tamsil::ForgetLocalSettingsFile();
  std::vector<Seed> seeds;
  WriteFile(Path(), "");
  tamsil::Settings().ReadAll();
  tamsil::Settings().WriteAll();
  seeds.push_back({"written-from-nothing", Contents()});
  for (const tamsil::IntegerSetting& setting : tamsil::IntegerSettings())
    if (setting.settable) tamsil::Settings().SetInteger(setting.id, setting.yes_no ? 1 : 42);
  for (const tamsil::TextSetting& setting : tamsil::TextSettings())
    if (setting.settable && setting.kind == tamsil::TextKind::plain)
      tamsil::Settings().SetText(setting.id, "M\xFCller 1");
  bool saved = false;
  tamsil::Settings().AddToRecentList("C:\\Plaene\\Woche.vmo", saved);
  tamsil::Settings().WriteAll();
  seeds.push_back({"changed-settings", Contents()});
  tamsil::ForgetLocalSettingsFile();
  return seeds;
}

}  // namespace fuzz
