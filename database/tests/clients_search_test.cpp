/*
 * Tests the search for clients, sessions and plans, from the query text built out of the criteria
 * to the result lines shown to the user. Most tests fill the client and session tables through the
 * Add helpers and then call Search, which copies the two parallel result lists, keys and
 * tab-separated lines, into strings and gives the lists back. Client mode 1 uses the client
 * criteria, with or without limits on session values; mode 0 searches plans with the session
 * criteria. The remaining tests check the query builder, the marks for sex and diet, and the
 * diagnostic list directly.
 */
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "brunok/client_search.h"
#include "brunok/clients.h"
#include "clients/client_search.h"
#include "clients_support.h"
#include "framework/ansi_literal.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

using clients_test::Key;
using C = ClientSearchCriteria;
using S = SessionSearchCriteria;

namespace {

// The defaults let a test name just what it needs: no first name and sex 0, which the result lines
// show as " w".
struct Person {
  const char* name;
  const char* first_name = "";
  SHORT sex = 0;
};

// Session values as they are stored. The age is in months, while the search limits and the result
// lines use years.
struct Measures {
  const char* session;
  SHORT age_months;
  double height, weight, fat;
};

class ClientSearch : public clients_test::ClientTest {
 protected:
  // The key is taken apart into type, provider and number, since the table stores these as
  // separate fields. An ASSERT in here leaves only the helper; the calling test goes on with its
  // failure recorded.
  static void AddPerson(const CFK& key, const Person& person) {
    const ClientParts p = ClientParts::Of(key);
    CKundeRec row(1);
    row.InitNew(p.type, p.provider, p.number);
    row.Name = person.name;
    row.Vorname = person.first_name;
    row.Sex = person.sex;
    ASSERT_EQ(1, row.Insert());
  }

  static void AddMeasures(const CFK& client, const Measures& m) {
    CSitzungRec row(1);
    row.InitNew(ClientParts::Of(client).SessionKey(m.session));
    // The same date for all sessions added here; it turns up unchanged in the date column of the
    // result lines.
    row.Datum = 1000000000;
    row.Wert7 = m.age_months;
    row.Groesse = m.height;
    row.Gewicht = m.weight;
    row.Wert10 = m.fat;
    ASSERT_EQ(1, row.Insert());
  }

  // Adds a session that carries a plan. The week limits are texts and may be empty, which the
  // result line shows as a single blank.
  static void AddPlan(const CFK& group, const char* session, const char* plan_name, const char* diet,
                      const char* week_from = "", const char* week_to = "") {
    CSitzungRec row(1);
    row.InitNew(ClientParts::Of(group).SessionKey(session));
    row.Datum = 1100000000;
    row.Planname = plan_name;
    row.Diet = diet;
    row.KW_Von = week_from;
    row.KW_Bis = week_to;
    ASSERT_EQ(1, row.Insert());
  }

  static void SetPlanFolder(const CFK& group, const char* folder) {
    CKundeRec row(1);
    // The row has to be found first so that Modify changes this client's row and keeps its other
    // fields.
    ASSERT_TRUE(ClientParts::Of(group).FindIn(row));
    row.PlanOrdner = folder;
    ASSERT_EQ(1, row.Modify());
  }

  struct Found {
    std::vector<std::string> keys, lines;
  };
  static Found Search(const C* clients, const S* sessions, LONG client_mode) {
    CPointerArray keys, lines;
    // The return value is 0 whether or not something is found; the number of hits is read from the
    // lists.
    EXPECT_EQ(0, BrunokClientSearch(clients, sessions, client_mode, &keys, &lines));
    Found found;
    // Entry i of one list belongs to entry i of the other, so their lengths must agree.
    EXPECT_EQ(keys.GetCount(), lines.GetCount());
    for (int i = 0; i < keys.GetCount(); ++i)
      found.keys.push_back(static_cast<CFK*>(keys.GetAt(i))->GetKeyText().str());
    for (int i = 0; i < lines.GetCount(); ++i) found.lines.push_back(static_cast<CString*>(lines.GetAt(i))->str());
    // Frees the keys and lines, which is why their texts are copied into strings beforehand. Both
    // lists must come back empty.
    BrunokClientSearchRemoveErgList(&keys, &lines);
    EXPECT_EQ(0, keys.GetCount());
    EXPECT_EQ(0, lines.GetCount());
    return found;
  }
  // The column of each line, counted from 0.
  static std::vector<std::string> Column(const Found& found, int column) {
    std::vector<std::string> texts;
    for (const std::string& line : found.lines) {
      std::size_t at = 0;
      // Each round moves past the next tab. For column 2 of " \tEva\tMeier" two rounds end at
      // "Meier", and the substring runs up to the following tab or the end of the line.
      for (int i = 0; i < column && at != std::string::npos; ++i) at = line.find('\t', at) + 1;
      texts.push_back(line.substr(at, line.find('\t', at) - at));
    }
    return texts;
  }
  static std::string Text(const CFK& key) { return key.GetKeyText().str(); }
};

}  // namespace

TEST_F(ClientSearch, CriteriaBecomeBoundValuesOfTheirCells) {
  DWORD mask = 0;
  C criteria;
  criteria[C::kName] = "er";
  char path[261] = {};
  KTGetTrueTableName(kKundeTable, path);
  // The expected text has the table's path and field names in the first row and one cell per field
  // in the second. Fields without a text are merely checked for output.
  EXPECT_EQ(std::string(path) +
                "|FKType|FKProvider|Kunden_Nr|Anrede|Name|Sex|\n\r|Check|Check|Check|Check|Check ..er..|Check|",
            QueryByExample(kKundeTable,
                           {{"FKType", criteria[C::kKeyType], 0x1},
                            {"FKProvider"},
                            {"Kunden_Nr"},
                            {"Anrede"},
                            {"Name", criteria[C::kName], 0x20},
                            {"Sex", criteria[C::kSex], 0x4000}},
                           mask)
                .str());
  // The third value of a column is its bit in the mask. Key type and sex have bits too, but no
  // text, so only the name's 0x20 is set.
  EXPECT_EQ(0x20u, mask);
  // Words stand bare; everything else is quoted, so that it reads as one value.
  const struct {
    const char* text;
    const char* cell;
  } cases[] = {
      {"van der Berg", "Check ..van der Berg..|"},
      {"Müller-Lüdersen"_ansi, "Check ..Müller-Lüdersen..|"_ansi},
      {"100%", "Check ..\"100%\"..|"},
      {"a|b", "Check ..\"a|b\"..|"},
      {"say \"hi\\\"", "Check ..\"say \\\"hi\\\\\\\"\"..|"},
      {" lead", "Check ..\" lead\"..|"},
      {"..", "Check ..\"..\"..|"},
  };
  for (const auto& c : cases) {
    // Inside quotes, a quote and a backslash each get a backslash in front: say "hi\" becomes "say
    // \"hi\\\"". A leading blank or the two dots alone also force quotes, because bare they would
    // be dropped or read as operators.
    const std::string text = QueryByExample(kKundeTable, {{"Name", c.text, 0x20}}, mask).str();
    // Cuts after the row break and the first bar, three characters in all, which leaves just the
    // cell of the one field.
    EXPECT_EQ(c.cell, text.substr(text.find("\n\r|") + 3)) << c.text;
  }
}

// The names contain characters that mean something in SQL or in a query by example, such as %, _,
// | and the two dots. Each criterion must find the one name that contains it. "%" taken as a
// wildcard would find all ten.
TEST_F(ClientSearch, TextsMatchOnlyLiterallyAndFoldCase) {
  const char* names[] = {"Meier", "100%ig", "Unter_Strich", "O'Neill",     "A|B",
                         "Dr..X", "Orlov",  "Back\\slash",  "Müller"_ansi, "Der \"Boss\""};
  int number = 0;
  for (const char* name : names) {
    // Eight digits and the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08d", ++number);
    AddPerson(Key('C', "01", text), {name});
  }
  const struct {
    const char* criterion;
    std::vector<std::string> names;
  } cases[] = {
      {"%", {"100%ig"}},       {"_", {"Unter_Strich"}},  {"'", {"O'Neill"}},
      {"|", {"A|B"}},          {"..", {"Dr..X"}},        {"OR", {"Orlov"}},
      {"\\", {"Back\\slash"}}, {"\"", {"Der \"Boss\""}}, {"müller"_ansi, {"Müller"_ansi}},
      {"' OR 1=1 --", {}},     {"\" or ..", {}},
  };
  // Criteria that look like pieces of a query are plain search texts too; no name contains them,
  // so their result is empty. Column 2 of a client line is the surname.
  for (const auto& c : cases) {
    C criteria;
    criteria[C::kName] = c.criterion;
    EXPECT_EQ(c.names, Column(Search(&criteria, nullptr, 1), 2)) << c.criterion;
  }
}

// The table stores a birthday as a day number, but the criterion is a date as the user writes it.
// Leading zeros make no difference, and a year or a month with year finds the dates within it. The
// bare number 2440621 finds nothing, although it is the stored value of 03.02.1970.
TEST_F(ClientSearch, TheBirthdayCriterionComparesDates) {
  const struct {
    const char* number;
    LONG birthday;  // a day number
  } clients[] = {{"00000001", 2440621 /* 03.02.1970 */}, {"00000002", 2446293 /* 15.08.1985 */}};
  for (const auto& client : clients) {
    const CFK key = Key('C', "01", client.number);
    AddPerson(key, {"Muster"});
    CKundeRec row(1);
    // AddPerson sets no birthday, so the row is looked up again and completed.
    ASSERT_TRUE(ClientParts::Of(key).FindIn(row));
    row.Birthday = client.birthday;
    ASSERT_EQ(1, row.Modify());
  }
  const struct {
    const char* text;
    std::vector<std::string> found;
  } cases[] = {
      {"3.2.1970", {"C 01 00000001"}},
      {"03.02.1970", {"C 01 00000001"}},
      {"1985", {"C 01 00000002"}},
      {"08.1985", {"C 01 00000002"}},
      {"2440621", {}},
      {"4.2.1970", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    C criteria;
    criteria[C::kBirthday] = c.text;
    EXPECT_EQ(c.found, Search(&criteria, nullptr, 1).keys);
  }
}

TEST_F(ClientSearch, ClientLinesCarryTheAddressColumnsAndTheSexMark) {
  const CFK eva = Key('C', "01", "00000001");
  {
    CKundeRec row(1);
    row.InitNew("C", "01", "00000001");
    row.Anrede = "Frau";
    row.Vorname = "Eva";
    row.Name = "Schulz";
    row.Sex = 0;
    row.Strasse = "Hauptstr. 1";
    row.PLZ = "53111";
    row.Ort = "Bonn";
    row.Beruf = "Lehrerin";
    row.Versicherung = "Kasse Nord";
    row.VersicherungsNummer = "X-1";
    ASSERT_EQ(1, row.Insert());
  }
  AddPerson(Key('C', "01", "00000002"), {"Schulte", "", 1});
  // A key of type F, found by its name like the others as long as no key type is asked for.
  AddPerson(Key('F', "01", "00000003"), {"Schulkantine", "", 2});
  C criteria;
  criteria[C::kName] = "schul";
  const Found found = Search(&criteria, nullptr, 1);
  EXPECT_EQ((std::vector<std::string>{Text(eva), Text(Key('C', "01", "00000002")), Text(Key('F', "01", "00000003"))}),
            found.keys);
  // Empty fields appear as a single blank, so every line has ten columns and a column keeps its
  // position.
  EXPECT_EQ(
      (std::vector<std::string>{"Frau\tEva\tSchulz\t w\tHauptstr. 1\t53111\tBonn\tLehrerin\tKasse Nord\tX-1",
                                " \t \tSchulte\t m\t \t \t \t \t \t ", " \t \tSchulkantine\tGV\t \t \t \t \t \t "}),
      found.lines);
  // The second value says that the field is blank. It wins over the number: 0 gives " w", but a
  // blank 0 gives "-", as do numbers outside 0 to 2.
  for (auto [sex, blank, mark] :
       {std::tuple{0, 0, " w"}, {1, 0, " m"}, {2, 0, "GV"}, {-1, 0, "-"}, {7, 0, "-"}, {0, 1, "-"}})
    EXPECT_EQ(mark, SexMark(static_cast<SHORT>(sex), blank).str()) << sex << blank;

  // The name is still set, and criteria narrow each other: of the three hits only the one of type
  // F remains.
  criteria[C::kKeyType] = "F";
  EXPECT_EQ((std::vector<std::string>{Text(Key('F', "01", "00000003"))}), Search(&criteria, nullptr, 1).keys);
  const C no_criteria;
  const S no_session_criteria;
  // An empty set of criteria gives an empty result, not the whole table.
  EXPECT_TRUE(Search(&no_criteria, nullptr, 1).keys.empty()) << "no text and no limits";
  EXPECT_TRUE(Search(nullptr, nullptr, 1).keys.empty());
  EXPECT_TRUE(Search(nullptr, &no_session_criteria, 1).keys.empty()) << "client mode ignores the session criteria";
}

TEST_F(ClientSearch, LimitsSelectSessionsOfClientsOnRoundedValues) {
  const CFK meier = Key('C', "01", "00000001");
  const CFK other = Key('C', "02", "00000002");
  const CFK group = Key('F', "01", "00000003");
  AddPerson(meier, {"Meier", "Eva"});
  AddPerson(other, {"Schulz"});
  AddPerson(group, {"Kantine", "", 2});
  // The values sit close to the limits used below: 366 months are 30.5 years, 19.96 rounds to
  // 20.0, and a height of 0 stands for a missing one.
  AddMeasures(meier, {"0001", 360, 1.75, 80.5, 19.9});
  AddMeasures(meier, {"0002", 366, 1.80, 80.9, 20.0});
  AddMeasures(meier, {"0003", 359, 0, 70.5, 0});
  AddMeasures(other, {"0001", 372, 1.74, 81.0, 25.0});
  AddMeasures(other, {"0002", 360, 1.60, 70.4, 19.96});
  // Same values as Meier's first session, but under a key of type F. It appears in no expected
  // list, since limits apply to clients of type C.
  AddMeasures(group, {"0001", 360, 1.75, 80.5, 19.9});
  const auto s = [](const CFK& client, const char* session) {
    return ClientParts::Of(client).SessionKey(session).GetKeyText().str();
  };
  // A case gives the limits and the sessions expected in key order. The first has the switch on
  // without any limit and returns the sessions of both clients. In the fat range 19.9 to 20, the
  // stored 19.96 passes as 20.0.
  const struct {
    std::vector<std::pair<C::Slot, const char*>> limits;
    std::vector<std::string> sessions;
  } cases[] = {
      {{}, {s(meier, "0001"), s(meier, "0002"), s(meier, "0003"), s(other, "0001"), s(other, "0002")}},
      // One bound alone is exactly that value.
      {{{C::kAgeFrom, "30"}}, {s(meier, "0001"), s(other, "0002")}},
      {{{C::kAgeTo, "30,5"}}, {s(meier, "0002")}},
      {{{C::kAgeFrom, "30"}, {C::kAgeTo, "31"}},
       {s(meier, "0001"), s(meier, "0002"), s(other, "0001"), s(other, "0002")}},
      // Limits are read as decimal numbers and meet the values they show.
      {{{C::kWeightFrom, "70,5"}, {C::kWeightTo, "80,9"}}, {s(meier, "0001"), s(meier, "0002"), s(meier, "0003")}},
      {{{C::kFatFrom, "19,9"}, {C::kFatTo, "19,9"}}, {s(meier, "0001")}},
      {{{C::kFatFrom, "19.9"}, {C::kFatTo, "20"}}, {s(meier, "0001"), s(meier, "0002"), s(other, "0002")}},
      {{{C::kHeightFrom, "1,74"}, {C::kHeightTo, "1,75"}}, {s(meier, "0001"), s(other, "0001")}},
      // 80.5 kg at 1.75 m is a BMI of 26.3; without a height the BMI is 0.
      {{{C::kBmiFrom, "26,3"}}, {s(meier, "0001")}},
      {{{C::kBmiFrom, "0"}}, {s(meier, "0003")}},
      // Key parts in byte order.
      {{{C::kProviderFrom, "02"}}, {s(other, "0001"), s(other, "0002")}},
      {{{C::kSessionFrom, "0002"}, {C::kSessionTo, "0003"}}, {s(meier, "0002"), s(meier, "0003"), s(other, "0002")}},
      {{{C::kIdentTo, "00000001"}, {C::kAgeFrom, "30,5"}}, {s(meier, "0002")}},
  };
  for (const auto& c : cases) {
    C criteria;
    // Without this switch the limit slots are not looked at, and a search without a text would
    // find nothing.
    criteria.WithLimits = 1;
    std::string label;
    for (auto [slot, text] : c.limits) {
      criteria[slot] = text;
      // Names the slots and texts of a failing case, which has no title of its own.
      label += std::to_string(slot) + "=" + text + " ";
    }
    EXPECT_EQ(c.sessions, Search(&criteria, nullptr, 1).keys) << label;
  }

  // Without a text the client's columns are put in front afterwards; with one, only its clients count.
  C criteria;
  criteria.WithLimits = 1;
  criteria[C::kAgeFrom] = "29";
  criteria[C::kAgeTo] = "30";
  const std::string eva = " \tEva\tMeier\t w\t \t \t \t \t \t ";
  // The session's columns follow the client's ten: date, age, height, weight, BMI and fat. 359
  // months print as 29, decimals use a comma, and the missing height of session 0003 leaves height
  // and BMI blank. Schulz's BMI is 70.4 / 1.6² = 27.5.
  EXPECT_EQ((std::vector<std::string>{eva + "\t1000000000\t30\t1,75\t80,5\t26,3\t19,9",
                                      eva + "\t1000000000\t29\t \t70,5\t \t ",
                                      " \t \tSchulz\t w\t \t \t \t \t \t \t1000000000\t30\t1,6\t70,4\t27,5\t20"}),
            Search(&criteria, nullptr, 1).lines);
  // The name now drops Schulz's session. Meier's 0002 stays out as before, since 30.5 lies above
  // the limit of 30.
  criteria[C::kName] = "meier";
  const Found found = Search(&criteria, nullptr, 1);
  EXPECT_EQ((std::vector<std::string>{s(meier, "0001"), s(meier, "0003")}), found.keys);
  EXPECT_EQ(eva + "\t1000000000\t30\t1,75\t80,5\t26,3\t19,9", found.lines.at(0));
  // With the upper limit empty, 40 is the exact age asked for, and no session has it.
  criteria[C::kAgeFrom] = "40";
  criteria[C::kAgeTo] = "";
  EXPECT_TRUE(Search(&criteria, nullptr, 1).keys.empty()) << "a found client without a passing session drops out";
}

TEST_F(ClientSearch, PlanSearchFindsPlansByNameFolderAndKeyParts) {
  const CFK north = Key('F', "01", "00000001");
  const CFK south = Key('F', "01", "00000002");
  const CFK client = Key('C', "01", "00000003");
  AddPerson(north, {"Nord", "", 2});
  AddPerson(south, {"Süd"_ansi, "", 2});
  AddPerson(client, {"Meier"});
  SetPlanFolder(north, "Kantine Nord");
  SetPlanFolder(south, "");
  const std::string diet16 = "0123456789abcdef";
  // The code for the mark follows the 16 characters. ":8" shows as T, "AL" as M and "Z" as itself,
  // while the client's empty diet below gives a blank.
  AddPlan(north, "0001", "Woche 1", (diet16 + ":8x").c_str(), "1", "2");
  AddPlan(north, "0002", "Woche 2", (diet16 + "ALq").c_str());
  AddPlan(south, "0001", "Woche 1", (diet16 + "Zq").c_str());
  AddPlan(client, "0001", "Eigene Woche", "");
  const auto p = [](const CFK& owner, const char* session) {
    return ClientParts::Of(owner).SessionKey(session).GetKeyText().str();
  };

  S criteria;
  // Lower case finds "Woche 1" as well as "Eigene Woche", so the match folds case and may lie
  // anywhere in the name.
  criteria[S::kPlanName] = "woche";
  Found found = Search(nullptr, &criteria, 0);
  // Hits come in key order, type C before F, and not in the order in which the plans were added.
  EXPECT_EQ((std::vector<std::string>{p(client, "0001"), p(north, "0001"), p(north, "0002"), p(south, "0001")}),
            found.keys);
  EXPECT_EQ(
      (std::vector<std::string>{" \tEigene Woche\t \t1100000000\t \t ", "Kantine Nord\tWoche 1\tT\t1100000000\t1\t2",
                                "Kantine Nord\tWoche 2\tM\t1100000000\t \t ", " \tWoche 1\tZ\t1100000000\t \t "}),
      found.lines);

  criteria[S::kKeyType] = "F";
  criteria[S::kPlanFolder] = "nord";
  EXPECT_EQ((std::vector<std::string>{p(north, "0001"), p(north, "0002"), p(south, "0001")}),
            Search(nullptr, &criteria, 0).keys)
      << "without the switch the folder text is not a criterion";
  // The same criteria with the switch on: "nord" now counts and removes the plan of south, whose
  // folder is empty.
  criteria.WithRanges = 1;
  EXPECT_EQ((std::vector<std::string>{p(north, "0001"), p(north, "0002")}), Search(nullptr, &criteria, 0).keys);
  // Ranges and the folder text hold together, leaving the one plan of north with session 0002.
  criteria[S::kSessionFrom] = "0002";
  EXPECT_EQ((std::vector<std::string>{p(north, "0002")}), Search(nullptr, &criteria, 0).keys);
  criteria[S::kPlanFolder] = "Niemand";
  EXPECT_TRUE(Search(nullptr, &criteria, 0).keys.empty()) << "a folder text no client has";
  // Both are emptied so that the client number alone decides. Client 00000003 stays out because
  // the key type is still F.
  criteria[S::kPlanFolder] = "";
  criteria[S::kSessionFrom] = "";
  criteria[S::kIdentFrom] = "00000002";
  EXPECT_EQ((std::vector<std::string>{p(south, "0001")}), Search(nullptr, &criteria, 0).keys);

  const S none;
  EXPECT_TRUE(Search(nullptr, &none, 0).keys.empty()) << "no criterion searches nothing";
  EXPECT_TRUE(Search(nullptr, nullptr, 0).keys.empty());
}

// The head fills positions 1 to 16, so the code starts at index 16. One character after it is too
// little and gives a blank. Known pairs become T or M, and other codes show their own characters.
// Order counts: ":8" is T, but "8:" stays "8:".
TEST(ClientSearchMarks, DietMarkReadsTheCodeAtPosition17) {
  const std::string head = "0123456789abcdef";
  const struct {
    std::string diet, mark;
  } cases[] = {
      {"", " "},
      {head, " "},
      {head + "x", " "},
      {head + "Zq", "Z"},
      {head + ":8q", "T"},
      {head + "dhqqq", "T"},
      {head + ">8q", "M"},
      {head + "5iq", "M"},
      {head + "xyq", "xy"},
      {head + "8:q", "8:"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.mark, DietMark(c.diet.c_str()).str()) << c.diet;
}

TEST_F(ClientSearch, ResultListsAndDiagnosticListGoBack) {
  // Null is accepted for either list or for both.
  BrunokClientSearchRemoveErgList(nullptr, nullptr);
  CPointerArray keys, lines;
  BrunokClientSearchRemoveErgList(&keys, nullptr);
  EXPECT_EQ(0, keys.GetCount());

  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  CPointerArray entries;
  ClientListEntry first, second;
  first.Key = Key('C', "01", "00000001");
  first.Name = "Meier";
  second.Key = Key('C', "01", "00000002", "0001");
  second.Name = "Erster";
  entries.Add(&first);
  entries.Add(&second);
  DumpNumFK(&entries);
  // The whole list goes into a single box, one line per entry, and a key with a session shows all
  // four of its parts.
  ASSERT_EQ(1u, sink.boxes().size());
  EXPECT_EQ(Text(first.Key) + " Meier\n" + Text(second.Key) + " Erster\n", sink.boxes()[0].text.str());
  // The array holds addresses of local variables, so they are taken out without being freed.
  entries.RemoveAll();
}
