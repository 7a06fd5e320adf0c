// Automation engine sessions through the host interface, with the automation engine stand-in serving the
// engine's objects and the session module ("Sitzung") giving the person's eater.

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "engine_host.h"
#include "planning_engine/planning_engine.h"

namespace {

using namespace engine_host;

// KZAOMDump writes its file just while this setting is 1. The tests that switch it on set it back
// to 0 right after the dump.
constexpr LONG kAllowDumpSetting = 10182;

// A nutrient code packed as the library packs it, the first character lowest.
LONG Packed(const char* code) {
  // Takes at most four characters and leaves the upper bytes 0 for shorter codes. "VC" is 0x56 for
  // V plus 0x43 shifted by 8 for C, which makes 0x4356.
  DWORD word = 0;
  // The cast to unsigned char keeps a character above 127 from being sign-extended into the higher
  // bytes.
  for (int i = 0; i < 4 && code[i]; ++i) word |= DWORD(static_cast<unsigned char>(code[i])) << (8 * i);
  return static_cast<LONG>(word);
}

// Returns the raw bytes with their CRLF line ends, which the golden log and the dump checks rely
// on. A file that cannot be opened reads as empty text.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class PlanningSession : public EngineHost {
 protected:
  void SetUp() override {
    EngineHost::SetUp();
    ASSERT_TRUE(planning_engine::Register());
  }
  void TearDown() override {
    // Recording is a state of the server, which stays loaded after the test, so it is switched off
    // here or it would run on into the next test.
    Record(nullptr);
    EngineHost::TearDown();
  }
  void Modules() override {
    const fs::path folder = AliasFolder(":GMO:");
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_symlink(fs::path(quillar_test::kBinDir) / "test-modules" / "engine_diet.n32", folder / "diet.n32");
  }

  // The stand-in's recording switch, in the server the automation layer loads; the server stays loaded
  // for the process, as the layer keeps it.
  static void Record(const char* path) {
    // Opening a library that is already loaded returns the same instance, so the switch reaches
    // the server the sessions use. RTLD_NODELETE keeps it, and the switch just set, in place after
    // the dlclose below.
    void* server =
        dlopen((fs::path(quillar_test::kBinDir) / planning_engine::kServer).c_str(), RTLD_NOW | RTLD_NODELETE);
    ASSERT_NE(nullptr, server) << dlerror();
    auto record = reinterpret_cast<planning_engine::RecordEntry>(dlsym(server, planning_engine::kRecordEntry));
    ASSERT_NE(nullptr, record);
    record(path);
    dlclose(server);
  }

  // Returns the new handle, counting from 0, or a negative code if the opening fails. Callers that
  // expect a failure therefore compare the return value directly.
  LONG Open() { return ORVENAL(Lib(), KZAOMInit)(0, 0, 420, 170, 70, 0, 0, 0); }
  // Answers 0 for a live handle as well as for an ended or unknown one, so its result does not
  // tell whether there was a session to end.
  LONG End(LONG handle) { return ORVENAL(Lib(), KZAOMEnd)(handle); }

  // A food with its nutrient values per 100 g.
  void SendFood(LONG handle, const char* name, std::initializer_list<std::pair<const char*, const char*>> values) {
    // The begin call takes a pointer to a CString, so the name needs a variable of its own. The
    // nutrients are accepted just between this begin and the matching end. An ASSERT here leaves
    // the helper alone; the calling test carries on.
    const CString text = name;
    ASSERT_EQ(0, ORVENAL(Lib(), KZAOMSendFoodStuffBegin)(handle, &text));
    for (const auto& [code, value] : values) {
      const CString number = value;
      ASSERT_EQ(0, ORVENAL(Lib(), KZAOMSendFoodNutrient)(handle, code, &number)) << code;
    }
    ASSERT_EQ(0, ORVENAL(Lib(), KZAOMSendFoodStuffEnd)(handle));
  }

  // One planned food. The five quantity values go to KZAOMAddQuantitiesToFood in this order. A
  // high of 0 sets no upper limit: "Saft" has 0 there and still rises above 0 g when optimised.
  struct Planned {
    const char* food;
    float amount;                  // IST, g
    float measure, step, low, high, reach;  // the quantity's five values
  };
  // Two classes: "Obst" with the clusters "Frisch" (number 1) and "Saft" (2), "Brot" with one cluster.
  void SendClasses(LONG handle, const Planned (&planned)[4]) {
    ASSERT_EQ(0, ORVENAL(Lib(), KZAOMBeginClasses)(handle));
    // Each call attaches to what was added last, so a class must come before its clusters, a
    // cluster before its foods and a food before its quantity. A null class_name starts no new
    // class, which puts "Saft" into "Obst" beside "Frisch".
    const struct {
      const char* class_name;
      const char* cluster;
      SHORT number;
      int first, count;
    } kLayout[] = {{"Obst", "Frisch", 1, 0, 2}, {nullptr, "Saft", 2, 2, 1}, {"Brot", "Korn", 3, 3, 1}};
    for (const auto& layout : kLayout) {
      if (layout.class_name) {
        ASSERT_EQ(0, ORVENAL(Lib(), KZAOMAddClass)(handle, layout.class_name, 1, 2));
      }
      ASSERT_EQ(0, ORVENAL(Lib(), KZAOMAddCluster)(handle, layout.cluster, layout.number));
      // first and count cut a slice out of planned: "Frisch" takes elements 0 and 1, "Saft"
      // element 2 and "Korn" element 3. The order of the array in each test is therefore fixed.
      for (int i = layout.first; i < layout.first + layout.count; ++i) {
        const Planned& p = planned[i];
        ASSERT_EQ(0, ORVENAL(Lib(), KZAOMAddFoodstuffToCluster)(handle, p.food, p.amount));
        ASSERT_EQ(0, ORVENAL(Lib(), KZAOMAddQuantitiesToFood)(handle, "Portion", p.measure, p.step, p.low, p.high,
                                                               p.reach));
      }
    }
  }

  // Per 100 g: "Voll" holds every REF of the session's switched-on sets (VC 100, FS 30, ZA 0).
  void SendFoods(LONG handle) {
    // Values are sent as text with a decimal comma. F183 and F184 add up to 3.5 per 100 g, the
    // figure the FN3 check in the results test builds on. The "abc" of "Saft" is there to show
    // what happens to text that is no number.
    SendFood(handle, "Voll", {{"VC", "100"}, {"FS", "30"}, {"F183", "2,5"}, {"F184", "1"}});
    SendFood(handle, "Leer", {{"VC", "0"}});
    SendFood(handle, "Saft", {{"VC", "40"}, {"ZA", "abc"}});
    SendFood(handle, "Korn", {{"FS", "10"}});
  }
};

TEST_F(PlanningSession, HandlesCountUpAndEndedOrUnknownOnesAreNoSession) {
  EXPECT_EQ(0, Open());
  EXPECT_EQ(1, Open());
  // Ending handle 0 does not free its number for reuse: the next opening below gets 2, although 0
  // is no longer in use.
  EXPECT_EQ(0, End(0));
  // A handle far beyond the table is no session and does not grow it.
  EXPECT_EQ(0, ORVENAL(Lib(), KZAOMTestNutrientsInFS)(50, Packed("VC")));
  EXPECT_EQ(2, Open());
  // Four kinds of handle without a session: 0 was ended, -1 is negative, 3 is the next one not yet
  // given out and 50 lies far beyond the table. What they get back depends on the export: 0, null,
  // -1 or -300.
  for (const LONG none : {0, -1, 3, 50}) {
    EXPECT_EQ(0, ORVENAL(Lib(), KZAOMTestNutrientsInFSpsz)(none, "VC")) << none;
    EXPECT_EQ(0, ORVENAL(Lib(), KZAOMGetNumFormNutrients)(none)) << none;
    EXPECT_EQ(nullptr, ORVENAL(Lib(), KZAOMGetEsserDisplay)(none)) << none;
    EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMAnalysis)(none)) << none;
    EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMBeginClasses)(none)) << none;
    EXPECT_EQ(-300, ORVENAL(Lib(), KZAOMBeginResultClasses)(none)) << none;
    EXPECT_EQ(0.0f, ORVENAL(Lib(), KZAOMGetKestilValue)(none)) << none;
    EXPECT_EQ(0, End(none)) << none;
  }
  // The live session still answers, so the refusals above come from the handles and not from the
  // calls.
  EXPECT_EQ(1, ORVENAL(Lib(), KZAOMTestNutrientsInFSpsz)(2, "VC"));
  EXPECT_STREQ("Sitzung", ORVENAL(Lib(), KZAOMGetEsserDisplay)(2));
}

TEST_F(PlanningSession, TheEaterReachesTheEngineAsTheContractSays) {
  const fs::path log = fs::temp_directory_path() / "init.log";
  // Recording runs just around Open, so the log holds the calls of the opening and nothing else.
  Record(log.c_str());
  const LONG handle = Open();
  Record(nullptr);
  ASSERT_EQ(0, handle);
  // FN3's components are among the nutrients; FN3 itself is a form nutrient.
  for (const char* code : {"VC", "FN3", "FS", "ZE", "ZA", "PBF", "F183", "F184", "F205", "F225", "F226"})
    EXPECT_EQ(1, ORVENAL(Lib(), KZAOMTestNutrientsInFSpsz)(handle, code)) << code;
  EXPECT_EQ(0, ORVENAL(Lib(), KZAOMTestNutrientsInFSpsz)(handle, "F182"));
  EXPECT_EQ(1, ORVENAL(Lib(), KZAOMTestFormNutrientsInFSpsz)(handle, "FN3"));
  EXPECT_EQ(0, ORVENAL(Lib(), KZAOMTestFormNutrientsInFSpsz)(handle, "VC"));
  ASSERT_EQ(1, ORVENAL(Lib(), KZAOMGetNumFormNutrients)(handle));
  // The one form nutrient sits at index 0; an index past the end or below 0 gives 0.
  EXPECT_EQ(Packed("FN3"), ORVENAL(Lib(), KZAOMGetFormNutrient)(handle, 0));
  EXPECT_EQ(0, ORVENAL(Lib(), KZAOMGetFormNutrient)(handle, 1));
  EXPECT_EQ(0, ORVENAL(Lib(), KZAOMGetFormNutrient)(handle, -1));
  // What went: the golden log of the calls, and the values in the engine's dump.
  EXPECT_EQ(ReadFile(fs::path(quillar_test::kFixtures) / "session_init.log"), ReadFile(log));
  // The dump shows the values the engine ended up with, which the log comparison above does not
  // replace. It is allowed for this one call.
  KTSetIniInteger(kAllowDumpSetting, 1);
  const fs::path dump = fs::temp_directory_path() / "engine.dump";
  ORVENAL(Lib(), KZAOMDump)(handle, dump.c_str());
  KTSetIniInteger(kAllowDumpSetting, 0);
  const std::string text = ReadFile(dump);
  // Searching for whole lines up to the CRLF makes sure that no further values follow on a line.
  for (const char* line : {"Naehrstoff FN3=F183+F184+F205+F225+F226 mg\r\n", "Naehrstoff VC myg\r\n",
                           "Naehrstoff F183 mg\r\n", "Menge FS Limit 1 40 5 20 30 0\r\n",
                           "Menge ZE Limit 0 30 20 5 40 0\r\n", "Menge ZA Limit 1 20 10 0 0 0\r\n",
                           "Menge VC Norm 1 100 80 150 1000 0.25\r\n", "Menge PBF Norm 0 10 5 20 30 0\r\n",
                           "Kopplung FS ZE\r\n"})
    EXPECT_NE(std::string::npos, text.find(line)) << line << text;
  // The two special codes are mirror images. FN3 goes to the engine as a nutrient summed from its
  // components but has no set and no coupling; PBF has a set but is not sent as a nutrient.
  for (const char* absent : {"Menge FN3", "Naehrstoff PBF", "Kopplung FN3"})
    EXPECT_EQ(std::string::npos, text.find(absent)) << absent;
}

TEST_F(PlanningSession, DumpWaitsForTheSetting) {
  const LONG handle = Open();
  const fs::path dump = fs::temp_directory_path() / "off.dump";
  KTSetIniInteger(kAllowDumpSetting, 0);
  ORVENAL(Lib(), KZAOMDump)(handle, dump.c_str());
  // The check needs a name that nothing has written before, as a file already there would fail it
  // too.
  EXPECT_FALSE(fs::exists(dump));
}

TEST_F(PlanningSession, AnalysisOptimisationAndEducationRateTruthfully) {
  // The same foods at full and at half amounts: meeting every REF rates better.
  const Planned full[4] = {{"Voll", 100, 50, 10, 40, 300, 2},
                           {"Leer", 50, 50, 10, 0, 100, 2},
                           {"Saft", 0, 100, 10, 0, 0, 0},
                           {"Korn", 0, 50, 10, 0, 0, 0}};
  // Differs from full in "Voll" alone. 100 g of it bring VC 100 and FS 30 in the one planned day,
  // 50 g bring VC 50 and FS 15, so the second run must get the lower mark.
  const Planned half[4] = {{"Voll", 50, 50, 10, 40, 300, 2},
                           {"Leer", 50, 50, 10, 0, 100, 2},
                           {"Saft", 0, 100, 10, 0, 0, 0},
                           {"Korn", 0, 50, 10, 0, 0, 0}};
  float marks[2] = {};
  for (int run = 0; run < 2; ++run) {
    // A new session for each run keeps the foods and classes of the first out of the second.
    const LONG handle = Open();
    SendFoods(handle);
    SendClasses(handle, run == 0 ? full : half);
    ASSERT_EQ(0, ORVENAL(Lib(), KZAOMOzmPlanningDays)(handle, 1));
    ASSERT_EQ(0, ORVENAL(Lib(), KZAOMAnalysis)(handle));
    marks[run] = ORVENAL(Lib(), KZAOMGetKestilValue)(handle);
    End(handle);
  }
  EXPECT_GT(marks[0], marks[1]);
  EXPECT_GT(marks[1], 0.0f);
  EXPECT_LE(marks[0], 1.0f);

  // Both kinds of run go through the same checks, each in its own session and from the half
  // amounts, so that there is room to improve.
  for (auto run : {ORVENAL(Lib(), KZAOMOzmOptimization), ORVENAL(Lib(), KZAOMEducationOpt)}) {
    const LONG handle = Open();
    SendFoods(handle);
    SendClasses(handle, half);
    ASSERT_EQ(0, ORVENAL(Lib(), KZAOMAnalysis)(handle));
    // Read before the run, because afterwards the same call returns the mark of the optimised
    // plan.
    const float analysed = ORVENAL(Lib(), KZAOMGetKestilValue)(handle);
    ASSERT_EQ(0, run(handle));
    EXPECT_GT(ORVENAL(Lib(), KZAOMGetKestilValue)(handle), analysed);
    // Every amount within its quantity's MIN and MAX (and, educating, within two measures of IST).
    ASSERT_EQ(0, ORVENAL(Lib(), KZAOMBeginResultClasses)(handle));
    ResultClassRecord class_record;
    ResultClusterRecord cluster;
    ResultFoodRecord food;
    // Reading goes down level by level: a cluster is looked up in the class read last, and a food
    // in the cluster read last.
    ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultClass)(handle, 0, &class_record));
    ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultCluster)(handle, 0, &cluster));
    ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultFood)(handle, 0, &food));
    EXPECT_STREQ("Voll", food.m_text1);
    EXPECT_GE(food.m_value3, 40.0f);
    // Educating allows two measures around IST: 50 g + 2 * 50 g = 150 g, which is tighter than the
    // quantity's maximum of 300 g.
    EXPECT_LE(food.m_value3, run == ORVENAL(Lib(), KZAOMEducationOpt) ? 150.0f : 300.0f);
    ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultFood)(handle, 1, &food));
    EXPECT_STREQ("Leer", food.m_text1);
    EXPECT_GE(food.m_value3, 0.0f);
    EXPECT_LE(food.m_value3, 100.0f);
    // The juice, without FS, is what raises VC: by steps of 10 g, educating by its measure of 100 g.
    ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultCluster)(handle, 1, &cluster));
    ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultFood)(handle, 0, &food));
    EXPECT_STREQ("Saft", food.m_text1);
    EXPECT_GT(food.m_value3, 0.0f);
    const float step = run == ORVENAL(Lib(), KZAOMEducationOpt) ? 100.0f : 10.0f;
    // "Saft" starts at 0 g, so its amount must be a whole multiple of the step: 10 g when
    // optimising, 100 g when educating.
    EXPECT_FLOAT_EQ(0, std::fmod(food.m_value3, step)) << food.m_value3;
    End(handle);
  }
}

TEST_F(PlanningSession, ResultsReadByClassClusterFoodAndNutrient) {
  const LONG handle = Open();
  SendFoods(handle);
  const Planned planned[4] = {{"Voll", 100, 50, 10, 40, 300, 2},
                              {"Leer", 50, 25, 10, 0, 100, 2},
                              {"Saft", 200, 100, 10, 0, 0, 0},
                              {"Korn", 0, 50, 10, 0, 0, 0}};
  SendClasses(handle, planned);
  // Two planning days halve the class amounts and the nutrients per day further down. The amount
  // of a single food is not divided: "Saft" still reads 200 g.
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMOzmPlanningDays)(handle, 2));
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMAnalysis)(handle));
  // Before its begin export a count has no collection.
  EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMReadResultClassesCount)(handle));
  EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMReadResultNutrientsCount)(handle));
  ResultClusterRecord untouched;
  // A marker value, because the read returns 0 even when there is no object to read. Just the
  // unchanged record shows that nothing was filled in.
  untouched.m_count = 77;
  EXPECT_EQ(0, ORVENAL(Lib(), KZAOMReadResultCluster)(handle, 0, &untouched));
  EXPECT_EQ(77, untouched.m_count);

  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMBeginResultClasses)(handle));
  ASSERT_EQ(2, ORVENAL(Lib(), KZAOMReadResultClassesCount)(handle));
  ResultClassRecord obst, brot;
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultClass)(handle, 0, &obst));
  EXPECT_STREQ("Obst", obst.m_name);
  EXPECT_EQ(2, obst.m_count);
  EXPECT_FLOAT_EQ(175, obst.m_value4);  // (100 + 50 + 200) g over two days
  EXPECT_FLOAT_EQ(175, obst.m_value5);
  // Class 1 read after class 0: its first cluster is class 1's.
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultClass)(handle, 1, &brot));
  ResultClusterRecord cluster;
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultCluster)(handle, 0, &cluster));
  EXPECT_STREQ("Korn", cluster.m_name);
  EXPECT_EQ(3, cluster.m_number);
  EXPECT_STREQ("Obst", obst.m_name) << "a plain text lives on while its record is not read again";
  // Class 0 has to be read again to get back to its clusters, as the position is still on class 1.
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultClass)(handle, 0, &obst));
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultCluster)(handle, 1, &cluster));
  EXPECT_STREQ("Saft", cluster.m_name);
  EXPECT_EQ(2, cluster.m_number);
  EXPECT_EQ(1, cluster.m_count);
  ResultFoodRecord food;
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultFood)(handle, 0, &food));
  EXPECT_STREQ("Saft", food.m_text1);
  // The 200 g planned divided by the measure of 100 g gives 2,0 portions, written with a decimal
  // comma.
  EXPECT_STREQ("2,0 Portion", food.m_text2);
  EXPECT_FLOAT_EQ(200, food.m_value3);
  // An index without an element: the record stays, the levels below have no object.
  ResultFoodRecord kept = food;
  // Index 5 has no cluster, and it also clears the position: the food read that follows finds
  // nothing, although a valid cluster had been read before.
  EXPECT_EQ(0, ORVENAL(Lib(), KZAOMReadResultCluster)(handle, 5, &cluster));
  EXPECT_EQ(0, ORVENAL(Lib(), KZAOMReadResultFood)(handle, 0, &food));
  EXPECT_EQ(kept.m_text1, food.m_text1);
  EXPECT_EQ(kept.m_value3, food.m_value3);

  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMBeginResultNutrients)(handle));
  const LONG count = ORVENAL(Lib(), KZAOMReadResultNutrientsCount)(handle);
  ASSERT_GT(count, 3);
  std::map<std::string, std::pair<float, float>> nutrients;
  for (LONG i = 0; i < count; ++i) {
    ResultNutrientRecord record;
    ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultNutrient)(handle, i, &record));
    // Keyed by code so that the checks below do not depend on the order in which the engine lists
    // its nutrients.
    nutrients[record.m_code] = {record.m_value2, record.m_value3};
  }
  // VC per day: (100 g * 100 + 200 g * 40) / 100 / 2 days = 90; FN3 from its components: 100 g * 3.5 / 2.
  EXPECT_FLOAT_EQ(90, nutrients["VC"].first);
  EXPECT_GT(nutrients["VC"].second, 0.5f);
  // 90 falls short of the VC REF of 100, so the rating stays below 1.
  EXPECT_LT(nutrients["VC"].second, 1.0f);
  EXPECT_FLOAT_EQ(1.75f, nutrients["FN3"].first);
  EXPECT_FLOAT_EQ(-1, nutrients["FN3"].second) << "no fuzzy set rates FN3";
  EXPECT_FLOAT_EQ(0, nutrients["ZA"].first) << "\"abc\" is sent as 0";
  End(handle);
}

TEST_F(PlanningSession, BufferReadsAsATable) {
  const LONG handle = Open();
  SendFoods(handle);
  // The measure of 0 for "Leer" is deliberate: it gives the food the empty measure text that is
  // read further down.
  const Planned planned[4] = {{"Voll", 100, 50, 10, 40, 300, 2},
                              {"Leer", 50, 0, 10, 0, 100, 2},
                              {"Saft", 200, 100, 10, 0, 0, 0},
                              {"Korn", 0, 50, 10, 0, 0, 0}};
  SendClasses(handle, planned);
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMAnalysis)(handle));
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMBeginResultClasses)(handle));
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMBeginResultNutrients)(handle));

  // The UC reads put the name into a buffer held by the record and leave the plain field empty.
  // The matching KZAOMDelBuffer call releases the buffer and clears pointer and flag, so every
  // record read this way needs one such call at the end.
  ResultClassRecord record;
  // Two reads into one record: one buffer, the second name; the plain field emptied.
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultClassUC)(handle, 0, &record));
  EXPECT_STREQ("Obst", record.m_nameBuffer);
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultClassUC)(handle, 1, &record));
  EXPECT_STREQ("Brot", record.m_nameBuffer);
  EXPECT_EQ(1, record.m_bufferFlag);
  EXPECT_STREQ("", record.m_name);
  EXPECT_EQ(1, record.m_count);
  ORVENAL(Lib(), KZAOMDelBufferResultClassUC)(&record);
  EXPECT_EQ(nullptr, record.m_nameBuffer);
  EXPECT_EQ(0, record.m_bufferFlag);
  // A record whose flag is 0 and a null record are left alone.
  char mine[] = "meins";
  // The flag decides whether the buffer is released, not the pointer. With the flag at 0 this
  // pointer to a local array must be left alone, since freeing it would be an error.
  record.m_nameBuffer = mine;
  ORVENAL(Lib(), KZAOMDelBufferResultClassUC)(&record);
  EXPECT_EQ(mine, record.m_nameBuffer);
  ORVENAL(Lib(), KZAOMDelBufferResultClassUC)(nullptr);
  // Takes the local array out of the record again before the record is used for further reads.
  record.m_nameBuffer = nullptr;

  const struct {
    const char* what;
    LONG (*read)(LONG, LONG, ResultClassRecord*);
    LONG index;
    LONG no_session;
  } kReads[] = {{"class", ORVENAL(Lib(), KZAOMReadResultClassUC), 0, -310}};
  // An unknown session and a null record share one code per level: -310 for classes here, and -320
  // and -330 for a null cluster and food record below.
  for (const auto& read : kReads) {
    EXPECT_EQ(read.no_session, read.read(7, read.index, &record)) << read.what;
    EXPECT_EQ(read.no_session, read.read(handle, read.index, nullptr)) << read.what;
  }
  ResultClusterRecord cluster;
  EXPECT_EQ(-320, ORVENAL(Lib(), KZAOMReadResultClusterUC)(handle, 0, nullptr));
  // The reads above gave no position to rely on, so the class is read again before its cluster.
  // This fills the record's buffer once more, which is why it is released a second time at the
  // end.
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultClassUC)(handle, 0, &record));
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultClusterUC)(handle, 0, &cluster));
  EXPECT_STREQ("Frisch", cluster.m_nameBuffer);
  ORVENAL(Lib(), KZAOMDelBufferResultClusterUC)(&cluster);
  // The food with an empty measure text: a one-byte buffer.
  ResultFoodRecord food;
  EXPECT_EQ(-330, ORVENAL(Lib(), KZAOMReadResultFoodUC)(handle, 0, nullptr));
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultFoodUC)(handle, 1, &food));
  EXPECT_STREQ("Leer", food.m_text1Buffer);
  // An empty text still gets a buffer holding just the terminator, so a caller can tell it from a
  // missing one and has to release it like any other.
  ASSERT_NE(nullptr, food.m_text2Buffer);
  EXPECT_EQ('\0', food.m_text2Buffer[0]);
  EXPECT_EQ(1, food.m_text2Flag);
  // One call releases both texts of the food and clears both flags.
  ORVENAL(Lib(), KZAOMDelBufferResultFoodUC)(&food);
  EXPECT_EQ(0, food.m_text1Flag);
  EXPECT_EQ(0, food.m_text2Flag);
  EXPECT_EQ(nullptr, food.m_text2Buffer);
  ResultNutrientRecord nutrient;
  EXPECT_EQ(-410, ORVENAL(Lib(), KZAOMReadResultNutrientUC)(99, 0, &nutrient));
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMReadResultNutrientUC)(handle, 0, &nutrient));
  EXPECT_EQ(1, nutrient.m_bufferFlag);
  EXPECT_NE(nullptr, nutrient.m_codeBuffer);
  ORVENAL(Lib(), KZAOMDelBufferResultNutrientUC)(&nutrient);
  EXPECT_EQ(0, nutrient.m_bufferFlag);
  ORVENAL(Lib(), KZAOMDelBufferResultClassUC)(&record);
  End(handle);
}

TEST_F(PlanningSession, CallsOutsideTheOrderAnswerMinusOne) {
  // Each refused call is followed by the step that makes it valid, so the test walks through the
  // required order once. Moving a line changes which condition it checks.
  const LONG handle = Open();
  EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMAddClass)(handle, "Obst", 1, 2)) << "before the classes are begun";
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMBeginClasses)(handle));
  EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMAddCluster)(handle, "Frisch", 1)) << "without a class";
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMAddClass)(handle, "Obst", 1, 2));
  EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMAddFoodstuffToCluster)(handle, "Voll", 1)) << "without a cluster";
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMAddCluster)(handle, "Frisch", 1));
  EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMAddQuantitiesToFood)(handle, "P", 1, 1, 1, 1, 1)) << "without a cluster food";
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMAddFoodstuffToCluster)(handle, "Voll", 1));
  EXPECT_EQ(0, ORVENAL(Lib(), KZAOMAddQuantitiesToFood)(handle, "P", 1, 1, 1, 1, 1));
  // A cluster food takes a single quantity; the second is refused even with the same values.
  EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMAddQuantitiesToFood)(handle, "P", 1, 1, 1, 1, 1)) << "a second quantity";
  EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMSendFoodNutrient2)(handle, "VC", "1")) << "without a food";
  EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMSendFoodStuffEnd)(handle));
  // The two begin exports treat a null name differently: the one taking a CString refuses it,
  // while this test expects the plain text one to accept it and begin a food.
  EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMSendFoodStuffBegin)(handle, nullptr));
  EXPECT_EQ(0, ORVENAL(Lib(), KZAOMSendFoodStuffBegin2)(handle, nullptr));
  EXPECT_EQ(0, ORVENAL(Lib(), KZAOMDelTmpObjForClassLoad)(handle));
  EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMDelTmpObjForClassLoad)(handle + 1));
  // A run the engine refuses (its cluster food names no food sent) is -990.
  EXPECT_EQ(-990, ORVENAL(Lib(), KZAOMAnalysis)(handle));
  End(handle);
}

TEST_F(PlanningSession, FailuresOfTheOpeningLeaveNoHandle) {
  // Registering a name with a server file that does not exist makes the creation of that one
  // object fail while the others still work.
  const char* kMissing = "no_such_server.so";
  const struct {
    const char* prog_id;
    LONG code;
  } kCases[] = {{"Trevan.OZMPlanning.1", -20},
                {"Trevan.Nutrient.1", -40},
                {"Trevan.FuzzySet.1", -50},
                {"Trevan.FSCoupling.1", -60}};
  for (const auto& c : kCases) {
    // Restores every name first, so that exactly one object is missing in each case and the code
    // can be traced to it.
    ASSERT_TRUE(planning_engine::Register());
    ASSERT_TRUE(automation::RegisterServer(c.prog_id, kMissing));
    EXPECT_EQ(c.code, Open()) << c.prog_id;
  }
  ASSERT_TRUE(planning_engine::Register());
  // The first successful opening gets handle 0, so the four failures before it used up no number.
  EXPECT_EQ(0, Open()) << "no failed opening took a handle";
}

TEST_F(PlanningSession, ObjectsThatCannotBeCreatedGiveTheirCodes) {
  const LONG handle = Open();
  ASSERT_EQ(0, handle);
  const CString name = "Voll";
  ASSERT_TRUE(automation::RegisterServer("Trevan.Food.1", "no_such_server.so"));
  EXPECT_EQ(-80, ORVENAL(Lib(), KZAOMSendFoodStuffBegin)(handle, &name));
  // After the names are restored the same call succeeds in the same session, so a failed creation
  // does not spoil the session. The pairs below repeat this pattern.
  ASSERT_TRUE(planning_engine::Register());
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMSendFoodStuffBegin)(handle, &name));
  ASSERT_TRUE(automation::RegisterServer("Trevan.FoodNutrient.1", "no_such_server.so"));
  // Needs the food begun just above; without one the answer would be -1 and not the creation code.
  EXPECT_EQ(-90, ORVENAL(Lib(), KZAOMSendFoodNutrient2)(handle, "VC", "1"));
  ASSERT_TRUE(planning_engine::Register());
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMSendFoodStuffEnd)(handle));
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMBeginClasses)(handle));
  // Listed in the order the session requires, since each step builds on the success of the one
  // before. The index also selects the call in the step lambda below.
  const struct {
    const char* prog_id;
    LONG code;
  } kSteps[] = {{"Trevan.Class.1", -110},
                {"Trevan.Cluster.1", -120},
                {"Trevan.ClusterFood.1", -130},
                {"Trevan.FoodQuantity.1", -140}};
  auto add_class = ORVENAL(Lib(), KZAOMAddClass);
  auto add_cluster = ORVENAL(Lib(), KZAOMAddCluster);
  auto add_food = ORVENAL(Lib(), KZAOMAddFoodstuffToCluster);
  auto add_quantity = ORVENAL(Lib(), KZAOMAddQuantitiesToFood);
  const auto step = [&](int i) -> LONG {
    switch (i) {
      case 0:
        return add_class(handle, "Obst", 1, 2);
      case 1:
        return add_cluster(handle, "Frisch", 1);
      case 2:
        return add_food(handle, "Voll", 100);
      default:
        return add_quantity(handle, "P", 50, 10, 0, 0, 0);
    }
  };
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(automation::RegisterServer(kSteps[i].prog_id, "no_such_server.so"));
    EXPECT_EQ(kSteps[i].code, step(i)) << kSteps[i].prog_id;
    ASSERT_TRUE(planning_engine::Register());
    // The first three steps are repeated as they are after their failure. The quantity is
    // different: a new cluster food goes in before it is tried again.
    if (i == 3) {
      ASSERT_EQ(0, add_food(handle, "Voll", 100));
    }
    ASSERT_EQ(0, step(i)) << kSteps[i].prog_id;
  }
  End(handle);
}

TEST_F(PlanningSession, TheDiagnosticsBuildAndSendTheStepsOneByOne) {
  // The same person Open uses, passed directly, so the parts of an opening can be run without
  // taking a session handle.
  CKDPersonInfo person(0, 420, 170, 70, 0, 0, nullptr);
  CKDEsser* eater = nullptr;
  CKDDlg* holder = nullptr;
  CString display;
  // Hands out the eater and its holder through the two pointers. They stay in use for the calls
  // below until KZTest_KZAOMExitAndCleanup takes them back and sets both to null.
  EXPECT_EQ(0, ORVENAL(Lib(), KZTest_KZAOMShowBaseFor)(&person, nullptr, &eater, &holder, &display));
  ASSERT_NE(nullptr, eater);
  EXPECT_NE(nullptr, holder);
  EXPECT_STREQ("Sitzung", display);
  // Here 1 means success and 0 failure, the reverse of most session calls, which return 0 when
  // they worked.
  EXPECT_EQ(1, ORVENAL(Lib(), KZTest_KZAOMLoadNutAndFuzzySets)(eater));
  EXPECT_EQ(0, ORVENAL(Lib(), KZTest_KZAOMLoadNutAndFuzzySets)(nullptr));
  // With the engine object missing, the same eater that loaded a moment ago is refused, so the 0
  // comes from the engine and not from the eater.
  ASSERT_TRUE(automation::RegisterServer("Trevan.OZMPlanning.1", "no_such_server.so"));
  EXPECT_EQ(0, ORVENAL(Lib(), KZTest_KZAOMLoadNutAndFuzzySets)(eater)) << "no engine";
  ASSERT_TRUE(planning_engine::Register());
  EXPECT_EQ(0, ORVENAL(Lib(), KZTest_KZAOMExitAndCleanup)(&eater, &holder));
  EXPECT_EQ(nullptr, eater);
  EXPECT_EQ(nullptr, holder);

  const LONG handle = Open();
  // The test nutrients need a food begun, just like the ordinary ones; the handle after the only
  // open one is no session and gets the same -1.
  EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMSendFoodNutrientsTest)(handle)) << "without a food begun";
  EXPECT_EQ(-1, ORVENAL(Lib(), KZAOMSendFoodNutrientsTest)(handle + 1));
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMSendFoodStuffBegin2)(handle, "Probe"));
  EXPECT_EQ(0, ORVENAL(Lib(), KZAOMSendFoodNutrientsTest)(handle));
  ASSERT_EQ(0, ORVENAL(Lib(), KZAOMSendFoodStuffEnd)(handle));
  KTSetIniInteger(kAllowDumpSetting, 1);
  const fs::path dump = fs::temp_directory_path() / "probe.dump";
  ORVENAL(Lib(), KZAOMDump)(handle, dump.c_str());
  KTSetIniInteger(kAllowDumpSetting, 0);
  // The block is searched as one piece, so the food's name and its four values must follow each
  // other directly and in this order.
  EXPECT_NE(std::string::npos,
            ReadFile(dump).find("Lebensmittel Probe\r\nWert GJ 1000\r\nWert ZF 10000\r\nWert ZW 180000\r\n"
                                "Wert VC 15200\r\n"));
  End(handle);
}

}  // namespace
