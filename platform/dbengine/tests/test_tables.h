#pragma once
// Tables made by the tests in their own data root.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "dbengine/dbengine.h"

namespace dbtest {

// A folder of the running test's own: the tests of a program may share one data root, and many make a
// table of the same name.
inline std::string DataPath(const std::string& name) {
  std::filesystem::path folder = std::filesystem::path(std::getenv("QUILLAR_ROOT")) / "data";
  if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
    std::string own = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(own.begin(), own.end(), '/', '_');
    folder /= own;
  }
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

struct Engine {
  Engine() {
    if (!dbengine::EngineStarted()) dbengine::InitEngine();
  }
};

// Name alpha 20, Nr int32, Wert float64, Sub alpha 10, Notiz memo, Bild blob; key (Name, Nr, Sub).
inline dbengine::TableDef ClientDef() {
  using dbengine::FieldType;
  using dbengine::MakeField;
  dbengine::TableDef def;
  def.fields = {MakeField("Name", FieldType::alpha, 20), MakeField("Nr", FieldType::int32),
                MakeField("Wert", FieldType::float64),   MakeField("Sub", FieldType::alpha, 10),
                MakeField("Notiz", FieldType::memo),     MakeField("Bild", FieldType::blob)};
  def.key = {1, 2, 4};
  def.indexes = {{"Wert_Index", {3}, false}};
  return def;
}

inline std::unique_ptr<dbengine::Cursor> Open(const std::string& path, bool read_only = false) {
  std::unique_ptr<dbengine::Cursor> cursor;
  EXPECT_EQ(0, dbengine::OpenTable(path, "PARADOX", {read_only, false}, cursor));
  return cursor;
}

inline dbengine::Result Add(dbengine::Cursor& cursor, const std::string& name, int nr, const std::string& sub = "x",
                            double wert = 0) {
  dbengine::Record record = cursor.NewRecord();
  dbengine::PutText(record, 1, name);
  dbengine::PutInt(record, 2, nr);
  dbengine::PutDouble(record, 3, wert);
  dbengine::PutText(record, 4, sub);
  return cursor.Insert(record);
}

// Names and numbers of every record of the cursor, walking forward from the beginning.
inline std::string Walk(dbengine::Cursor& cursor, bool forward = true) {
  std::string seen;
  forward ? cursor.SetToBegin() : cursor.SetToEnd();
  dbengine::Record record = cursor.NewRecord();
  while ((forward ? cursor.Next(&record) : cursor.Prior(&record)) == 0)
    seen += dbengine::GetText(record, 1) + std::to_string(dbengine::GetInt(record, 2)) + " ";
  return seen;
}

}  // namespace dbtest
