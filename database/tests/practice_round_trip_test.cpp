// A practice as a counsellor makes it, on a data root the program's own first start made: own foods in a
// new category with their nutrients, a recipe of them with its picture, servings, names, a heading, a
// standard protocol, a client with two sessions, consumption and a stored plan, and filters. It is backed
// up by the menu's path and restored by "Datenimport, Rücksichern" into a second root the program made;
// every table of the user's data and the filter pool come back row for row, field by field. Each side runs
// as the program runs: a process of its own, started on its root after the program's first start there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "brunok/backup.h"
#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/engine.h"
#include "brunok/headings.h"
#include "brunok/own_foods.h"
#include "brunok/plans.h"
#include "brunok/portions.h"
#include "brunok/protocols.h"
#include "brunok/recipe_editing.h"
#include "brunok/recipes.h"
#include "brunok/restore.h"
#include "brunok/sessions.h"
#include "common/arrays/chunk_buffer.h"
#include "common/plan/plan_header.h"
#include "framework/host_path.h"
#include "gui_controls/dialog_driver.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "gui_display/application.h"
#include "kulbra/kulbra.h"
#include "table_rows.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "win/process.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

namespace fs = std::filesystem;

std::string Root() { return std::getenv("QUILLAR_ROOT"); }

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file the parent leaves in a root for the step its process is to take there.
constexpr const char* kStepFile = "practice-step";
constexpr const char* kDoneFile = "practice-step-done";

// Runs a program on another data root until it ends; its exit code, -1 when it did not end in time.
int RunOn(const fs::path& root, const std::string& program, const std::vector<std::string>& arguments,
          const std::vector<std::pair<const char*, std::string>>& variables = {}) {
  const std::string own_root = Root();
  setenv("QUILLAR_ROOT", root.c_str(), 1);
  for (const auto& [name, value] : variables) setenv(name, value.c_str(), 1);
  const long child = win::StartChild(program, arguments);
  for (const auto& [name, value] : variables) unsetenv(name);
  setenv("QUILLAR_ROOT", own_root.c_str(), 1);
  if (child <= 0) return -2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  int status = 0;
  while (waitpid(static_cast<pid_t>(child), &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      win::TerminateChild(child);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program's first start on a new root: its test switch ends it once the start is done.
int FirstStart(const fs::path& root) {
  fs::create_directories(root);
  return RunOn(root, (fs::path(quillar_test::kBinDir) / "quillar").string(), {},
               {{"QUILLAR_SNAPSHOT", (root / "first-start").string()}});
}

// One step of the practice in a process of this program on the root: true when it ran through.
bool Step(const fs::path& root, const std::string& step) {
  std::ofstream(root / kStepFile) << step;
  fs::remove(root / kDoneFile);
  const int code = RunOn(root, fs::read_symlink("/proc/self/exe").string(),
                         {"--gtest_filter=PracticeStep.TakesTheStepItsRootAsksFor"});
  return code == 0 && fs::exists(root / kDoneFile);
}

// Every table of the user's data and the search and kind tables made from it, by file name; the filter pool.
std::map<std::string, std::string> Practice(const fs::path& root) {
  std::map<std::string, std::string> tables;
  for (const char* folder : {"DATEN", "REZEPTE", "GRAFIK"})
    for (const auto& entry : fs::directory_iterator(root / "data" / folder))
      if (entry.path().extension() == ".DB")
        tables[std::string(folder) + "/" + entry.path().filename().string()] = table_rows::TableRows(entry.path());
  for (const char* table : {"BLSKURZ.DB", "ARTEN.DB", "GRUPPEN.DB"})
    tables[std::string("TEMPDATEN/") + table] = table_rows::TableRows(root / "data" / "TEMPDATEN" / table);
  tables["DATEN/FILTER.BIN"] = Read(root / "data" / "DATEN" / "FILTER.BIN");
  return tables;
}

// The rows only one of two sorted dumps holds, each marked by the side that holds it.
std::string Difference(const std::string& made, const std::string& restored) {
  const auto lines = [](const std::string& text) {
    std::multiset<std::string> set;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      set.insert(text.substr(at, end - at));
    }
    return set;
  };
  const std::multiset<std::string> before = lines(made), after = lines(restored);
  std::string shown;
  for (const std::string& line : before)
    if (!after.count(line)) shown += "- " + line + "\n";
  for (const std::string& line : after)
    if (!before.count(line)) shown += "+ " + line + "\n";
  return shown;
}

CFK Key(char type, const char* provider, const char* code, const char* version = nullptr) {
  CFK key;
  key.SetParts(type, provider, code, version);
  return key;
}

// A food of the demonstration food table: barley.
const CFK kBarley = Key('B', "LS", "C100100");

// A small picture as the recipe panel stores one: a mark, the length, and the bitmap file.
void RecipePicture(CChunkBuffer& stored) {
  std::vector<BYTE> bmp(54 + 16, 0);
  bmp[0] = 'B', bmp[1] = 'M';
  const auto put = [&](std::size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i) bmp[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
  };
  put(2, static_cast<DWORD>(bmp.size())), put(10, 54), put(14, 40), put(18, 2), put(22, 2);
  bmp[26] = 1, bmp[28] = 24;
  put(34, 16);
  for (std::size_t i = 54; i < bmp.size(); ++i) bmp[i] = static_cast<BYTE>(i * 7);
  BYTE prefix[8] = {1, 0, 0, 1};
  for (int i = 0; i < 4; ++i) prefix[4 + i] = static_cast<BYTE>(bmp.size() >> (8 * i));
  stored.Append(prefix, 8);
  stored.Append(bmp.data(), static_cast<DWORD>(bmp.size()));
}

// The practice, made through the exports the forms call, as the forms call them.
void MakePractice() {
  // "BLS Erweiterung": F8 makes category 01; Ctrl+Ins, "Nein", a food named and given its nutrients as the
  // form stores them; a second food copied from the food table.
  const CFK own_category = Key('X', "01", "       ");
  ASSERT_EQ(1, KLNewProviderOrGroup(&own_category));
  const auto new_food = [](const char* name, double portion, const CFK* source) {
    char code[9] = {};
    EXPECT_NE(0, KLGetNewFoodKey("X", "01", code, 0));
    const CFK food = Key('X', "01", code, "    ");
    char text[82] = {};
    std::snprintf(text, sizeof text, "%s", name);
    double made = 0;
    EXPECT_EQ(1, KLAddFoodstuff("", &food, &made, text, source));
    EXPECT_EQ(1, KLEditFoodName(&food, name));
    EXPECT_EQ(1, KLEditFoodPortion(&food, portion));
    return food;
  };
  const CFK quark = new_food("Hausquark Muster", 150, nullptr);
  for (const auto& [code, amount] : {std::pair{"GJZB", "300000 J"}, {"ZE", "12 g"}, {"VC", "20 mg"}, {"ZF", "4,5 g"}}) {
    ASSERT_EQ(1, KLAddBLSExtIList(&quark, code)) << code;
    ASSERT_EQ(1, KLSetIngredientAmount(&quark, code, amount)) << code;
  }
  const CFK barley_copy = new_food("Gerste vom Hof", 60, &kBarley);

  // A kitchen unit with a serving of the own food, a name and a changed name of a food-table food.
  const LONG cup = KLKUPortion(0, "Becher", "Becher");
  ASSERT_NE(0, cup);
  PortionListEntry unit;
  unit.Set(nullptr, cup, "Becher", "Becher", 0, 0, 0.0, 0, nullptr, 0, 0.0);
  ASSERT_NE(0, KLTestAndOverTake(&quark, &unit, 250));
  LONG name_number = 0;
  ASSERT_EQ(1, KLAddBezToBezList(&kBarley, &name_number, "Gerstenkorn"));
  ASSERT_NE(0, KLEditBLSAend(&kBarley, 0x02 | 0x40, "Meine Gerste", 0, nullptr, 0, 0));
  ASSERT_EQ(1, BrunokUeTrAdd(0,
                             "Fr\xFChst\xFC"
                             "ck"));

  // A recipe of the own foods and barley, with its texts and picture.
  const CFK recipe_category = Key('R', "01", "0      "), recipe_group = Key('R', "01", "01     ");
  ASSERT_EQ(1, KLNewProviderOrGroup(&recipe_category));
  ASSERT_EQ(1, KLNewProviderOrGroup(&recipe_group));
  const CFK recipe = Key('R', "01", "0100001");
  ASSERT_EQ(1, KLNewRecipe(&recipe));
  const CString recipe_name("Quarkspeise");
  ASSERT_NE(0, BrunokRecipeChangeName(&recipe, &recipe_name));
  ASSERT_EQ(0, BrunokRecipeTexteAendern(&recipe, "schnell", "Quark\tr\xFChren\r\nGerste dazu"));
  {
    std::vector<std::unique_ptr<IngredientInsertDetail>> details;
    std::vector<std::unique_ptr<IngredientInsertItem>> items;
    CPointerArray list;
    LONG order = 1;
    for (const CFK& food : {quark, barley_copy, kBarley}) {
      details.push_back(std::make_unique<IngredientInsertDetail>());
      items.push_back(std::make_unique<IngredientInsertItem>());
      items.back()->Key = food;
      items.back()->OrderNumber = order++;
      items.back()->Detail = details.back().get();
      list.Add(items.back().get());
    }
    CFK present(nullptr, 'b'), inserted(nullptr, 'b');
    const CFK first(nullptr, 'b');
    ASSERT_EQ(0, BrunokEinigeZutatenEinfuegen(0, &recipe, &first, &list, &present, &inserted, 0));
    double portion = 0, total = 0;
    ASSERT_EQ(0, BrunokNeueMengeZutat(&recipe, &quark, 200, &portion, &total));
  }
  CChunkBuffer picture;
  RecipePicture(picture);
  ASSERT_EQ(1, KLSetRecipePicture(&recipe, &picture));

  // A standard protocol of the own food and barley.
  StddRecordEntry protocol;
  protocol.CurrentKey = Key('S', "A0", "QUARK");
  ASSERT_EQ(1, BrunokStddModifyList(4, &protocol));
  ASSERT_EQ(0, KLInsertFoodstuff(&protocol.CurrentKey, &quark, nullptr));
  ASSERT_EQ(0, KLInsertFoodstuff(&protocol.CurrentKey, &kBarley, &quark));

  // A client in a new category with her data, two sessions, a consumption protocol of the own food, the
  // recipe and barley, and a stored plan.
  const CFK client_category = Key('C', "01", "00000000");
  ASSERT_EQ(1, KLNewProviderOrGroup(&client_category));
  CFK session = Key('C', "01", "        ", "    ");
  ASSERT_EQ(1, BrunokNewClient(&session, 1));
  {
    ClientDataRecord data;
    ASSERT_EQ(1, BrunokClientGetData(&session, &data));
    data.Surname = "Muster", data.FirstName = "Erika", data.Town = "Bonn";
    data.Sex = 0, data.SessionSex = 0;
    data.Birthday = ZentorGetGerJulianString("15.03.1980");
    data.Height = 1.65, data.Weight = 60, data.PlanningDays = 1;
    data.Title =
        "Erstgespr\xE4"
        "ch";
    data.SurnameChanged = data.FirstNameChanged = data.TownChanged = data.SexChanged = data.SessionSexChanged = 1;
    data.BirthdayChanged = data.HeightChanged = data.WeightChanged = data.PlanningDaysChanged = data.TitleChanged = 1;
    ASSERT_EQ(1, BrunokClientPutData(&session, &data, 3));
  }
  {
    std::vector<LMEntry> entries = {{quark, -1, {}, nullptr}, {recipe, -1, {}, nullptr}, {kBarley, -1, {}, nullptr}};
    CPointerArray current, added;
    for (LMEntry& entry : entries) added.Add(&entry);
    ASSERT_EQ(0, KLInsertSomeFoodstuffC(0, &session, nullptr, nullptr, &current, &added, nullptr, nullptr, 0));
    for (const auto& [food, grams] : {std::pair{quark, 250.0}, {recipe, 180.0}, {kBarley, 40.0}}) {
      VerzehrDatenSatz row;
      row.Key = food;
      row.Amount = grams, row.AmountChanged = 1;
      ASSERT_EQ(1, KLWriteVerzehrDatenSatz(&session, &row));
    }
  }
  CFK second = session;
  ASSERT_EQ(1, BrunokNewSession(&second));
  // A catering group's plan in a category of its own.
  const CFK plan_category = Key('F', "01", "00000000");
  ASSERT_EQ(1, KLNewProviderOrGroup(&plan_category));
  CFK group_plan = Key('F', "01", "        ", "    ");
  ASSERT_EQ(1, BrunokNewClient(&group_plan, 1));
  {
    CPlanHeader header;
    ASSERT_EQ(1, KLClientDataGetFromDB(&header, &second));
    const std::string plan = Read(std::string(quillar_test::kFixtures) + "/plans/folded.vmo");
    ASSERT_FALSE(plan.empty());
    CChunkBuffer blocks;
    blocks.Append(reinterpret_cast<const BYTE*>(plan.data()), static_cast<DWORD>(plan.size()));
    StoredPlanWrite write(&header, &second);
    ASSERT_EQ(1, write.Write(&blocks));
  }

  // Two filters, one naming the other, taken in by the filter administration.
  const std::string filters = Root() + "/filters.QLF";
  std::ofstream(filters, std::ios::binary) << "F0 Wenig_Fett\r\nfp Quark\r\nf9 Wenig_Fett\r\n@\r\n"
                                              "F0 Mit_Verweis\r\nfo Wenig_Fett\r\nf9 Mit_Verweis\r\n@\r\n";
  ASSERT_EQ(0, KDFoodStuffFilterReadFromAscFile(filters.c_str(), 0));
  ASSERT_EQ(0, KDFoodStuffFilterSavePool());
}

// The boxes and dialogs of the two steps: the save dialog takes what it proposes.
class StepSink : public gui::DialogDriver, public gui::FileDialogAnswers {
 public:
  int FileDialog(const gui::FileDialogRequest& request, CString& path) override {
    path = gui::ProposedPath(request);
    return IDOK;
  }
};

// The menu's "Sichern": the whole database with its pictures, into the file the save dialog proposes.
void BackUp() {
  StepSink sink;
  win::ScopedInteractionSink scoped(sink);
  sink.AnswerBox("Bilder auch exportiert", IDYES);
  sink.AnswerBox("Sicherung erfolgreich", IDOK);
  const CString file_name = BrunokSer_Generate_Save_Filename(1);
  CFK whole_database;
  whole_database.SetParts(' ', nullptr, nullptr, nullptr);
  CPointerArray keys;
  keys.Add(&whole_database);
  EXPECT_EQ(0, KLSerOutCFK(0, file_name, 0, &keys, 0)) << KTGetLastErrText();
  keys.RemoveAll();
  EXPECT_TRUE(sink.unexpected().empty()) << sink.unexpected().front();
  EXPECT_TRUE(sink.Unused().empty());
}

// The menu's "Datenimport, Rücksichern": the backup chosen in the dialog, which lists the backups.
void Restore() {
  gui::EnsureApplication();
  win::SetHeadless(false);
  StepSink sink;
  win::ScopedInteractionSink scoped(sink);
  const HWND frame = window::CreateWindowModel({"Frame", "Haupt", 0, 0, WS_VISIBLE, {}},
                                               [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  KASetMainFrameWnd(frame);
  constexpr int kBackupDialog = 102, kFileList = 1002;
  sink.Expect(kBackupDialog).Select(kFileList, 0).Click(IDOK);
  set_CompleteRestoreFlag(1);
  EXPECT_EQ(0, Data_Restore(frame, frame, KTEditProtCategorys() ? 1 : 0)) << KTGetLastErrText();
  EXPECT_TRUE(sink.unexpected().empty()) << sink.unexpected().front();
  EXPECT_TRUE(sink.Unused().empty());
  KASetMainFrameWnd(0);
  DestroyWindow(frame);
}

}  // namespace

// The step the parent test asks its process for; nothing without the parent.
TEST(PracticeStep, TakesTheStepItsRootAsksFor) {
  const fs::path root = Root();
  std::string step;
  if (!std::getline(std::ifstream(root / kStepFile), step)) GTEST_SKIP() << "runs only as a step of the round trip";
  KTSetEndOnBDEError(0);
  ASSERT_EQ(1, KLBDEInit(1, 1));
  if (step == "make") {
    ASSERT_NO_FATAL_FAILURE(MakePractice());
    ASSERT_NO_FATAL_FAILURE(BackUp());
  } else if (step == "restore") {
    // The backup from the other root in this root's backup folder, where the restore dialog looks, under
    // a name of its own: the restore first backs this root up under the time's name.
    std::string from;
    ASSERT_TRUE(std::getline(std::ifstream(root / "practice-archive"), from));
    char folder[261] = {};
    const fs::path backups = framework::HostPath(KTGetAliasPath(":SICHERUNG:", folder));
    fs::create_directories(backups);
    fs::copy_file(from, backups / "Praxis.QLS");
    ASSERT_NO_FATAL_FAILURE(Restore());
  } else {
    FAIL() << "unknown step " << step;
  }
  KLBDEExit();
  if (!HasFailure()) std::ofstream(root / kDoneFile) << "done";
}

TEST(PracticeRoundTrip, APracticeMadeInTheFormsComesBackWholeIntoARootTheProgramMade) {
  const fs::path first = fs::path(Root()) / "first", second = fs::path(Root()) / "second";
  ASSERT_EQ(0, FirstStart(first));
  ASSERT_EQ(0, FirstStart(second));
  ASSERT_TRUE(Step(first, "make"));
  std::vector<fs::path> backups;
  for (const auto& entry : fs::directory_iterator(first / "data" / "SICHERUNG")) backups.push_back(entry.path());
  ASSERT_EQ(1u, backups.size());
  EXPECT_EQ("PK", Read(backups.front()).substr(0, 2)) << "an archive with its pictures";
  std::ofstream(second / "practice-archive") << backups.front().string();
  ASSERT_TRUE(Step(second, "restore"));

  const std::map<std::string, std::string> made = Practice(first), restored = Practice(second);
  // Every table a backup writes holds some of the practice (the measured values apart, for which a new
  // data root has no categories).
  for (const char* table :
       {"DATEN/PROVIDER.DB", "DATEN/BLS-UETR.DB", "DATEN/BLS_KU.DB", "DATEN/BLS-SRVL.DB", "DATEN/BLS-ANML.DB",
        "DATEN/BLS_AEND.DB", "DATEN/BLSEXTS.DB", "DATEN/BLSEXTI.DB", "REZEPTE/REZ_GRP.DB", "REZEPTE/REZ_REZ.DB",
        "REZEPTE/REZ_ZUT.DB", "GRAFIK/GRAFIK.DB", "DATEN/STDDPLAN.DB", "DATEN/STDD_POS.DB", "DATEN/KUNDE.DB",
        "DATEN/SITZUNG.DB", "DATEN/VERZEHR.DB", "DATEN/FILTER.BIN"})
    EXPECT_NE("", made.at(table)) << table << " holds the practice";
  for (const auto& [name, rows] : made) {
    ASSERT_EQ(1u, restored.count(name)) << name;
    EXPECT_TRUE(rows == restored.at(name)) << name << ":\n" << Difference(rows, restored.at(name));
  }
}
