/*
 * Packs and unpacks small files below a folder of their own and checks progress positions, texts,
 * archive contents and error codes. A RecordingPresenter takes the place of the visible bar and
 * must exist before the call whose progress it is to note. KAZip2 moves a bar its caller has
 * opened, within a given range, while KAZip and KAUnzip are called without one. Some archives are
 * read or built directly with libzip, so that packing and unpacking are tested apart from each
 * other.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "progress/recording_presenter.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace fs = std::filesystem;

namespace {

// QUILLAR_ROOT must be set before the tests run, as a path cannot be built from a null pointer.
fs::path Root() { return fs::path(std::getenv("QUILLAR_ROOT")) / "zipservices"; }

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Gives each file its own name as content and returns a pattern with a backslash, the form in
// which callers pass it.
std::string FourPictures() {
  const fs::path folder = Root() / "BILDER";
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) Write(folder / name, name);
  return folder.string() + "\\*.jpg";
}

}  // namespace

TEST(ZipServices, PackingMovesTheCallersBarWithinItsRange) {
  progress::RecordingPresenter bar;
  KDProgressBarInit(0, 0, "Sichern", "");
  const std::string archive = (Root() / "SICH.ZIP").string();
  ASSERT_EQ(0, KAZip2(archive.c_str(), FourPictures().c_str(), 2, 80, 100, 2));
  KDProgressBarDestroy();
  // The range of 20 is shared by four files, so each moves the bar by 5, from 80 up to 100.
  EXPECT_EQ((std::vector<int>{80, 85, 90, 95, 100}), bar.positions);
  EXPECT_EQ("Komprimieren: a.jpg", bar.texts[0]);
  EXPECT_EQ(4, GetTotalFiles());
  EXPECT_EQ(80, GetStart());
  EXPECT_EQ(100, GetStop());
  EXPECT_EQ((std::vector<std::string>{"open Sichern|", "close"}), bar.events) << "KAZip2 opens no bar of its own";
}

TEST(ZipServices, LongNamesAreShortenedInTheMiddle) {
  progress::RecordingPresenter bar;
  const std::string name = "abcdefghijklmnopqrstuvwxyz0123456789ABCD.jpg";  // 44 characters
  Write(Root() / "lang" / name, "x");
  ASSERT_EQ(0, KAZip(0, (Root() / "lang.zip").string().c_str(), ((Root() / "lang").string() + "\\*.*").c_str(), 2, 1));
  // Two characters, three dots and the last 25 make 30 characters, and the file ending stays
  // readable.
  EXPECT_EQ("Komprimieren: ab..." + name.substr(name.size() - 25), bar.texts[0]);
  EXPECT_EQ(0, bar.positions[0]);
  EXPECT_EQ(100, bar.positions.back());
}

TEST(ZipServices, ADataFolderIsPackedWithoutTheJournalsOfItsTables) {
  const fs::path folder = Root() / "DATEN";
  // The pattern covers the whole folder, yet names that go on after .DB with -journal or -mj must
  // not reach the archive.
  for (const char* name : {"KUNDE.DB", "KUNDE.DB-journal", "KUNDE.DB-mj1A2B3C9D4", "SITZUNG.DB"})
    Write(folder / name, name);
  const std::string archive = (Root() / "DATEN.ZIP").string();
  ASSERT_EQ(0, KAZip(0, archive.c_str(), (folder.string() + "\\*.*").c_str(), 2, 1));
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(nullptr, zip);
  std::vector<std::string> entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) entries.push_back(zip_get_name(zip, i, 0));
  // Closes the archive without writing anything back.
  zip_discard(zip);
  EXPECT_EQ((std::vector<std::string>{"KUNDE.DB", "SITZUNG.DB"}), entries);
}

TEST(ZipServices, UnpackingCountsEveryEntry) {
  const std::string archive = (Root() / "VIER.ZIP").string();
  ASSERT_EQ(0, KAZip(0, archive.c_str(), FourPictures().c_str(), 2, 1));
  // Created after the packing, so it notes only the positions of the unpacking: four entries at 25
  // percent each.
  progress::RecordingPresenter bar;
  const fs::path target = Root() / "TEMPDATEN";
  ASSERT_EQ(0, KAUnzip(0, archive.c_str(), target.string().c_str(), 2));
  EXPECT_EQ((std::vector<int>{25, 50, 75, 100}), bar.positions);
  EXPECT_TRUE(fs::exists(target / "d.jpg"));
  EXPECT_EQ(0, progress::OpenBars());
}

TEST(ZipServices, UserStopGivesItsOwnCode) {
  progress::RecordingPresenter bar;
  // 85 is the position after the first of four files, so the stop comes in the middle of the work.
  bar.stop_at = 85;
  KDProgressBarInit(0, 0, "Sichern", "");
  const std::string archive = (Root() / "STOP.ZIP").string();
  EXPECT_EQ(kZipStoppedByUser, KAZip2(archive.c_str(), FourPictures().c_str(), 2, 80, 100, 2));
  KDProgressBarDestroy();
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrText(), "Benutzerabbruch."));
  // A stopped run leaves no half-filled archive behind.
  EXPECT_FALSE(fs::exists(archive));
}

TEST(ZipServices, ArchiveLeavingTheTargetIsRefused) {
  // zip_open does not create missing folders, and this test may be the first to run.
  fs::create_directories(Root());
  const fs::path archive = Root() / "evil.zip";
  int error = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(nullptr, za);
  // libzip reads the buffer only in zip_close, so it has to live until then; the last argument 0
  // keeps libzip from freeing the literal.
  zip_file_add(za, "../evil.txt", zip_source_buffer(za, "x", 1, 0), 0);
  ASSERT_EQ(0, zip_close(za));
  const fs::path target = Root() / "ziel";
  EXPECT_EQ(3400 + 4, KAUnzip(0, archive.string().c_str(), target.string().c_str(), 2));
  // Seen from the target "ziel", the entry's path would lead to exactly this file.
  EXPECT_FALSE(fs::exists(Root() / "evil.txt"));
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrTitle(), "KAUnzipDoIt"));
}
