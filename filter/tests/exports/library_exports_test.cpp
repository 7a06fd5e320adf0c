/*
 * Calls the C entry points of the filter library and checks return codes, the last error's title
 * and text, and the bytes of the files they read and write. Some tests work on the pool inside the
 * test process, others start a probe process so that the pool is built from the pool file again.
 * The pool file, the pool in memory and the last error are shared between tests, so a test sets up
 * the ones it depends on before it looks at them.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/files/out_file.h"
#include "common/filter/result_list_entry.h"
#include "kulbra/kulbra.h"
#include "probe_run.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison. Binary mode keeps the \r\n line ends as they are on disk.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream is closed when the function returns, so the bytes
// can be read by a probe process right afterwards.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string Fixture(const char* name) { return ReadBytes(fs::path(quillar_test::kFixtures) / name); }

// The pool file's path, without the copies of a damaged pool that an earlier test of the process left.
fs::path PoolFile() {
  char path[260] = {};
  const fs::path pool = KTGetTrueTableName(1300130, path);
  // An output stream creates no directories, so without this WriteBytes() would silently write
  // nothing on a fresh root.
  fs::create_directories(pool.parent_path());
  // Removing a file that is not there is no error, so the copies need no check first.
  for (const char* copy : {".defekt", ".defekt2", ".neu"}) fs::remove(pool.string() + copy);
  return pool;
}

// QUILLAR_ROOT has to be set before this is called, since a path cannot be made from a null
// pointer.
fs::path InRoot(const char* name) { return fs::path(std::getenv("QUILLAR_ROOT")) / name; }

// Each run of the probe is a new process that makes the pool anew from the pool file.
quillar_test::ProbeOutput RunProbe(std::vector<std::string> arguments) {
  // The arguments are commands, each followed by its own operands, and the output is looked up by
  // command name, as in run.at("import").
  return quillar_test::RunProbe("kulbra_pool_probe", std::move(arguments));
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

TEST(LibraryExports, ANegativeIndexIsReportedAndNoExceptionLeaves) {
  CPointerArray list;
  CFK key;
  key.SetFromText("B123456", 'b');
  Kulbra_RL_NewEntry(&list, -1, &key, "Apfel");
  EXPECT_EQ(0, list.GetCount());
  EXPECT_STREQ("Fehler in Kulbra.DLL::\"Kulbra_RL_NewEntry\"", KTGetLastErrTitle()) << "the export's name";
  EXPECT_STREQ("Eine MFC-Ausnahme 'Unspecified' wurde geworfen.", KTGetLastErrText());
  // A second export fails with another bad index, which shows that the title is replaced on each
  // failure and does not just remain from the call above.
  KulbraDeleteParle(&list, -3);
  EXPECT_STREQ("Fehler in Kulbra.DLL::\"KulbraDeleteParle\"", KTGetLastErrTitle());
}

TEST(LibraryExports, FilesThatCannotBeOpenedAreReportedWithTheirPath) {
  const std::string missing = InRoot("fehlt.qlf").string();
  EXPECT_EQ(1, KDFoodStuffFilterReadFromAscFile(missing.c_str(), 0));
  EXPECT_EQ("Kann Datei " + missing + " nicht lesen!", std::string(KTGetLastErrText()));
  EXPECT_STREQ("Fehler in Kulbra.DLL::KDFoodStuffFilterReadFromAscFile", KTGetLastErrTitle());
  EXPECT_EQ(1, KDFoodStuffFilterAppendToAscFile(missing.c_str()));
  EXPECT_EQ("Kann Datei " + missing + " nicht schreiben!", std::string(KTGetLastErrText()));
  EXPECT_FALSE(fs::exists(missing)) << "appending creates no file";
  // Without a writer there is no path to name, which is why the expected text has two blanks in a
  // row after "Datei".
  EXPECT_EQ(1, KDFoodStuffFilterAscWriteToWRITECLASS(nullptr));
  EXPECT_EQ("Kann Datei  nicht schreiben!", std::string(KTGetLastErrText()));
}

TEST(LibraryExports, FiltersGoIntoTheCallersOpenFileAndAtTheEndOfAnExistingOne) {
  // The pool holds the imported filter alone: whatever an earlier test saved or made is gone first.
  fs::remove(PoolFile());
  ASSERT_EQ(0, KDFoodStuffFilterClearPool());
  const fs::path import = InRoot("obst.qlf");
  WriteBytes(import, Fixture("OBSTARM.QLF"));
  ASSERT_EQ(0, KDFoodStuffFilterReadFromAscFile(import.c_str(), 0));

  const fs::path own = InRoot("eigen.txt");
  COutFile out;
  // The caller writes before and after the export into the same open file. The filters must land
  // between "Kopf" and "Ende", so the export may neither close the file nor move its position.
  out.Open(own.c_str());
  out << "Kopf\r\n";
  EXPECT_EQ(0, KDFoodStuffFilterAscWriteToWRITECLASS(&out));
  out << "Ende";
  out.Close();
  // The fixture serves as import and as expected export, so reading and writing a filter must give
  // the same bytes.
  EXPECT_EQ("Kopf\r\n" + Fixture("OBSTARM.QLF") + "Ende", ReadBytes(own));

  WriteBytes(own, "alt\r\n");
  EXPECT_EQ(0, KDFoodStuffFilterAppendToAscFile(own.c_str()));
  EXPECT_EQ("alt\r\n" + Fixture("OBSTARM.QLF"), ReadBytes(own));
  EXPECT_EQ(0, KDFoodStuffFilterClearPool());
  EXPECT_EQ(0, KDFoodStuffFilterAppendToAscFile(own.c_str()));
  EXPECT_EQ("alt\r\n" + Fixture("OBSTARM.QLF"), ReadBytes(own)) << "a cleared pool writes nothing";
}

TEST(LibraryExports, RecipeSelectionAndExtraInformationStartEmpty) {
  EXPECT_EQ(0, KulbraIsRecipeSelection());
  EXPECT_STREQ("       ", KulbraGetSelectedRecipe()) << "the code part of a blank compact key";
  // The buffers have room for one and two characters plus the terminator, and start with x so that
  // the test can tell they were written.
  char type[2] = "x";
  char provider[3] = "xx";
  EXPECT_STREQ("       ", KulbraGetSelectedRecipe2(type, provider));
  EXPECT_STREQ("b", type);
  EXPECT_STREQ("  ", provider);
  // Both output buffers are optional; the code is returned without them as well.
  EXPECT_STREQ("       ", KulbraGetSelectedRecipe2(nullptr, nullptr));
  EXPECT_EQ(0, KulbraGetExtraInfo());
  KulbraResetExtraInfo();
  EXPECT_EQ(0, KulbraGetExtraInfo());
}

TEST(LibraryExports, APoolSavedAndReadAgainIsTheSame) {
  const fs::path pool = PoolFile();
  WriteBytes(pool, Fixture("FILTER.BIN"));
  // Nothing is changed between loading and saving, so the file must come out byte for byte the
  // same, with neither a damage copy nor a .neu file left beside it.
  const auto saved = RunProbe({"save", "error"});
  EXPECT_EQ("0", saved.at("save"));
  EXPECT_EQ("", saved.at("error"));
  EXPECT_EQ(Fixture("FILTER.BIN"), ReadBytes(pool));
  EXPECT_FALSE(fs::exists(pool.string() + ".defekt"));
  EXPECT_FALSE(fs::exists(pool.string() + ".neu"));
}

TEST(LibraryExports, ClearingBeforeThePoolIsMadeDoesNothingAndImportsAddToThePoolFile) {
  const fs::path pool = PoolFile();
  WriteBytes(pool, Fixture("FILTER.BIN"));
  const fs::path import = InRoot("neu.qlf");
  WriteBytes(import, "F0 Neu\r\nfp birne\r\nf9 Neu\r\n@\r\n");
  // The clear comes before any command has made the pool, so it must not empty it. The import then
  // loads the two filters of the pool file and adds a third; had the clear taken effect, the
  // export below would hold one "F0 " line, not three.
  const auto run = RunProbe({"clear", "import", import.string(), "0", "save"});
  EXPECT_EQ("0", run.at("import"));
  const fs::path exported = InRoot("alle.qlf");
  // Appending creates no file, so an empty one has to be there first.
  WriteBytes(exported, "");
  RunProbe({"append", exported.string()});
  const std::string text = ReadBytes(exported);
  EXPECT_EQ(3, CountOf(text, "F0 "));
  EXPECT_NE(std::string::npos, text.find("F0 Kost_1\r\nfo Obst_arm\r\n"));
  EXPECT_NE(std::string::npos, text.find("F0 Neu\r\nfp birne\r\n"));
  EXPECT_EQ(0, KDFoodStuffFilterClearPool());
}

TEST(LibraryExports, ADamagedPoolFileIsKeptBesideTheNewOne) {
  const fs::path pool = PoolFile();
  // The count and the first record; the second record and the end byte are lost.
  const std::string damaged = Fixture("FILTER.BIN").substr(0, 21);
  WriteBytes(pool, damaged);
  const auto run = RunProbe({"save", "error"});
  EXPECT_EQ("Kann Datei " + pool.string() + " nicht lesen!", run.at("error"));
  EXPECT_EQ(damaged, ReadBytes(pool.string() + ".defekt"));
  const fs::path exported = InRoot("rest.qlf");
  WriteBytes(exported, "");
  RunProbe({"append", exported.string()});
  EXPECT_EQ("F0 Kost_1\r\nf9 Kost_1\r\n@\r\n", ReadBytes(exported))
      << "the filter before the damage stays; its link to a filter lost with the damage goes";

  // The same damage again while .defekt from the first run still exists. PoolFile() is not called
  // a second time, as it would remove that copy and the new one could take its name.
  WriteBytes(pool, damaged);
  RunProbe({"save"});
  EXPECT_EQ(damaged, ReadBytes(pool.string() + ".defekt2")) << "an older copy is not overwritten";
}

// Every entry point the other deliverables call is found by name in the shared library, undecorated.
TEST(LibraryExports, EveryEntryPointResolvesByName) {
  const char* const names[] = {
      "KDFoodStuffFilterDialog",
      "KDFoodStuffFilterDialog2",
      "KDFoodStuffFilterDialogMulti",
      "Kulbra_RL_SetSize",
      "Kulbra_RL_NewEntry",
      "Kulbra_RLE_NewArray",
      "Kulbra_Remove_RLE",
      "KulbraDeleteParle",
      "KulbraParleRemoveAll",
      "KulbraFlagFilterRemoveAll",
      "KDFoodStuffFilterSavePool",
      "KDFoodStuffFilterClearPool",
      "KDFoodStuffFilterReadFromAscFile",
      "KDFoodStuffFilterAppendToAscFile",
      "KDFoodStuffFilterAscWriteToWRITECLASS",
      "KulbraRecipeSelection",
      "KulbraRecipeSelection2",
      "KulbraIsRecipeSelection",
      "KulbraGetSelectedRecipe",
      "KulbraGetSelectedRecipe2",
      "KulbraGetExtraInfo",
      "KulbraResetExtraInfo",
  };
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so the names are
  // looked up in the copy that the tests above call and not in one loaded for this test.
  void* library = dlopen("libkulbra.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : names) EXPECT_NE(dlsym(library, name), nullptr) << name;
  dlclose(library);
}
