/*
 * Turns a stored plan into diary lines. WriteDiary loads the plan, takes its nodes into one list
 * and goes through that list twice: first to write the food blocks of the recipe separators, then
 * to feed the nodes to DiaryWriter. The writer tracks the open day and the open meal, which decide
 * what closing lines a new headline needs. Entries are written at once and also kept in a
 * CMealCopy, so that closing a meal can repeat them at two more sizes. Both walks must meet the
 * separators in the same order, because their numbers are counted, not stored.
 */
#include "backup/diary_export.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "backup/archive_format.h"
#include "common/files/out_file.h"
#include "common/plan/velmo_main.h"
#include "framework/ansi_literal.h"
#include "plans/stored_plan.h"
#include "progress/progress.h"
#include "records/client_recs.h"
#include "zentor/zentor.h"

namespace {

using std::chrono::sys_days;

constexpr int kDayLevel = 4;
constexpr int kMealLevel = 5;
constexpr int kSeparatorLevel = 7;
constexpr int kProgressAbove = 64;
// One below the first number used, since Next counts up before Ident or Key is read.
constexpr int kFirstSeparator = 100;

DiaryClock g_clock = nullptr;

sys_days Today() {
  if (g_clock) return g_clock();
  return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
}

// Values on a diary line are parted by blanks, so a blank inside a name would split it in two.
std::string Tok(const CString& text) { return BlankToUnderscore(text.c_str()).str(); }

// Rounds to one decimal: 1.5 gives "1.5", but 0.01 comes out as "0.0".
std::string Real(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// The format must take exactly one int; the separators use it for five digits as well.
std::string Two(const char* format, int n) {
  char text[32];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

std::string GermanDate(sys_days day) {
  const std::chrono::year_month_day date{day};
  char text[32];
  std::snprintf(text, sizeof text, "%02u.%02u.%d", static_cast<unsigned>(date.day()),
                static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  return text;
}

// The parts are not padded with zeros: 45000 seconds give "12:30:0".
std::string MealTime(int meal) {
  LONG seconds = 0;
  ZentorGetDefaultMealTime(meal, &seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%ld:%ld", static_cast<long>(seconds / 3600),
                static_cast<long>(seconds % 3600 / 60), static_cast<long>(seconds % 60));
  return text;
}

// The recipe separators' pseudo own foods: provider ZO, Art 4, Gruppe 9, numbered from 00101 in each walk.
class CSeparatorFood {
 public:
  void Restart() { number_ = kFirstSeparator; }
  void Next() { ++number_; }
  std::string Ident() const { return Two("%05d", number_); }
  // Number 101 gives the code "4900101", the same digits WriteBlock puts after ER, so the diary
  // entry and the food block name the same food.
  CFK Key() const {
    CFK key;
    key.SetParts('X', "ZO", ("49" + Ident()).c_str(), nullptr);
    return key;
  }
  void WriteBlock(COutFile& out, const CString& title) const {
    for (const std::string& line :
         {std::string("PR XZO"), std::string("pr Sonstiges"), std::string("@"), "ER 49" + Ident(),
          "bz -_" + Tok(title) + "_- 0000,1", std::string("is ZW 0,1_g"), std::string("@")})
      out.WriteText(line.c_str()) << NewLine;
  }

 private:
  int number_ = kFirstSeparator;
};

// What an entry line says of a food or a separator.
struct DiaryEntry {
  CFK key;
  double amount = 0;
  double portions = 0;
  double portion_size = 0;
  CString alternative_name, helping_single, helping_multi;
};

DiaryEntry EntryOf(const CPlanFoodItem& item) {
  DiaryEntry entry;
  entry.key = item.m_key;
  entry.amount = item.m_dAmount;
  // The plan counts portions in hundredths: 150 is 1.5 portions.
  entry.portions = item.m_nNumber * 0.01;
  // The item's own portion wins; the base portion serves when none is set.
  const double size = item.m_dPortion > 0 ? item.m_dPortion : item.m_dBasePortion;
  // Real prints one decimal, so without this floor a size of 0.03 would be written as 0.0.
  entry.portion_size = size < 0.1 ? 0.1 : size;
  entry.alternative_name = item.Text(2);
  entry.helping_single = item.Text(4);
  entry.helping_multi = item.Text(6);
  return entry;
}

DiaryEntry SeparatorEntry(const CFK& key) {
  DiaryEntry entry;
  entry.key = key;
  // The same 0.1 that WriteBlock gives as the separator food's quantity.
  entry.amount = 0.1;
  entry.portions = 0.01;
  entry.portion_size = 0.1;
  return entry;
}

// The line up to its cluster number, and the keys QL7 adds after it.
struct EntryLine {
  std::string head;
  std::string ql7;
};

// The line is split where the cluster number goes, because the copies of a meal repeat the entry
// with another cluster but the same text around it.
EntryLine LineOf(const DiaryEntry& entry, int number, int form) {
  EntryLine line;
  line.head = "me LM_" + Two("%02d", number) + " " + Tok(entry.key.GetKeyText()) + " dMenge=" + Real(entry.amount) +
              " dPortions=" + Real(entry.portions) + " dPortionSize=" + Real(entry.portion_size) +
              " iMinutes=0 iUnitId=9 sKitchenUnit=-1";
  if (form == kDiaryQL7)
    line.ql7 = " AltName=" + Tok(entry.alternative_name) + " HelpingSingle=" + Tok(entry.helping_single) +
               " HelpingMulti=" + Tok(entry.helping_multi) + " HelpingSize=" + Real(entry.portion_size);
  return line;
}

// A meal as written during the walk; its two copies (medium and large) follow when it closes.
class CMealCopy {
 public:
  CMealCopy(int number, int meal, const CString& title, LONG meal_class)
      : number_(number), meal_(meal), title_(title), class_(meal_class) {}

  // The suffix and the eaten flag tell the three sizes apart: "_(s)" is written with 1, the two
  // copies with 0.
  std::string MealLine(const char* suffix, int eaten, int cluster) const {
    return "MA MahlZeit_" + Two("%02d", number_) + " Time=" + MealTime(meal_) + " Name=" + Tok(title_) + suffix +
           " bEaten=" + std::to_string(eaten) + " bAlt=1 bFixed=0 iPersondId=666 lClassId=" + std::to_string(class_) +
           " lClusterId=" + std::to_string(cluster);
  }
  void Keep(const EntryLine& line) { entries_.push_back(line); }
  // The copies keep the meal number and the entry numbers of the first writing; only suffix, eaten
  // flag and cluster differ.
  void Write(COutFile& out, const char* suffix, int cluster) const {
    out.WriteText(MealLine(suffix, 0, cluster).c_str()) << NewLine;
    for (const EntryLine& line : entries_)
      out.WriteText((line.head + " lClusterId=" + std::to_string(cluster) + line.ql7).c_str()) << NewLine;
    out.WriteText("M@") << NewLine;
  }

 private:
  int number_;
  int meal_;
  CString title_;
  LONG class_;
  std::vector<EntryLine> entries_;
};

class DiaryWriter {
 public:
  DiaryWriter(COutFile& out, int form, sys_days today) : out_(out), form_(form), today_(today), base_(today) {}

  // Expects the nodes in plan order, since an entry belongs to the last day and meal headline
  // before it. Headlines of other levels write nothing.
  void Node(const CPlanNode& node) {
    if (const auto* headline = dynamic_cast<const CPlanHeadlineItem*>(&node)) {
      switch (headline->m_nLevel) {
        case kDayLevel:
          Day(*headline);
          break;
        case kMealLevel:
          Meal(*headline);
          break;
        case kSeparatorLevel:
          // Counts up before the key is taken, just as the first walk in WriteDiary does;
          // otherwise entries would point to the wrong separator block.
          separators_.Next();
          Entry(SeparatorEntry(separators_.Key()));
          break;
        default:
          break;
      }
    } else if (const auto* item = dynamic_cast<const CPlanFoodItem*>(&node)) {
      Entry(EntryOf(*item));
    }
  }

  // Must follow the last node: without it the last meal would lack its end line and its two
  // copies. The meal closes before the day that holds it.
  void End() {
    CloseMeal();
    if (day_open_) Line("D@");
    Line("@");
  }

  CSeparatorFood& Separators() { return separators_; }
  void Line(const std::string& text) { out_.WriteText(text.c_str()) << NewLine; }

 private:
  void Day(const CPlanHeadlineItem& headline) {
    CloseMeal();
    if (day_open_) Line("D@");
    const int weekday = WeekdayOfAbbreviation(headline.m_strTitle);
    // The first day sets the base for the whole diary. If today is a Wednesday and the plan starts
    // with "Fr", the base is the coming Friday, a following "Sa" is one day later and "Mi" five
    // days later. With an empty first title the base stays today.
    if (first_day_ && !headline.m_strTitle.IsEmpty()) base_ = NextDateOfWeekday(today_, weekday);
    first_day_ = false;
    Line("DY Tag_" + Two("%02d", day_number_++) + " Date=" + GermanDate(NextDateOfWeekday(base_, weekday)));
    // Meal classes follow the day type of this day's weekday.
    day_type_ = DayTypeOfNumber(weekday);
    day_open_ = true;
    // Meals and entries are numbered anew within the day, while day and cluster numbers run on.
    meal_number_ = 1;
    entry_number_ = 1;
  }

  void Meal(const CPlanHeadlineItem& headline) {
    // Comes before the cluster is raised, because the copies of the previous meal take the next
    // two numbers. The first meal has cluster 2 and its copies 3 and 4, so the second meal starts
    // at 5.
    CloseMeal();
    ++cluster_;
    const int meal = MealIndexOfName(headline.m_strTitle);
    copy_.emplace(meal_number_++, meal, headline.m_strTitle, LookupMealClass(day_type_, meal));
    Line(copy_->MealLine("_(s)", 1, cluster_));
    entry_number_ = 1;
  }

  void Entry(const DiaryEntry& entry) {
    const EntryLine line = LineOf(entry, entry_number_++, form_);
    Line(line.head + " lClusterId=" + std::to_string(cluster_) + line.ql7);
    // Between a day headline and its first meal no copy is open, so an entry there is written just
    // once.
    if (copy_) copy_->Keep(line);
  }

  // Does nothing without an open meal, so Day, Meal and End can call it freely. The reset keeps
  // the copies from being written twice.
  void CloseMeal() {
    if (!copy_) return;
    Line("M@");
    copy_->Write(out_, "_(m)", ++cluster_);
    copy_->Write(out_, "_(l)", ++cluster_);
    copy_.reset();
  }

  COutFile& out_;
  int form_;
  sys_days today_;
  sys_days base_;
  bool first_day_ = true;
  bool day_open_ = false;
  int day_type_ = 0;
  int day_number_ = 1;
  int meal_number_ = 1;
  int entry_number_ = 1;
  int cluster_ = 1;
  std::optional<CMealCopy> copy_;
  CSeparatorFood separators_;
};

// Rows are day types, columns meal numbers: Mittagessen (1) on a Sunday (day type 2) has class 13.
constexpr std::array<std::array<LONG, 7>, 5> kMealClasses = {{{0, 10, 20, 30, 40, 50, 60},
                                                              {0, 11, 21, 30, 40, 50, 60},
                                                              {3, 13, 23, 33, 43, 52, 62},
                                                              {4, 14, 24, 34, 44, 53, 63},
                                                              {5, 15, 25, 35, 45, 54, 64}}};

}  // namespace

void SetDiaryClock(DiaryClock clock) { g_clock = clock; }

int MealIndexOfName(const CString& name) {
  // A name's position here is its column in kMealClasses, so both must keep the same order.
  static const char* const kMeals[] = {"Frühstück"_ansi, "Mittagessen", "Abendessen", "Zwischendurch",
                                       "Nachmittags",    "Snack 1",     "Snack 2"};
  for (int i = 0; i < 7; ++i)
    if (name.CompareNoCase(kMeals[i]) == 0) return i;
  return 0;
}

int WeekdayOfAbbreviation(const CString& name) {
  // Two letters in upper case let "Mo", "MO" and "Montag" all give 2.
  CString pair = name.Left(2);
  pair.MakeUpper();
  static const char* const kDays[] = {"SO", "MO", "DI", "MI", "DO", "FR", "SA"};
  for (int i = 0; i < 7; ++i)
    if (pair == kDays[i]) return i + 1;
  return 2;
}

int DayTypeOfNumber(int weekday) { return weekday == 1 ? 2 : weekday == 6 ? 1 : 0; }

LONG LookupMealClass(int day_type, int meal) {
  if (day_type < 0 || day_type >= static_cast<int>(kMealClasses.size()) || meal < 0 || meal >= 7) return 0;
  return kMealClasses[static_cast<std::size_t>(day_type)][static_cast<std::size_t>(meal)];
}

sys_days NextDateOfWeekday(sys_days from, int weekday) {
  // Brings 1 to 7 onto the library's 0 (Sunday) to 6 (Saturday).
  const std::chrono::weekday wanted{static_cast<unsigned>((weekday + 6) % 7)};
  // The difference of two weekdays is 0 to 6 days, never negative: from a Wednesday to Monday it
  // is 5, to Wednesday itself 0.
  return from + (wanted - std::chrono::weekday{from});
}

LONG WriteDiary(HWND owner, CSitzungRec& session, COutFile& out, int form) {
  if (session.Plan.GetSize() == 0) return 0;
  CStoredPlan stored(owner);
  CVelmoMain* plan = stored.Load(session);
  if (!plan) return 0;
  stored.ExpandAll();

  // One list serves both walks and gives the count the progress bar needs beforehand.
  std::vector<const CPlanNode*> nodes;
  for (const CPlanNode* node = plan->GetFirst(); node; node = node->GetNext()) nodes.push_back(node);
  const int count = static_cast<int>(nodes.size());
  const bool progress = count > kProgressAbove;
  if (progress)
    KDProgressBarInit(owner ? owner : KAGetPlanWnd(), 0, ("Plan " + stored.Key().GetText() + " laden").c_str(), "");

  DiaryWriter writer(out, form, Today());
  // The separators' food blocks go out ahead of the diary that refers to them.
  for (const CPlanNode* node : nodes) {
    const auto* headline = dynamic_cast<const CPlanHeadlineItem*>(node);
    if (headline && headline->m_nLevel == kSeparatorLevel) {
      writer.Separators().Next();
      writer.Separators().WriteBlock(out, headline->m_strTitle);
    }
  }
  // Without this the second walk would go on counting, and its entries would name keys that have
  // no block.
  writer.Separators().Restart();
  writer.Line("DB Tagebuch " + Tok(session.Planname));
  for (int done = 0; done < count; ++done) {
    writer.Node(*nodes[static_cast<std::size_t>(done)]);
    if (progress) {
      char text[64];
      std::snprintf(text, sizeof text, "%d von %d", done + 1, count);
      // The long long factor keeps the product from overflowing; node 50 of 200 shows 25 percent.
      KDProgressBarSet(static_cast<LONG>((done + 1) * 100LL / count), text);
    }
  }
  writer.End();
  if (progress) KDProgressBarDestroy();
  return 0;
}
