/*
 * Runs CFile against files in the folder that QUILLAR_ROOT names: content and positions, open
 * modes, causes of failure, names with umlauts and an archive on top of a file. Most tests write
 * through one CFile and look at the result through a second one or the host's own stat.
 */
#include "framework/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "framework/ansi_literal.h"
#include "framework/archive.h"

namespace {

CString RootFile(const char* name) { return CString(std::getenv("QUILLAR_ROOT")) + "/" + name; }

TEST(CFile, WritesReadsSeeksAndMeasures) {
  const CString name = RootFile("data.bin");
  {
    CFile file(name, CFile::modeCreate | CFile::modeWrite);
    file.Write("abcdef", 6);
    EXPECT_EQ(6u, file.GetLength());
    // Two back from the end of six bytes is offset 4, so XY replaces ef and the length stays 6.
    file.Seek(-2, CFile::end);
    file.Write("XY", 2);
    file.Close();
  }
  CFile file(name, CFile::modeRead);
  // Zero-filled and longer than the file, so the six bytes read are followed by the terminator
  // that the string comparison needs.
  char buffer[16] = {};
  EXPECT_EQ(6u, file.Read(buffer, sizeof buffer));
  EXPECT_STREQ("abcdXY", buffer);
  EXPECT_EQ(2u, file.Seek(2, CFile::begin));
  EXPECT_EQ(1u, file.Read(buffer, 1));
  EXPECT_EQ('c', buffer[0]);
  EXPECT_EQ(CString("data.bin"), file.GetFileName());
}

TEST(CFile, ModeNoTruncateKeepsTheContent) {
  const CString name = RootFile("keep.bin");
  // The temporary ends with this statement, before the file is opened again below.
  CFile(name, CFile::modeCreate | CFile::modeWrite).Write("1234", 4);
  CFile file(name, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
  EXPECT_EQ(4u, file.GetLength());
}

TEST(CFile, FailuresCarryTheirCause) {
  CFileException error;
  CFile file;
  EXPECT_FALSE(file.Open(RootFile("missing.bin"), CFile::modeRead, &error));
  EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
  EXPECT_EQ(RootFile("missing.bin"), error.m_strFileName);
  // modeCreate makes the file but not the folders above it, so a missing folder is reported like a
  // missing file.
  EXPECT_FALSE(file.Open(RootFile("no/such/folder.bin"), CFile::modeCreate | CFile::modeWrite, &error));
  EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
  // The root exists but is a folder, which counts as access denied and not as missing.
  EXPECT_FALSE(file.Open(CString(std::getenv("QUILLAR_ROOT")), CFile::modeRead, &error));
  EXPECT_EQ(CFileException::accessDenied, error.m_cause);
  try {
    CFile thrown(RootFile("missing.bin"), CFile::modeRead);
    ADD_FAILURE() << "no exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(CFileException::fileNotFound, e.m_cause);
  }
}

TEST(CFile, SystemNamesBecomeUtf8HostNames) {
  const CString name = RootFile("Größe.bin"_ansi);
  CFile(name, CFile::modeCreate | CFile::modeWrite).Write("x", 1);
  struct stat info {};
  // This literal is plain UTF-8 and goes to stat directly, so the check does not depend on the
  // conversion under test.
  const std::string host = std::string(std::getenv("QUILLAR_ROOT")) + "/Größe.bin";
  EXPECT_EQ(0, ::stat(host.c_str(), &info));
  CFile::Rename(name, RootFile("neu.bin"));
  EXPECT_THROW(CFile(name, CFile::modeRead), CFileException);
  CFile::Remove(RootFile("neu.bin"));
  EXPECT_THROW(CFile::Remove(RootFile("neu.bin")), CFileException);
}

TEST(CFile, ArchiveRoundTripsThroughADiskFile) {
  const CString name = RootFile("archive.bin");
  {
    CFile file(name, CFile::modeCreate | CFile::modeWrite);
    // Declared after the file and closed before it, so that what the archive still buffers reaches
    // the file.
    CArchive ar(&file, CArchive::store);
    ar << CString(std::string(300, 'q')) << DWORD(42);
    ar.Close();
  }
  CFile file(name, CFile::modeRead);
  // A string of 255 characters or more is preceded by a marker byte and a 16-bit length, 3 bytes
  // in all; with 300 characters and a 4-byte DWORD that makes 307.
  EXPECT_EQ(300u + 3 + 4, file.GetLength());
  CArchive ar(&file, CArchive::load);
  CString text;
  DWORD value;
  ar >> text >> value;
  EXPECT_EQ(300, text.GetLength());
  EXPECT_EQ(42u, value);
}

}  // namespace
