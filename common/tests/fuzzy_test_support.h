#pragma once
// Helpers of the fuzzy and eater tests: definitions by their limits and files read back whole.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/files/out_file.h"
#include "common/fuzzy/fuzzy.h"

inline CKDFuzzy MakeDefinition(const char* code, WORD kind, double ref, double low, double upper, double bad) {
  CKDFuzzy definition;
  definition.m_code = code;
  definition.m_kind = kind;
  definition.m_ref = ref, definition.m_low = low, definition.m_upper = upper, definition.m_bad = bad;
  return definition;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Inside the test's own data root, so that tests running side by side never share a file.
inline std::string TestFilePath(const char* name) {
  const char* root = std::getenv("QUILLAR_ROOT");
  return std::string(root && *root ? root : ::testing::TempDir().c_str()) + "/" + name;
}

// What a writer puts into a COutFile, as bytes.
template <typename Writer>
std::string WrittenBy(Writer&& write) {
  const std::string path = TestFilePath("written.txt");
  COutFile file;
  file.Open(path.c_str());
  write(file);
  file.Close();
  return ReadWholeFile(path);
}
