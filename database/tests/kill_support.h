#pragma once
// Writers that must leave their rows whole, killed right after each of their row writes in turn: after
// every kill the tables hold the rows they held before or those the whole write leaves, nothing between.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/bde_database.h"
#include "dbengine/unit_of_work.h"
#include "records_support.h"
#include "table_rows.h"

namespace kill_test {

namespace fs = std::filesystem;

using Tables = std::map<LONG, std::string>;

// Gives a table's rows as the comparison sees them: a field the write fills with the clock, say, blanked.
using Normalise = std::function<std::string(LONG table, const std::string& rows)>;

inline Tables RowsOf(const std::vector<LONG>& tables, const Normalise& normalise = {}) {
  Tables rows;
  for (LONG id : tables) {
    const std::string found = table_rows::TableRows(records_test::HostPathOf(id), true);
    rows[id] = normalise ? normalise(id, found) : found;
  }
  return rows;
}

// The rows with the given '|'-separated field of every line blanked.
inline std::string WithoutField(const std::string& rows, size_t field) {
  std::string out;
  size_t start = 0;
  while (start < rows.size()) {
    size_t end = rows.find('\n', start);
    if (end == std::string::npos) end = rows.size();
    std::string line = rows.substr(start, end - start);
    size_t from = 0;
    for (size_t i = 0; i < field && from != std::string::npos; ++i) {
      from = line.find('|', from);
      if (from != std::string::npos) ++from;
    }
    if (from != std::string::npos) {
      const size_t to = line.find('|', from);
      line.erase(from, to == std::string::npos ? std::string::npos : to - from);
    }
    out += line;
    if (end < rows.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

inline std::string Difference(const Tables& expected, const Tables& found) {
  for (const auto& [id, rows] : expected)
    if (found.at(id) != rows)
      return "table " + std::to_string(id) + ":\nexpected:\n" + rows + "found:\n" + found.at(id);
  return {};
}

// The folders of the tables (and on a server installation its database), copied aside once and put back
// before each run.
class SavedFolders {
 public:
  explicit SavedFolders(const std::vector<LONG>& tables) {
    for (LONG id : tables) folders_.insert(fs::path(records_test::HostPathOf(id)).parent_path());
    for (const fs::path& folder : folders_) fs::copy(folder, Aside(folder), fs::copy_options::recursive);
  }
  ~SavedFolders() {
    for (const fs::path& folder : folders_) fs::remove_all(Aside(folder));
  }
  SavedFolders(const SavedFolders&) = delete;
  SavedFolders& operator=(const SavedFolders&) = delete;

  void PutBack() const {
    database_.PutBack();
    for (const fs::path& folder : folders_) {
      fs::remove_all(folder);
      fs::copy(Aside(folder), folder, fs::copy_options::recursive);
    }
  }

 private:
  static fs::path Aside(const fs::path& folder) { return folder.string() + ".before-kill"; }
  std::set<fs::path> folders_;
  brunok_test::ServerDatabaseAside database_;  // on a server installation
};

// Runs the write in a child process of its own engine, killed right after its row write number kill_after
// (0: never). True when the write ran to its end.
inline bool RunInChild(const std::function<void()>& write, int kill_after) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (CBDEDatabase::Instance().Open(1, 1, nullptr) != 1) ::_exit(2);
    int written = 0;
    dbengine::SetRowWrittenHook([&] {
      if (++written == kill_after) ::raise(SIGKILL);
    });
    write();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The write, killed after each of its row writes in turn; the engine of the calling test is closed
// meanwhile and open again afterwards, on the tables as the whole write left them.
inline void ExpectWholeOrNothing(const std::vector<LONG>& tables, const std::function<void()>& write,
                                 const Normalise& normalise = {}) {
  CBDEDatabase::Instance().Close();
  const Tables before = RowsOf(tables, normalise);
  const SavedFolders saved(tables);
  ASSERT_TRUE(RunInChild(write, 0)) << "the write ends when left alone";
  const Tables after = RowsOf(tables, normalise);
  ASSERT_NE(before, after) << "the write changes the rows";
  int kill_after = 1;
  for (;; ++kill_after) {
    saved.PutBack();
    const bool ended = RunInChild(write, kill_after);
    const Tables found = RowsOf(tables, normalise);
    EXPECT_TRUE(found == before || found == after)
        << "killed after row write " << kill_after << ", neither before nor after:\n"
        << Difference(after, found);
    if (ended) break;
  }
  EXPECT_GT(kill_after, 2) << "the write writes several rows";
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
}

}  // namespace kill_test
