/*
 * Exercises packing, unpacking, counting and the package calls of zip_archive against real files
 * under one scratch folder. Sources are written with Write, the archives come either from
 * zip_archive itself or from helpers that build unusual ones through libzip or byte by byte, and
 * the results are compared through Read, fs::exists and the returned error, detail and stopped
 * values. The hand-made archives state sizes or names that Pack has no reason to produce, so the
 * refusals of Unpack can be reached. The tests share no variables, but they work below the same
 * Root(), so file and folder names matter when a test is added.
 */
#include "zip_archive/archiver.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/ansi_literal.h"

namespace fs = std::filesystem;

namespace {

// QUILLAR_ROOT must be set before a test runs: getenv returns null otherwise, and a path cannot be
// built from null.
fs::path Root() { return fs::path(std::getenv("QUILLAR_ROOT")) / "zip"; }

// Binary mode keeps the bytes as given. The temporary stream closes at the end of its statement,
// so the file is complete when Write returns, and an older file of that name is replaced.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A missing file reads as an empty string, just like an empty one. Where that difference matters,
// a test has to ask fs::exists as well.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// An archive made by another tool, with the given entry names.
void ForeignArchive(const fs::path& path, std::initializer_list<const char*> names) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(nullptr, archive);
  for (const char* name : names) {
    // libzip keeps a pointer to this buffer and reads it only in zip_close, so the text must
    // outlive the loop. The final 0 of zip_source_buffer tells libzip not to free it.
    static const char kText[] = "evil";
    zip_source_t* source = zip_source_buffer(archive, kText, 4, 0);
    ASSERT_GE(zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  // The ASSERT macros leave only this helper, not the calling test, which goes on and fails at its
  // own checks.
  ASSERT_EQ(0, zip_close(archive));
}

// Writes the lowest byte first, as zip headers expect: the value 45 in two bytes becomes 0x2D
// 0x00. The bytes are overwritten in place, so the string must already reach that far.
void PutLittle(std::string& bytes, std::size_t at, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + std::size_t(i)] = static_cast<char>(value >> (8 * i));
}

std::string Little(std::uint64_t value, int size) {
  std::string bytes(std::size_t(size), '\0');
  PutLittle(bytes, 0, value, size);
  return bytes;
}

// One deflated entry of a megabyte of zeros whose headers declare only ten bytes.
void ArchiveUnderstatingItsEntry(const fs::path& path) {
  fs::create_directories(path.parent_path());
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  // Static because libzip reads the buffer during zip_close, not when the source is made.
  static const std::string kZeros(1 << 20, '\0');
  zip_source_t* source = zip_source_buffer(archive, kZeros.data(), kZeros.size(), 0);
  zip_file_add(archive, "BOMBE.DAT", source, 0);
  zip_set_file_compression(archive, 0, ZIP_CM_DEFLATE, 9);
  zip_close(archive);
  // The headers can be patched only after zip_close has written them. The deflated data, its
  // compressed size and its checksum stay true; just the declared uncompressed size becomes false.
  std::string bytes = Read(path);
  // The uncompressed size stands 22 bytes into the local header and 24 bytes into the central one,
  // which has an additional version field. Both are set to 10, so the two headers agree with each
  // other and only the data contradicts them.
  PutLittle(bytes, bytes.find("PK\3\4") + 22, 10, 4);
  PutLittle(bytes, bytes.find("PK\1\2") + 24, 10, 4);
  Write(path, bytes);
}

// One entry whose zip64 sizes declare 2^62 bytes, more than any disk holds.
void ArchiveDeclaringTooMuch(const fs::path& path) {
  const std::string name = "RIESIG.DAT";
  // The zip64 extra field: id 1, 16 bytes of content, then the uncompressed size of 2^62 and the
  // compressed size of 0, in that order.
  const std::string extra = Little(1, 2) + Little(16, 2) + Little(std::uint64_t(1) << 62, 8) + Little(0, 8);
  // Checksum 0, then both 32-bit sizes as 0xFFFFFFFF, the mark that sends a reader to the zip64
  // field for the real values.
  const std::string sizes = Little(0, 4) + Little(0xFFFFFFFF, 4) + Little(0xFFFFFFFF, 4);
  // The local header takes 30 bytes, the name 10 and the extra field 20, together 60. No data
  // follows, which fits the compressed size of 0.
  const std::string local = Little(0x04034b50, 4) + Little(45, 2) + Little(0, 2) + Little(8, 2) + Little(0, 4) + sizes +
                            Little(name.size(), 2) + Little(extra.size(), 2) + name + extra;
  const std::string central = Little(0x02014b50, 4) + Little(45, 2) + Little(45, 2) + Little(0, 2) + Little(8, 2) +
                              Little(0, 4) + sizes + Little(name.size(), 2) + Little(extra.size(), 2) +
                              Little(0, 2 + 2 + 2 + 4 + 4) + name + extra;
  // The end record gives one entry, the size of the central directory and its offset. That offset
  // equals local.size(), here 60, because the directory directly follows the local header.
  const std::string end = Little(0x06054b50, 4) + Little(0, 4) + Little(1, 2) + Little(1, 2) +
                          Little(central.size(), 4) + Little(local.size(), 4) + Little(0, 2);
  Write(path, local + central + end);
}

}  // namespace

TEST(Archiver, PacksAndUnpacksFourFilesWithProgress) {
  const fs::path source = Root() / "bilder";
  Write(source / "a.jpg", "first");
  Write(source / "B.JPG", std::string(100000, 'b'));
  // The literal is split because a hex escape takes in as many hex digits as follow: without the
  // break, the "e" would become part of \x9F. The same holds for the "b" after \xBC and \x81 in
  // the next test.
  Write(source /
            "Gr\xC3\xB6\xC3\x9F"
            "e.jpg",
        "umlaut");
  Write(source / "leer.jpg", "");
  Write(source / "other.txt", "not matched");
  const std::string archive = (Root() / "SICHER.ZIP").string();

  std::vector<int> done;
  // The mask is in upper case and joined with a backslash, yet it must find the lower-case names
  // too, also on a host whose file system tells case apart.
  const auto packed =
      zip_archive::Pack(archive, source.string() + "\\*.JPG", false, [&](const zip_archive::PackStep& s) {
        EXPECT_EQ(4, s.total);
        done.push_back(s.done);
        return true;
      });
  ASSERT_EQ(0, packed.error) << packed.detail;
  // Five calls for four files: one with 0 before the first file, then one after each.
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), done);
  EXPECT_EQ(4, zip_archive::CountEntries(archive));

  std::vector<std::string> entries;
  const fs::path target = Root() / "TEMPDATEN";
  const auto unpacked = zip_archive::Unpack(archive, target.string(), true, [&](const std::string& entry) {
    entries.push_back(entry);
    return true;
  });
  ASSERT_EQ(0, unpacked.error) << unpacked.detail;
  // The order ignores case, since "B.JPG" would otherwise come before "a.jpg". The callback
  // receives names in the ANSI code page, while the file on disk has its UTF-8 name.
  EXPECT_EQ((std::vector<std::string>{"a.jpg", "B.JPG", "Größe.jpg"_ansi, "leer.jpg"}), entries);
  EXPECT_EQ("first", Read(target / "a.jpg"));
  EXPECT_EQ(std::string(100000, 'b'), Read(target / "B.JPG"));
  EXPECT_EQ("umlaut", Read(target / "Gr\xC3\xB6\xC3\x9F"
                                    "e.jpg"));
  EXPECT_TRUE(fs::exists(target / "leer.jpg"));
}

TEST(Archiver, StoresNamesInCodePage850AndKeepsFolders) {
  const fs::path source = Root() / "daten";
  Write(source /
            "\xC3\xBC"
            "ber.txt",
        "x");  // "über.txt"
  Write(source / "sub" / "inner.txt", "y");
  const std::string archive = (Root() / "names.zip").string();
  ASSERT_EQ(0, zip_archive::Pack(archive, source.string() + "/*.*", true, nullptr).error);
  int error = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(nullptr, za);
  std::vector<std::string> names;
  // ZIP_FL_ENC_RAW returns the stored bytes unconverted; a converted name would hide which code
  // page was written. The names are copied into strings before zip_discard frees the archive.
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) names.push_back(zip_get_name(za, i, ZIP_FL_ENC_RAW));
  zip_discard(za);
  EXPECT_EQ((std::vector<std::string>{"sub/inner.txt",
                                      "\x81"
                                      "ber.txt"}),
            names);

  // With the flag false the folder part of an entry is dropped, so sub/inner.txt lands directly in
  // the target; with true it is kept.
  ASSERT_EQ(0, zip_archive::Unpack(archive, (Root() / "flat").string(), false, nullptr).error);
  EXPECT_TRUE(fs::exists(Root() / "flat" / "inner.txt"));
  ASSERT_EQ(0, zip_archive::Unpack(archive, (Root() / "tree").string(), true, nullptr).error);
  EXPECT_TRUE(fs::exists(Root() / "tree" / "sub" / "inner.txt"));
}

TEST(Archiver, RefusesEntriesThatLeaveTheTarget) {
  for (const char* bad : {"../evil.txt", "/tmp/evil-absolute.txt", "sub/../../evil.txt", "C:/evil.txt"}) {
    const fs::path archive = Root() / "bad.zip";
    fs::create_directories(Root());
    // The good entry comes first on purpose: an unpacker that checked names one at a time while
    // writing would already have left good.txt behind. From the target folder, "../evil.txt" and
    // "sub/../../evil.txt" both lead to Root()/evil.txt.
    ForeignArchive(archive, {"good.txt", bad});
    const fs::path target = Root() / "target";
    const auto result = zip_archive::Unpack(archive.string(), target.string(), true, nullptr);
    EXPECT_EQ(zip_archive::kUnpackUnsafeName, result.error) << bad;
    EXPECT_EQ(bad, result.detail);
    EXPECT_FALSE(fs::exists(target / "good.txt")) << "nothing is written from a refused archive";
    EXPECT_FALSE(fs::exists(Root() / "evil.txt"));
  }
  EXPECT_FALSE(fs::exists("/tmp/evil-absolute.txt"));
}

TEST(Archiver, StopLeavesTheArchiveAsItWas) {
  const fs::path source = Root() / "viele";
  for (int i = 0; i < 5; ++i) Write(source / ("f" + std::to_string(i) + ".txt"), "data");
  const std::string archive = (Root() / "stop.zip").string();
  // The callback refuses at done == 2, when two of the five files have been reported, and even
  // then no archive may appear under the final name.
  const auto result = zip_archive::Pack(archive, source.string() + "\\*.txt", false,
                                        [](const zip_archive::PackStep& s) { return s.done < 2; });
  EXPECT_TRUE(result.stopped);
  EXPECT_FALSE(fs::exists(archive));

  ASSERT_EQ(0, zip_archive::Pack(archive, source.string() + "\\*.txt", false, nullptr).error);
  int seen = 0;
  // The third call returns false, so seen stays at 3 although the archive holds five entries.
  const auto unpacked =
      zip_archive::Unpack(archive, (Root() / "out").string(), true, [&](const std::string&) { return ++seen < 3; });
  EXPECT_TRUE(unpacked.stopped);
  EXPECT_EQ(3, seen);
}

TEST(Archiver, ReportsMissingArchivesAndEmptySpecs) {
  EXPECT_EQ(-1, zip_archive::CountEntries((Root() / "missing.zip").string()));
  EXPECT_EQ(zip_archive::kUnpackCannotOpen,
            zip_archive::Unpack((Root() / "missing.zip").string(), Root().string(), true, nullptr).error);
  // Nothing matches: nothing to pack, and no archive is made.
  fs::create_directories(Root() / "leer");
  const auto result =
      zip_archive::Pack((Root() / "none.zip").string(), (Root() / "leer").string() + "\\*.JPG", false, nullptr);
  EXPECT_EQ(0, result.error);
  EXPECT_FALSE(fs::exists(Root() / "none.zip"));
}

TEST(Archiver, AnEntryHoldingMoreThanItDeclaresStopsAndLeavesTheOldFile) {
  const fs::path archive = Root() / "BOMBE.ZIP";
  ArchiveUnderstatingItsEntry(archive);
  const fs::path target = Root() / "ziel";
  Write(target / "BOMBE.DAT", "alt");
  const auto result = zip_archive::Unpack(archive.string(), target.string(), true, nullptr);
  EXPECT_EQ(zip_archive::kUnpackCannotRead, result.error);
  EXPECT_EQ("BOMBE.DAT", result.detail);
  EXPECT_EQ("alt", Read(target / "BOMBE.DAT"));
  // The old file is the sole entry in the folder, so no partly written file under another name
  // remains.
  EXPECT_EQ(1, std::distance(fs::directory_iterator(target), fs::directory_iterator()));
}

TEST(Archiver, EntriesBeyondTheFreeSpaceAreRefusedBeforeAnythingIsWritten) {
  const fs::path archive = Root() / "RIESIG.ZIP";
  ArchiveDeclaringTooMuch(archive);
  const fs::path target = Root() / "ziel";
  const auto result = zip_archive::Unpack(archive.string(), target.string(), true, nullptr);
  EXPECT_EQ(zip_archive::kUnpackNoSpace, result.error);
  // The amounts depend on the disk of the machine, so only the fixed parts of the message are
  // compared.
  EXPECT_EQ(0u, result.detail.find("Nicht genügend freier Speicherplatz zum Entpacken: "_ansi)) << result.detail;
  EXPECT_NE(std::string::npos, result.detail.find(" KB nötig, "_ansi));
  EXPECT_FALSE(fs::exists(target / "RIESIG.DAT"));
}

TEST(Archiver, APackageIsWrittenWholeInOrderAndReadBackTheSame) {
  const fs::path first = Root() / "erster.docx", second = Root() / "zweiter.docx";
  fs::create_directories(Root());
  const std::vector<zip_archive::PackageEntry> entries = {
      {"[Content_Types].xml", "<Types/>"}, {"word/document.xml", std::string(100000, 'x')}, {"word/leer.xml", ""}};
  ASSERT_TRUE(zip_archive::WritePackage(first.string(), entries));
  ASSERT_TRUE(zip_archive::WritePackage(second.string(), entries));
  EXPECT_EQ(Read(first), Read(second)) << "the same entries give the same bytes";
  // The entries hold 100008 bytes together, nearly all one repeated letter, so a size below 2000
  // shows that they were compressed.
  EXPECT_LT(Read(first).size(), 2000u) << "deflated";
  EXPECT_FALSE(fs::exists(first.string() + ".entsteht"));

  std::vector<zip_archive::PackageEntry> read;
  ASSERT_TRUE(zip_archive::ReadPackage(first.string(), 1 << 20, read));
  ASSERT_EQ(3u, read.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(entries[i].name, read[i].name);
    EXPECT_EQ(entries[i].bytes, read[i].bytes);
  }
  // 99999 is one byte less than the document entry alone needs, while 1 << 20 leaves ample room.
  EXPECT_FALSE(zip_archive::ReadPackage(first.string(), 99999, read)) << "more than the limit";
  EXPECT_FALSE(zip_archive::ReadPackage((Root() / "fehlt.docx").string(), 1 << 20, read));

  // A folder in the way: nothing is written, the folder stays.
  fs::create_directories(Root() / "ordner.docx");
  EXPECT_FALSE(zip_archive::WritePackage((Root() / "ordner.docx").string(), entries));
  EXPECT_TRUE(fs::is_directory(Root() / "ordner.docx"));
}
