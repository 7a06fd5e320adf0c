/*
 * Checks how backup files are recognised, sorted, shown and chosen, using files of chosen names
 * and sizes on disk. CQuilFiles scans a folder, fills a list box with one line per entry, and
 * later turns the selected line number back into an entry, so scan, fill and selection have to
 * follow in that order. The search for the latest backup works on the folder of the :SICHERUNG:
 * alias instead. That folder is shared by the tests, which therefore empty it before they write
 * their own files.
 */
#include "backup/backup_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tamsil/tamsil.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace fs = std::filesystem;

namespace {

void WriteSized(const fs::path& path, std::size_t size) {
  fs::create_directories(path.parent_path());
  // The content is mere filler, since the tests depend on names and sizes; size 0 makes an empty
  // file.
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

fs::path BackupFolder() {
  char buffer[260] = {};
  // The returned text becomes a path before the local buffer goes out of scope.
  return KTGetAliasPath(":SICHERUNG:", buffer);
}

// A list box of the window model: keeps the added lines and answers the selection it is given.
struct ListBox {
  // The lines and the selection stand before the handle because members are initialised in that
  // order and the window procedure uses both. It also holds this, so a ListBox must not be copied
  // or moved.
  std::vector<std::string> lines;
  int selection = -1;
  HWND handle = window::CreateWindowModel({"ListBox", "", 0, 0, 0, {}},
                                          [this](HWND, UINT message, WPARAM, LPARAM lparam) -> LRESULT {
                                            // The line's text comes as a pointer in lparam and is
                                            // copied at once into the vector.
                                            if (message == 0x0180)
                                              lines.push_back(reinterpret_cast<const char*>(lparam));
                                            if (message == 0x0188) return selection;
                                            return 0;
                                          });
  ~ListBox() { DestroyWindow(handle); }
};

}  // namespace

TEST(BackupList, ExportFilesComeFirstThenBackupsNewestFirst) {
  const fs::path folder = fs::path(std::getenv("QUILLAR_ROOT")) / "liste";
  // README.TXT, 2015121.A3 and 20151218.930 must be missing from the result: the first is neither
  // an export nor a backup, the other two break the pattern of the time-stamp names.
  for (const char* name :
       {"20151218.M30", "20151219.A05", "201512", "2015121.A3", "20151218.930", "README.TXT", "k2.ql1", "LEER.QLS"})
    WriteSized(folder / name, std::strcmp(name, "LEER.QLS") == 0 ? 0 : 100);
  WriteSized(folder / "K.QL5", 2048);
  fs::create_directories(folder / "20151220");  // a folder with a backup's name is listed like a file
  CQuilFiles files;
  files.Scan((folder.string() + "/").c_str());
  std::vector<std::string> names;
  for (const BackupFileEntry& entry : files.Entries()) names.push_back(entry.file_name);
  // The exports come in the order of their endings, ql1, QL5, QLS, and not by name. Among the
  // backups the month-only name 201512 is the oldest.
  const std::vector<std::string> expected = {"k2.ql1",       "K.QL5",        "LEER.QLS", "20151220",
                                             "20151219.A05", "20151218.M30", "201512"};
  EXPECT_EQ(expected, names);

  ListBox list;
  files.FillList(list.handle);
  // The letter after the dot is the hour counted from A as 0, so A05 is 00:05 and M30 is 12:30.
  // The 2048 bytes of K.QL5 show as 2 kB, and the folder shows a size of 0.
  const std::vector<std::string> lines = {"k2\tBLS-Erweiterung\t100  B",
                                          "K\tKlient\t2  kB",
                                          "LEER\tvoll\t0  B",
                                          "20.12.2015      \tvoll\t0  B",
                                          "19.12.2015 00:05\tvoll\t100  B",
                                          "18.12.2015 12:30\tvoll\t100  B",
                                          "__ 12.2015      \tvoll\t100  B"};
  EXPECT_EQ(lines, list.lines);

  // The box still answers -1, which stands for no selection: kind 0, an empty name and no full
  // backup.
  EXPECT_EQ(0, files.GetSelectedKind(list.handle));
  files.GetSelected(list.handle);
  EXPECT_EQ("", files.m_chosenName);
  EXPECT_EQ(0, files.m_fullBackup);
  // Selections count from 0 in list order, so 1 is K.QL5, and its kind 5 is the digit of the
  // ending.
  list.selection = 1;
  EXPECT_EQ(5, files.GetSelectedKind(list.handle));
  files.GetSelected(list.handle);
  EXPECT_EQ("K.QL5", files.m_chosenName);
  EXPECT_EQ(0, files.m_fullBackup);
  list.selection = 4;
  files.GetSelected(list.handle);
  EXPECT_EQ("20151219.A05", files.m_chosenName);
  EXPECT_EQ(1, files.m_fullBackup);
  list.selection = 2;  // a full export file counts as a full backup too
  files.GetSelected(list.handle);
  EXPECT_EQ(1, files.m_fullBackup);
}

TEST(BackupList, TimeStampNamesAndTheirListTexts) {
  struct Case {
    const char* name;
    const char* text;  // null: not a backup
  };
  // Missing trailing digits show as x or blanks. The hour is the letter's distance from A: M gives
  // 12, while the lower-case a lies 32 places further on and gives 32:00, so letter case matters.
  // A time is accepted after a full eight-digit date, with a letter and at most two digits.
  const Case cases[] = {
      {"20151218.M30", "18.12.2015 12:30"},
      {"20151218.M3", "18.12.2015 12:3x"},
      {"20151218.M", "18.12.2015 12   "},
      {"20151218", "18.12.2015      "},
      {"2015121", "1x.12.2015      "},
      {"201512", "__ 12.2015      "},
      {"20151218.a00", "18.12.2015 32:00"},
      {"2015121.A3", nullptr},
      {"20151218.930", nullptr},
      {"20151218.M300", nullptr},
      {"20151", nullptr},
      {"2015121x", nullptr},
      {"20151218.", nullptr},
      {"20151218XM30", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text != nullptr, CQuilFiles::IsTimeStampName(c.name)) << c.name;
    // The text is asked for accepted names alone; the null cases end with the check above.
    if (c.text) {
      EXPECT_EQ(c.text, CQuilFiles::TimeStampText(c.name)) << c.name;
    }
  }
}

TEST(LatestBackup, ASmallNewestBackupGivesWayToALargerOlderOne) {
  struct Case {
    std::size_t newest, older, oldest;
    const char* expected;
  };
  // The rows place the limit between 1500 and 3000 bytes: 1500 still counts as small, 3000 is
  // enough for the newest. In the first row the search stops at 5000 although the oldest file is
  // larger.
  const Case cases[] = {{1000, 5000, 9000, "20151218.A00"},  // the first larger than the limit
                        {1000, 1500, 500, "20151218.A00"},   // all below: the largest
                        {3000, 9000, 9000, "20151219.A00"},  // the newest is large enough
                        {0, 0, 0, ""}};                      // empty files are no backups
  for (const Case& c : cases) {
    const fs::path folder = BackupFolder();
    // Emptied for each row, so the files of the row before cannot win.
    fs::remove_all(folder);
    WriteSized(folder / "20151219.A00", c.newest);
    WriteSized(folder / "20151218.A00", c.older);
    WriteSized(folder / "20151217.A00", c.oldest);
    WriteSized(folder / "X.QLS", 100000);  // export files are never the latest backup
    // The text already in the buffer tells the function how much room there is, so it must be long
    // enough here.
    char name[40] = "_______________________________________";
    EXPECT_EQ(*c.expected ? 1 : 0, KLGetLatestTimeStampFilename(name)) << c.newest;
    EXPECT_STREQ(c.expected, name) << c.newest;
  }
}

TEST(LatestBackup, TheBufferMustSignalMoreThanTwelveCharacters) {
  fs::remove_all(BackupFolder());  // the backups of another test in the same data root would be newer
  WriteSized(BackupFolder() / "20151219.A00", 5000);
  // The array has 40 bytes, but the length of its text is what counts. Twelve characters leave no
  // room for the terminating null after a name such as 20151219.A00, so the call gives 0 and
  // changes nothing; thirteen suffice.
  char twelve[40] = "123456789012";
  EXPECT_EQ(0, KLGetLatestTimeStampFilename(twelve));
  EXPECT_STREQ("123456789012", twelve);
  char thirteen[40] = "1234567890123";
  EXPECT_EQ(1, KLGetLatestTimeStampFilename(thirteen));
  EXPECT_STREQ("20151219.A00", thirteen);
  char tight[40] = "12345678901234";
  WriteSized(BackupFolder() / "20151220.A0000", 5000);  // not a backup name: 14 characters
  EXPECT_EQ(1, KLGetLatestTimeStampFilename(tight));
}
