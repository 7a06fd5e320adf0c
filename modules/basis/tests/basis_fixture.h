#pragma once
// A basis module over a definition file of the test's data root ("gmo/BASIS.F"), headless or with a
// recording sink, and the trace of the test read back.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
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

inline std::filesystem::path TracePath() { return DataRoot() / "trace.txt"; }

// What the process traces from the moment this is made. The trace opens its file once per process, so
// the program's tests all trace there from their start (basis_trace.cpp); each reads only its own part.
class TraceFile {
 public:
  TraceFile() : path_(TracePath()) {
    setenv("QUILLAR_TRACE", path_.c_str(), 1);
    std::error_code error;
    const auto size = std::filesystem::file_size(path_, error);
    start_ = error ? 0 : static_cast<std::streamoff>(size);
  }
  std::string Text() const {
    std::ifstream in(path_);
    in.seekg(start_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
  std::streamoff start_ = 0;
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
