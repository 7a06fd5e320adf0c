#pragma once
// A basis module over a definition file of the test's data root ("gmo/BASIS.F"), headless or with a
// recording sink, and the trace of the test read back.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/fuzzy/esser.h"
#include "modules/basis/basis_module.h"
#include "win/interaction.h"

inline std::filesystem::path DataRoot() { return std::filesystem::path(std::getenv("QUILLAR_ROOT")); }

inline std::filesystem::path ModuleFolder() {
  const std::filesystem::path folder = DataRoot() / "gmo";
  std::filesystem::create_directories(folder);
  return folder;
}

inline void WriteBasisFile(const std::string& text) {
  std::ofstream(ModuleFolder() / "BASIS.F", std::ios::binary | std::ios::trunc) << text;
}

// Traces go to a file of the data root from the moment the trace is made.
class TraceFile {
 public:
  TraceFile() : path_(DataRoot() / "trace.txt") { setenv("QUILLAR_TRACE", path_.c_str(), 1); }
  ~TraceFile() { unsetenv("QUILLAR_TRACE"); }
  std::string Text() const {
    std::ifstream in(path_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};

struct LoadedBasis {
  explicit LoadedBasis(const std::string& definition) {
    WriteBasisFile(definition);
    head = module.GetInfoBlock(ModuleFolder().c_str());
  }
  // The record of the object with the code.
  const GMOInfoRecord* Record(LONG code) const {
    for (const GMOInfoRecord* record = head; record; record = record->m_next)
      if (record->m_code == code) return record;
    return nullptr;
  }
  void* Handle(LONG code) const { return Record(code) ? Record(code)->m_handle : reinterpret_cast<void*>(0xFFFFFF); }
  std::unique_ptr<CKDEsser> Group(LONG code, CKDPersonInfo person, CByteBuffer* data = nullptr) {
    return std::unique_ptr<CKDEsser>(reinterpret_cast<CKDEsser*>(module.Esser(Handle(code), &person, data, nullptr)));
  }

  CBasisModule module;
  GMOInfoRecord* head = nullptr;
};

inline CKDPersonInfo Person(LONG sex, int years, SHORT height = 170, LONG weight = 70000) {
  return CKDPersonInfo(sex, static_cast<SHORT>(years * 12), height, weight, 0, 1, nullptr);
}
