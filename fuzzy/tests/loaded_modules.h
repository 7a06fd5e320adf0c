#pragma once
// The calculation modules beside the demonstration basis module in ":GMO:", and the selections the loading
// tests hand the diet library.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "demonstration_modules.h"
#include "diet/selection_record.h"
#include "test_paths.h"

namespace morvax_test {

// The basis module with the definition file that rates energy and the named plug-ins of the build in
// ":GMO:", with the sports file.
inline std::filesystem::path InstallModulesBesideBasis(std::initializer_list<const char*> modules) {
  namespace fs = std::filesystem;
  InstallModulesRatingEnergy();
  const fs::path folder = ModuleFolder();
  const fs::path bin(quillar_test::kBinDir);
  for (const char* module : modules)
    if (!fs::exists(folder / module)) fs::create_symlink(bin / module, folder / module);
  fs::copy_file(bin / "GMO" / "SPORT.S", folder / "SPORT.S", fs::copy_options::overwrite_existing);
  return folder;
}

// A selection record's text of (modifier code, stored data) pairs.
inline std::string SelectionText(const std::vector<std::pair<LONG, std::string>>& parts) {
  std::vector<selection::Choice> choices;
  for (const auto& [code, data] : parts)
    choices.push_back({code, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size())});
  CByteBuffer record;
  EXPECT_TRUE(selection::Write(choices, record));
  const CHeapText text = record.EncodeText();
  return text ? text.get() : "";
}

// One sport block of the demonstration file: 60 minutes of running at 2.8 m/s over 7 days.
inline std::string Running() {
  std::string bytes;
  const auto put = [&](const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); };
  const SHORT period = -7, blocks = 1, activities = 1, minutes = 60;
  const LONG sport = 2, variant = 0;
  const double speed = 2.8;
  put(&period, 2), put(&blocks, 2), put(&sport, 4), put(&activities, 2), put(&variant, 4), put(&minutes, 2);
  put(&speed, 8);
  return bytes;
}

}  // namespace morvax_test
