// The database library as its callers see it: a program linked with the texts and database libraries
// alone.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/food_search.h"
#include "brunok/key_maintenance.h"
#include "brunok/nutrients.h"
#include "brunok/own_foods.h"
#include "brunok/plans.h"
#include "brunok/protocols.h"
#include "brunok/recipes.h"
#include "brunok/search_tables.h"
#include "common/arrays/chunk_buffer.h"
#include "test_paths.h"

namespace {

// A file that can't be opened reads as "", so a trace file not yet made has size 0.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A line is taken whole: a '#' after the first column or a trailing blank would become part of the
// name, and its lookup would fail.
std::vector<std::string> ListedExports() {
  std::vector<std::string> names;
  std::istringstream lines(Read(std::string(quillar_test::kFixtures) + "/../linked/exports.txt"));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '#') names.push_back(line);
  return names;
}

// The cast matters because isalnum is undefined for a negative char, which a non-ASCII letter in a
// header can be.
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The names the header declares with the export mark: after "BRUNOK_API" and white space, the word right
// before the first opening parenthesis, unless a semicolon ends the declaration first.
std::vector<std::string> MarkedNames(const std::string& header) {
  static const std::string mark = "BRUNOK_API";
  std::vector<std::string> names;
  std::size_t at = header.find(mark);
  while (at != std::string::npos) {
    const std::size_t after = at + mark.size();
    // Without a name found, the search resumes just past this mark's start, so a mark further on
    // is not skipped.
    std::size_t next = at + 1;
    const std::size_t end = header.find_first_of(";(", after);
    // The white space keeps out longer words that merely begin with the mark.
    if (after < header.size() && std::isspace(static_cast<unsigned char>(header[after])) && end != std::string::npos &&
        header[end] == '(') {
      // Steps back from the parenthesis, first over blanks, then over the word. In "BRUNOK_API
      // LONG KLGetNextRecipe (" that leaves "KLGetNextRecipe"; a '*' before the name stops the
      // walk too.
      std::size_t word_end = end;
      while (word_end > after && std::isspace(static_cast<unsigned char>(header[word_end - 1]))) --word_end;
      std::size_t word_begin = word_end;
      while (word_begin > after && IsWordCharacter(header[word_begin - 1])) --word_begin;
      if (word_begin < word_end) {
        names.push_back(header.substr(word_begin, word_end - word_begin));
        next = end + 1;
      }
    }
    at = header.find(mark, next);
  }
  return names;
}

// The exports every header of the library's interface declares: the umbrella and its area headers.
std::set<std::string> DeclaredExports() {
  std::set<std::string> names;
  const std::filesystem::path folder = std::string(quillar_test::kFixtures) + "/../../include/brunok";
  // Subfolders are not entered. A missing folder throws and so fails the test, where an empty set
  // would let it pass.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".h") continue;
    // A #define of the mark as __attribute__((...)) reads like a declaration of that name, so it
    // is dropped.
    for (const std::string& name : MarkedNames(Read(entry.path().string())))
      if (name != "__attribute__") names.insert(name);
  }
  return names;
}

}  // namespace

// Checks both ways: each listed name must resolve in the library, and each name declared in the
// headers must be listed. RTLD_NOLOAD gives a handle only when the library is already in the
// process, so the test can't load it by itself and hide a missing link.
TEST(LibraryExports, EveryListedExportResolvesInTheDatabaseLibrary) {
  void* library = dlopen("libbrunok.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(nullptr, library) << "the program links the database library";
  const std::vector<std::string> names = ListedExports();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    void* symbol = dlsym(library, name.c_str());
    EXPECT_NE(nullptr, symbol) << name;
    // dlsym on a handle also searches the libraries it depends on. dladdr tells which file the
    // symbol came from, so an export that resolves elsewhere still fails.
    Dl_info where{};
    if (symbol && dladdr(symbol, &where)) {
      EXPECT_NE(nullptr, std::strstr(where.dli_fname, "libbrunok.so")) << name;
    }
  }
  const std::set<std::string> listed(names.begin(), names.end());
  // The set drops repeats, so five lines with one name twice give 5 against 4.
  EXPECT_EQ(names.size(), listed.size()) << "a name listed twice";
  for (const std::string& name : DeclaredExports()) EXPECT_TRUE(listed.count(name)) << name << " is not listed";
  // Gives back the reference the dlopen above took, which it does even with RTLD_NOLOAD.
  dlclose(library);
}

// Nothing here loads the filter library, so a null handle means that the database library no
// longer brings it in.
TEST(LibraryExports, LoadingTheDatabaseLibraryLoadsTheFilterLibrary) {
  void* filter = dlopen("libkulbra.so", RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(nullptr, filter);
  if (filter) dlclose(filter);
}

// Where an export needs two pointers, several calls leave out one at a time and pass the other, so
// the empty result can be laid to the missing one.
TEST(LibraryExports, MissingArgumentsGiveTheEmptyResultAndTouchNothing) {
  CChunkBuffer buffer;
  CategoryListRequest request;
  const CFK key("0100001", 'R');
  EXPECT_EQ(nullptr, KLGetRecipePicture(nullptr));
  EXPECT_EQ(0, KLSetRecipePicture(nullptr, &buffer));
  EXPECT_EQ(0, KLSetRecipePicture(&key, nullptr));
  EXPECT_EQ(0, KLGetNextRecipe(nullptr));
  EXPECT_EQ(0, KLTestSourceForBLSExt(nullptr));
  EXPECT_EQ(0, KLTestXYIngredientsList(nullptr));
  EXPECT_EQ(0, KLGetLMListFK(nullptr, &request));
  EXPECT_EQ(0, KLGetLMListFK(&key, nullptr));
  EXPECT_EQ(0, request.list.GetCount());
  EXPECT_EQ(nullptr, KLFoodstuffNutrientListForRecipe(nullptr, 100, nullptr, nullptr));
  EXPECT_EQ(nullptr, KLCLGetPortionsBez(nullptr, nullptr));
  EXPECT_EQ(0, KLGetQPLANbyFK(0, &key, nullptr, 0));
  EXPECT_EQ(0, KLGetVERZEHR(nullptr, nullptr, 0));

  // Without a key the nested ingredient list gives a new empty list, or frees the one it is given.
  CPointerArray* list = KLGetXYIngredientsList(nullptr, nullptr, 0);
  // Stops the test before the count is read through a null pointer. The last call frees the list,
  // so nothing may use it afterwards.
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(0, list->GetCount());
  EXPECT_EQ(nullptr, KLGetXYIngredientsList(nullptr, list, 0));
}

namespace {

// The trace goes to one file for the whole process, named before the libraries load: the test below
// runs again with it set (see CMakeLists.txt) and reads what its own calls appended.
std::string TraceFile() {
  const char* path = std::getenv("QUILLAR_TRACE");
  return path && std::strcmp(path, "-") != 0 ? path : "";
}

}  // namespace

// Judges each call by what the trace file gained meanwhile, so the lines must have reached the
// file by the time the call returns.
TEST(LibraryExports, TheFollowedExportsTraceTheirBeginAndEndAndTheOthersNothing) {
  const std::string trace = TraceFile();
  if (trace.empty()) GTEST_SKIP() << "runs as brunok_linked_trace_lines with the trace in a file";
  // The file may already hold lines from before this test, so only its growth counts.
  const std::size_t start = Read(trace).size();
  CategoryListRequest request;
  KLGetLMListFK(nullptr, &request);
  EXPECT_EQ(0u, Read(trace).size() - start) << "an export that is not followed";

  // The name is kept beside the call because it must appear letter for letter in the trace.
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"BrunokDeleteRBCache", [] { BrunokDeleteRBCache(); }},
      {"BrunokRemoveRecipeFromPlan", [] { BrunokRemoveRecipeFromPlan(nullptr, nullptr); }},
      {"BrunokTestAllPlanItem", [] { BrunokTestAllPlanItem(0, 0, nullptr); }},
      {"BrunokTestAllPlanItemInfo", [] { BrunokTestAllPlanItemInfo(0, 0, nullptr, nullptr); }},
      {"KLChangeKeyInAllPlanItems", [] { KLChangeKeyInAllPlanItems(0, nullptr, nullptr, 0, nullptr, nullptr); }},
      {"BrunokStddRemoveList", [] { BrunokStddRemoveList(nullptr); }},
      {"BrunokStddModifyList", [] { BrunokStddModifyList(0, nullptr); }},
      {"BrunokStddNotInUse", [] { BrunokStddNotInUse(nullptr, nullptr, 0); }},
  };
  for (const Case& c : cases) {
    // Measured anew for each case, so surplus lines from one export don't fail the next.
    const std::size_t before = Read(trace).size();
    c.call();
    const std::string name = c.name;
    // The comparison is exact: one begin, then one end, with no line of another followed export
    // between them or after.
    EXPECT_EQ("Brunok.DLL: " + name + ":begin\nBrunok.DLL: " + name + ":end\n", Read(trace).substr(before)) << name;
  }
}
