/*
 * Answers two questions about texts: whether a project has a given type, and which text belongs to
 * an id. LookUp asks the first with the project and type it splits off the id, and only then asks
 * the second with the whole id. The catalogue is scanned entry by entry, while the text table is
 * searched by halving and so depends on its ascending ids. The two are separate, so a new type
 * needs its pair in the catalogue as well as its texts in the table.
 */
#include "text/text_table.h"

#include <algorithm>
#include <array>

namespace tamsil {
namespace {

struct ProjectType {
  int project;
  int type;
};

// The types with texts, and those that have a lookup but no texts (11 everywhere, 12 of project 0,
// 10, 13 and 96 of project 2).
constexpr std::array kTextFunctions = {
    ProjectType{0, 1},  ProjectType{0, 6},  ProjectType{0, 10}, ProjectType{0, 11}, ProjectType{0, 12},
    ProjectType{0, 13}, ProjectType{0, 20}, ProjectType{0, 21}, ProjectType{0, 22}, ProjectType{0, 23},
    ProjectType{0, 24}, ProjectType{0, 25}, ProjectType{0, 26}, ProjectType{0, 27}, ProjectType{0, 28},
    ProjectType{0, 29}, ProjectType{0, 30}, ProjectType{0, 31}, ProjectType{0, 32}, ProjectType{0, 33},
    ProjectType{0, 50}, ProjectType{0, 51}, ProjectType{0, 52}, ProjectType{0, 53}, ProjectType{0, 54},
    ProjectType{0, 80}, ProjectType{0, 81}, ProjectType{0, 82}, ProjectType{0, 83}, ProjectType{0, 89},
    ProjectType{0, 90}, ProjectType{0, 91}, ProjectType{0, 92}, ProjectType{0, 93}, ProjectType{0, 94},
    ProjectType{0, 95}, ProjectType{0, 96}, ProjectType{0, 97}, ProjectType{0, 99}, ProjectType{1, 1},
    ProjectType{1, 6},  ProjectType{1, 10}, ProjectType{1, 11}, ProjectType{1, 12}, ProjectType{1, 13},
    ProjectType{1, 14}, ProjectType{1, 50}, ProjectType{1, 51}, ProjectType{1, 52}, ProjectType{1, 53},
    ProjectType{1, 54}, ProjectType{1, 80}, ProjectType{1, 90}, ProjectType{1, 91}, ProjectType{1, 92},
    ProjectType{1, 93}, ProjectType{1, 94}, ProjectType{1, 95}, ProjectType{1, 96}, ProjectType{1, 97},
    ProjectType{1, 99}, ProjectType{2, 1},  ProjectType{2, 6},  ProjectType{2, 10}, ProjectType{2, 11},
    ProjectType{2, 12}, ProjectType{2, 13}, ProjectType{2, 14}, ProjectType{2, 50}, ProjectType{2, 51},
    ProjectType{2, 52}, ProjectType{2, 53}, ProjectType{2, 54}, ProjectType{2, 80}, ProjectType{2, 90},
    ProjectType{2, 91}, ProjectType{2, 92}, ProjectType{2, 93}, ProjectType{2, 94}, ProjectType{2, 95},
    ProjectType{2, 96}, ProjectType{2, 97}, ProjectType{2, 99},
};

}  // namespace

// Project and type must match in the same entry: type 14 exists for projects 1 and 2, but not for
// project 0.
bool HasTextFunction(int project, int type) {
  return std::any_of(kTextFunctions.begin(), kTextFunctions.end(),
                     [&](const ProjectType& entry) { return entry.project == project && entry.type == type; });
}

const char* FindText(LONG id) {
  const auto table = TextTable();
  const auto found =
      std::lower_bound(table.begin(), table.end(), id, [](const TextEntry& entry, LONG key) { return entry.id < key; });
  // The search stops at the first entry whose id is not smaller, which need not be the one wanted:
  // with ids 10 and 20, a search for 15 stops at 20. The end must be tested first, since there is
  // no entry to read there.
  return found != table.end() && found->id == id ? found->text : kEmptyText;
}

}  // namespace tamsil
