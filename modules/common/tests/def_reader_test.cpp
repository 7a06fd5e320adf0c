/*
 * Runs definition texts through CDefPreprocessor and compares the statements it delivers, the
 * position after each and the errors between them with fixed lists. The table cases go through
 * Deliver, which writes the case's files, reads the first one and turns lines and caught errors
 * into strings, so one vector comparison covers text, order and count. The other tests cover the
 * nesting limit, the completing of file names and the exception classes. Tests that need files
 * enter the definition folder first, because files are written and opened by relative names.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "modules/common/def_preprocessor.h"
#include "test_folder.h"

namespace {

struct ReaderCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // the first is read
  std::vector<std::string> delivered;                      // "line @line:column" (other files named), "! message"
  std::vector<const char*> defines = {};
};

std::vector<std::string> Deliver(const ReaderCase& c) {
  // The files must exist before the reader is built, as its constructor already throws for a
  // missing main file.
  for (const auto& [name, bytes] : c.files) WriteDefinitionFile(name, bytes);
  CDefPreprocessor reader(c.files.front().first.c_str());
  for (const char* name : c.defines) reader.Define(name);
  std::vector<std::string> delivered;
  for (;;) {
    CString line;
    try {
      line = reader.GetLine();
    } catch (const CParserException& error) {
      // A parser error ends only the current call. The reader must have moved past the bad line by
      // then, or the same error would come back without end.
      delivered.push_back("! " + error.m_message.str());
      continue;
    } catch (const CStackException&) {
      // A stray #ENDIF or #ELSE ends the reading, which is why the "B" behind them is in neither
      // expected list.
      delivered.push_back("! stack");
      break;
    }
    // An empty line means the end of the input, so an empty statement must not be delivered as
    // one: for "A;;B" the reader goes straight from A to B.
    if (line.IsEmpty()) break;
    std::string where = " @";
    if (reader.CurrentFileName() != c.files.front().first.c_str()) where += reader.CurrentFileName().str() + ":";
    delivered.push_back(line.str() + where + std::to_string(reader.CurrentLine()) + ":" +
                        std::to_string(reader.CurrentColumn()));
  }
  return delivered;
}

TEST(DefinitionReader, DeliversLogicalLinesWithTheirPositions) {
  EnterDefinitionFolder();
  const ReaderCase cases[] = {
      {"two statements on a line", {{"MAIN.DEF", "Group 1 ; Type 2\n"}}, {"Group 1 @1:9", "Type 2 @2:0"}},
      {"a comment after a statement", {{"MAIN.DEF", "Sort 5 ' the order\nEnd\n"}}, {"Sort 5 @2:0", "End @3:0"}},
      {"an empty statement", {{"MAIN.DEF", "A;;B\n"}}, {"A @1:2", "B @2:0"}},
      {"a continuation", {{"MAIN.DEF", "IS 0100 _\n    UPPER = 5\n"}}, {"IS 0100 UPPER = 5 @3:0"}},
      {"a blank line inside a continuation", {{"MAIN.DEF", "Name _\n\n\t  X\n"}}, {"Name X @4:0"}},
      {"a brace comment over three lines",
       {{"MAIN.DEF", "Name { a comment\nthat goes on\nand ends } Text\nEnd\n"}},
       {"Name  Text @4:0", "End @5:0"}},
      {"carriage returns and the end-of-file mark",
       {{"MAIN.DEF", "Group 1\r\nEnd\r\n\x1a"}},
       {"Group 1 @1:8", "End @2:4"}},
      {"a last statement without a line end", {{"MAIN.DEF", "Group 1\nEnd"}}, {"Group 1 @2:0", "End @2:3"}},
      {"a symbol and a longer word",
       {{"MAIN.DEF", "#DEFINE LIMITVAL 25\nIS 0100 UPPER = LIMITVAL\nIS 0100 UPPER = LIMITVALUE\n"}},
       {"IS 0100 UPPER = 25 @3:0", "IS 0100 UPPER = LIMITVALUE @4:0"}},
      {"nested conditions, A undefined",
       {{"MAIN.DEF", "#IFDEF A\nX1\n#IFDEF B\nX2\n#ELSE\nX3\n#ENDIF\nX4\n#ENDIF\nX5\n"}},
       {"X5 @11:0"}},
      {"nested conditions, A defined",
       {{"MAIN.DEF", "#IFDEF A\nX1\n#IFDEF B\nX2\n#ELSE\nX3\n#ENDIF\nX4\n#ENDIF\nX5\n"}},
       {"X1 @3:0", "X3 @7:0", "X4 @9:0", "X5 @11:0"},
       {"A"}},
      {"#define in lower case",
       {{"MAIN.DEF", "#define abc 1\n#IFDEF ABC\nNO\n#ENDIF\n#ifndef ABC\nYES abc\n#ENDIF\n"}},
       {"YES 1 @7:0"}},
      {"a missing block included twice",
       {{"MAIN.DEF", "INCLUDE X\nINCLUDE X\nEnd\n"}},
       {"! Block X not found! File=MAIN.DEF Line=2 Col=0", "End @4:0"}},
      {"a block included three times",
       {{"MAIN.DEF", "BLOCK B\nIS 0100 = 1\nEND BLOCK\nINCLUDE B\nA\nINCLUDE B\nINCLUDE b\nZ\n"}},
       {"IS 0100 = 1 @3:0", "A @6:0", "IS 0100 = 1 @3:0", "IS 0100 = 1 @3:0", "Z @9:0"}},
      {"a block inside an included block",
       {{"MAIN.DEF", "BLOCK A\nBLOCK C\nEND BLOCK\nINCLUDE A\nZ\n"}},
       {"! Nested blocks not supported! File=MAIN.DEF Line=3 Col=0", "Z @6:0"}},
      {"FILE without an extension",
       {{"MAIN.DEF", "Group 1\nFILE extra\nEnd\n"}, {"EXTRA.F", "Sex MALE\n"}},
       {"Group 1 @2:0", "Sex MALE @EXTRA.F:2:0", "End @4:0"}},
      {"a missing FILE is reported",
       {{"MAIN.DEF", "FILE nothere\nFILE nothere\nEnd\n"}},
       {"! Datei NOTHERE.F nicht gefunden! File=MAIN.DEF Line=2 Col=0", "End @4:0"}},
      {"END BLOCK outside a block",
       {{"MAIN.DEF", "END BLOCK\nEnd\n"}},
       {"! Superfluous 'END BLOCK'! File=MAIN.DEF Line=2 Col=0", "End @3:0"}},
      {"a test error", {{"MAIN.DEF", "ERROR here\n"}}, {"! Error for testing HERE File=MAIN.DEF Line=2 Col=0"}},
      {"#ENDIF without a condition", {{"MAIN.DEF", "A\n#ENDIF\nB\n"}}, {"A @2:0", "! stack"}},
      {"#ELSE without a condition", {{"MAIN.DEF", "#ELSE\nB\n"}}, {"! stack"}},
      {"a block without END BLOCK at the end of its file",
       {{"MAIN.DEF", "FILE DEFS\nINCLUDE B\nZ\n"}, {"DEFS.F", "BLOCK B\nX\n"}},
       {"X @DEFS.F:3:0", "Z @4:0"}},
      {"a further file read inside a block",
       {{"MAIN.DEF", "BLOCK B\nFILE PART\nY\nEND BLOCK\nINCLUDE B\nZ\n"}, {"PART.F", "X\n"}},
       {"X @PART.F:2:0", "Y @4:0", "Z @7:0"}},
      {"a block that includes itself",
       {{"MAIN.DEF", "BLOCK B\nX\nINCLUDE B\nEND BLOCK\nINCLUDE B\nZ\n"}},
       {"X @3:0", "! Block B wird in sich selbst eingebunden! File=MAIN.DEF Line=4 Col=0", "Z @7:0"}},
      {"two blocks that include each other",
       {{"MAIN.DEF", "BLOCK A\nINCLUDE B\nEND BLOCK\nBLOCK B\nINCLUDE A\nEND BLOCK\nINCLUDE A\nZ\n"}},
       {"! Block A wird in sich selbst eingebunden! File=MAIN.DEF Line=6 Col=0", "Z @9:0"}},
      {"the main file reading itself",
       {{"MAIN.DEF", "A\nFILE MAIN.DEF\nB\n"}},
       {"A @2:0", "! Datei MAIN.DEF liest sich selbst ein! File=MAIN.DEF Line=3 Col=0", "B @4:0"}},
      {"a further file reading itself",
       {{"MAIN.DEF", "FILE x\nEnd\n"}, {"X.F", "Y\nFILE X\n"}},
       {"Y @X.F:2:0", "! Datei X.F liest sich selbst ein! File=X.F Line=3 Col=0", "End @3:0"}},
  };
  for (const ReaderCase& c : cases) EXPECT_EQ(Deliver(c), c.delivered) << c.what;
}

TEST(DefinitionReader, RefusesMoreThanSixteenOpenLevels) {
  EnterDefinitionFolder();
  std::string text;
  for (int i = 1; i <= 17; ++i)
    text += "BLOCK B" + std::to_string(i) + "\nL" + std::to_string(i) + "\nINCLUDE B" + std::to_string(i + 1) +
            "\nEND BLOCK\n";
  text += "INCLUDE B1\nZ\n";
  ReaderCase c{"seventeen blocks in one another", {{"MAIN.DEF", text}}, {}};
  // Sixteen blocks may be open on top of the main file, which does not count as a level.
  for (int i = 1; i <= 16; ++i)
    c.delivered.push_back("L" + std::to_string(i) + " @" + std::to_string(4 * i - 1) + ":0");
  c.delivered.push_back(
      "! Mehr als 16 Bl\xF6"
      "cke und Dateien ineinander ge\xF6"
      "ffnet! File=MAIN.DEF Line=64 Col=0");
  c.delivered.push_back("Z @71:0");
  EXPECT_EQ(Deliver(c), c.delivered);
}

TEST(DefinitionReader, PositionTextsAndMissingMainFile) {
  EnterDefinitionFolder();
  WriteDefinitionFile("A", "Group 1\n");
  CDefPreprocessor reader("A");
  EXPECT_EQ(reader.GetPosition().ToString(), "File=A Line=1 Col=0");
  EXPECT_EQ(reader.CompleteFileName("X"), "X.F");
  // A missing main file is a file exception from the constructor, unlike a missing FILE line,
  // which is a parser error that reading survives.
  EXPECT_THROW(CDefPreprocessor("NICHTDA.DEF"), CFileException);
  std::filesystem::create_directories("GMO");
  WriteDefinitionFile("GMO/BASIS.DEF", "");
  const CDefPreprocessor home("C:GMO\\BASIS.DEF");
  // A bare name gets both the main file's folder and the extension .F. A name with a folder or a
  // drive of its own gets no folder, and .F only if it has no extension.
  EXPECT_EQ(home.CompleteFileName("EXTRA"), "C:GMO\\EXTRA.F");
  EXPECT_EQ(home.CompleteFileName("SUB\\EXTRA.TXT"), "SUB\\EXTRA.TXT");
  EXPECT_EQ(home.CompleteFileName("D:EXTRA"), "D:EXTRA.F");
}

TEST(DefinitionReader, ExceptionsAreRunTimeClasses) {
  // The second and third arguments are the line and column that the exception appends to its text.
  const CParserException error("Superfluous 'END BLOCK'!", CDefObject(0, 12, 5, "S.S", nullptr));
  EXPECT_EQ(error.m_message, "Superfluous 'END BLOCK'! File=S.S Line=12 Col=5");
  EXPECT_TRUE(error.IsKindOf(RUNTIME_CLASS(CParserException)));
  EXPECT_STREQ(RUNTIME_CLASS(CStackException)->m_lpszClassName, "CStackException");
  EXPECT_EQ(RUNTIME_CLASS(CParserException)->m_wSchema, 0xFFFFu);
}

}  // namespace
