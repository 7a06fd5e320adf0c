/*
 * Fills a folder with files and one subfolder, then checks which names a pattern finds, their
 * order and their sizes.
 */
#include "win/file_find.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "framework/ansi_literal.h"

namespace fs = std::filesystem;

TEST(FindFiles, ListsMatchesInCaseInsensitiveOrder) {
  const fs::path root = fs::path(std::getenv("QUILLAR_ROOT")) / "find";
  fs::create_directories(root / "sub.db");
  for (const char* name : {"b.DB", "A.db", "c.px",
                           "\xC3\xA4"
                           "pfel.db",
                           "\xE4\xB8\xAD.db"})
    std::ofstream(root / name) << "12";
  std::vector<std::string> names;
  // The slash marks folders, so one comparison covers name, kind and order.
  for (const auto& f : win::FindFiles(root.string(), "*.DB")) names.push_back(f.name + (f.directory ? "/" : ""));
  // The name with a character outside Windows-1252 is not listed; "ä" sorts after the ASCII letters.
  EXPECT_EQ((std::vector<std::string>{"A.db", "b.DB", "sub.db/", "äpfel.db"_ansi}), names);
  const auto all = win::FindFiles(root.string() + "\\", "*.*");
  // Four files and sub.db; the name outside Windows-1252 is missing here too. The first is A.db
  // with its two bytes.
  EXPECT_EQ(5u, all.size());
  EXPECT_EQ(2u, all[0].size);
  EXPECT_TRUE(win::FindFiles((root / "missing").string(), "*.*").empty());
}
