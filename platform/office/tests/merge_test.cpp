/*
 * Merges small documents built in the test with work files and checks outcome, text, file name and
 * table widths. A test writes its work files into work_ and its main document into Root(); Run
 * passes both to office::MergeMainDocument, and the finished document is read back from disk with
 * the readers of support.h. Merged joins these steps where only the text matters. Document text is
 * UTF-8, where \xC2\xAB and \xC2\xBB are the marks « and » around a field; problem texts are
 * matched in a single-byte encoding, where \xE4 is ä.
 */
#include <gtest/gtest.h>

#include <string>

#include "office_layer/office.h"
#include "support.h"
#include "test_paths.h"

namespace {

using namespace office_test;
using Outcome = office::MergeResult::Outcome;

// Fixed, so that the expected text of «Datum» does not depend on the day the test runs.
constexpr const char* kDate = "24.12.2024";

// Each test starts from an emptied Root() with a work folder but no export folder. Tests of
// refused documents rely on this: if exported_ exists afterwards, the merge has written something.
class Merge : public ::testing::Test {
 protected:
  void SetUp() override {
    // Root() is the same folder for the other fixtures, so tests sharing one QUILLAR_ROOT must not
    // run at the same time.
    fs::remove_all(Root());
    fs::create_directories(work_);
  }
  // An empty recipe and letter 0 stand for a request that names neither.
  office::MergeResult Run(const fs::path& main_document, const std::string& recipe = {}, long letter = 0) {
    return office::MergeMainDocument(
        {main_document.string(), work_.string(), exported_.string(), kDate, recipe, letter});
  }
  // Merges a main document of the body and answers the finished document's text.
  std::string Merged(const std::string& body, const std::string& work_files = "seriendaten D.DOC; werte W.DAT W.IND") {
    // Overwrites the BRIEF.DOC of an earlier call in the same test.
    WriteMainDocument(Root() / "BRIEF.DOC", body, work_files);
    const office::MergeResult result = Run(Root() / "BRIEF.DOC");
    // The problem comes back as the text, so a failing comparison shows why the merge did not
    // happen.
    if (result.outcome != Outcome::merged) return "<not merged: " + result.problem + ">";
    return DocumentText(result.document);
  }
  const fs::path work_ = Root() / "WORD", exported_ = Root() / "EXPORT";
};

}  // namespace

TEST_F(Merge, FieldsTakeTheirValuesAcrossRunsAndMissingOnesStayVisible) {
  // The first line names the fields and the second gives their values, both split at semicolons.
  // [[<oe>]] must come out as ö, and & and < must survive the escaping in the document's XML.
  WriteFile(work_ / "D.DOC", "Vorname; Name; Leer; Ort\r\nBerta; Beispiel; ; K[[<oe>]]ln & <Umland>");
  // P starts a new run at each bar, so «Vorname» is split inside its name and «Name» is cut off
  // from its marks; both must still be found. The two paragraphs holding nothing but «Leer» and
  // blanks vanish, as no empty line is expected for them. «Fehlt» has no value and stays, and an
  // opening mark without its end is plain text. The literals are cut after \xAB where a letter
  // from A to F follows, because the hex escape would take that letter in.
  EXPECT_EQ(
      "Liebe Berta Beispiel!\n"
      "\xC2\xAB"
      "Fehlt\xC2\xBB bleibt stehen\n"
      "Am 24.12.2024 in K\xC3\xB6ln & <Umland>\n"
      "\xC2\xAB ohne Ende\n",
      Merged(P("Liebe \xC2\xAB"
               "Vor|name\xC2\xBB \xC2\xAB|Name|\xC2\xBB!") +
             P("\xC2\xAB"
               "Fehlt\xC2\xBB bleibt stehen") +
             P("\xC2\xAB"
               "Leer\xC2\xBB") +
             P("Am \xC2\xAB"
               "Datum\xC2\xBB in \xC2\xAB"
               "Ort\xC2\xBB") +
             P(" \xC2\xAB"
               "Leer\xC2\xBB  \xC2\xAB"
               "Leer\xC2\xBB ") +
             P("\xC2\xAB ohne Ende")));
}

// One document for two letters: the letter's number chooses the passage «Briefteil» takes; a number the
// document has no passage for, or none, leaves the field to be seen.
TEST_F(Merge, TheLettersNumberChoosesItsPassage) {
  // A paragraph "@ <Name>" begins a passage that lasts until the next such paragraph. The passages
  // stand behind the letter's own text and must not show up there themselves. The declared
  // K1REZLI.TXT is not written here, and the merge succeeds without it.
  WriteMainDocument(Root() / "BRIEF.DOC",
                    P("Kopf") +
                        P("\xC2\xAB"
                          "Briefteil\xC2\xBB") +
                        P("Gru\xC3\x9F") + P("@ <Brief 9>") + P("Plan mit Rezepten") + P("@ <Brief 12>") +
                        P("Einkaufsliste"),
                    "rezeptliste K1REZLI.TXT");
  struct Case {
    long letter;
    const char* text;
  };
  // 9 and 12 have passages. 5 has none, so the field shows the passage it looked for, «Brief 5»; 0
  // chooses nothing and «Briefteil» itself stays.
  for (const Case c :
       {Case{9, "Kopf\nPlan mit Rezepten\nGru\xC3\x9F\n"}, Case{12, "Kopf\nEinkaufsliste\nGru\xC3\x9F\n"},
        Case{5,
             "Kopf\n\xC2\xAB"
             "Brief 5\xC2\xBB\nGru\xC3\x9F\n"},
        Case{0,
             "Kopf\n\xC2\xAB"
             "Briefteil\xC2\xBB\nGru\xC3\x9F\n"}}) {
    // The text is read from result.document and not from a fixed name, since a repeated merge gets
    // a new file name instead of replacing the earlier document.
    const office::MergeResult result = Run(Root() / "BRIEF.DOC", {}, c.letter);
    ASSERT_EQ(Outcome::merged, result.outcome) << c.letter << ": " << result.problem;
    EXPECT_EQ(c.text, DocumentText(result.document)) << c.letter;
  }
}

TEST_F(Merge, MarkersTakeTheDocumentsPassagesInlineOrAsParagraphs) {
  // The values are chains of passage markers. FK names one passage, LISTE builds a sentence from
  // five, LEB uses LE twice, NIX names a passage the document lacks and NULL one that is empty.
  WriteFile(work_ / "D.DOC",
            "FK; LISTE; LEB; NIX; NULL\r\n@ <FKUK>; @ <S9>@ <SEA>@ <SU>@ <SEB>@ <SP>; @ <L9>@ <LE>@ <LE>@ <LP>; "
            "@ <FEHLT>; @ <L0>");
  // A record starts with the position of the next one, counted from 1, and 000000 ends the chain:
  // six digits, "A-Brot" and the line end make 14 bytes, so the second record begins at 15. The
  // index gives a field's name, padded to ten characters, and the position of its first record.
  WriteFile(work_ / "W.DAT", "000015A-Brot\r\n000000B-Apfel\r\n");
  WriteFile(work_ / "W.IND", "LNAME     000001\r\n");
  const auto passage = [](const char* name, const std::string& paragraphs) {
    return P(std::string("@ <") + name + ">") + paragraphs;
  };
  // The empty paragraph and the page break before the first passage belong to neither letter nor
  // passage in the result: the expected text ends with the line of «NIX».
  const std::string body = P("Text \xC2\xAB"
                             "FK\xC2\xBB"
                             "Ende") +
                           P("Fehlen: \xC2\xAB"
                             "LISTE\xC2\xBB") +
                           P("\xC2\xAB"
                             "LEB\xC2\xBB") +
                           P("\xC2\xAB"
                             "NULL\xC2\xBB") +
                           P("Vor \xC2\xAB"
                             "NIX\xC2\xBB") +
                           P("") + "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>" +
                           passage("FKUK", P("Gr\xC3\xB6\xC3\x9F"
                                             "e fehlt. ")) +
                           passage("S9", "") + passage("SEA", P("Eisen")) + passage("SU", P(" und ")) +
                           passage("SEB", P("Zink")) + passage("SP", P(".")) + passage("L9", P("Liste:") + P("")) +
                           passage("LE", P("- \xC2\xAB"
                                           "LNAME\xC2\xBB") +
                                             P("")) +
                           passage("LP", "") + passage("L0", "");
  // Passages of one paragraph flow into the sentence around the field, while the list passages
  // become paragraphs of their own. Each use of LE takes the next LNAME, first A-Brot, then
  // B-Apfel. The empty L0 removes its paragraph, the blank paragraphs closing L9 and LE are gone
  // too, and the unknown passage leaves «FEHLT».
  EXPECT_EQ(
      "Text Gr\xC3\xB6\xC3\x9F"
      "e fehlt. Ende\n"
      "Fehlen: Eisen und Zink.\n"
      "Liste:\n"
      "- A-Brot\n"
      "- B-Apfel\n"
      "Vor \xC2\xAB"
      "FEHLT\xC2\xBB\n",
      Merged(body));
}

TEST_F(Merge, AChainGivesItsFirstValueAndTheNthUseOfAPassageItsNthValue) {
  WriteFile(work_ / "D.DOC", "Name; LISTE\r\nBeispiel; @ <E>@ <E>@ <E>@ <E>");
  // Each of the first two records is 12 bytes long, so K runs from 1 to 13 to 25 and ends there.
  // NAME starts at 37 with a chain of one record.
  WriteFile(work_ / "W.DAT", "000013eins\r\n000025zwei\r\n000000drei\r\n000000Wert\r\n");
  WriteFile(work_ / "W.IND", "K         000001\r\nNAME      000037\r\n");
  // Outside a passage K gives its first value, however often it is used and in either case. In the
  // four uses of E it gives eins, zwei, drei and, with the chain at its end, drei again. Exact
  // spelling wins between the files: «Name» is from D.DOC and «NAME» from W.DAT, while «nAmE»,
  // matching neither exactly, takes the value of D.DOC, which the declaration names first.
  EXPECT_EQ("eins eins / [eins][zwei][drei][drei] / Beispiel Wert Beispiel\n", Merged(P("\xC2\xAB"
                                                                                        "K\xC2\xBB \xC2\xAB"
                                                                                        "k\xC2\xBB / \xC2\xAB"
                                                                                        "LISTE\xC2\xBB / \xC2\xAB"
                                                                                        "Name\xC2\xBB \xC2\xAB"
                                                                                        "NAME\xC2\xBB \xC2\xAB"
                                                                                        "nAmE\xC2\xBB") +
                                                                                      P("@ <E>") +
                                                                                      P("[\xC2\xAB"
                                                                                        "K\xC2\xBB]")));
}

TEST_F(Merge, ATableRowOfAListRepeatsForEachRecordThatHasItsFields) {
  fs::copy_file(fs::path(QUILLAR_LETTER_FIXTURES).parent_path() / "stdd" / "K1STDD.TXT", work_ / "K1STDD.TXT");
  const auto cell = [](const std::string& text) { return "<w:tc>" + P(text) + "</w:tc>"; };
  // The first row is a plain head. The second holds only the heading's field, the third the fields
  // of a food, so a record fills the row whose fields it has.
  const std::string table = "<w:tbl><w:tblPr/><w:tr>" + cell("Lebensmittel") + cell("Einheit") + "</w:tr><w:tr>" +
                            cell(
                                "\xC2\xAB\xC3\x9C"
                                "berschrift\xC2\xBB") +
                            cell("") + "</w:tr><w:tr>" +
                            cell(
                                "\xC2\xAB"
                                "Lebensmittel\xC2\xBB") +
                            cell(
                                "\xC2\xAB"
                                "K\xC3\xBC"
                                "cheneinheit\xC2\xBB") +
                            "</w:tr></w:tbl>";
  // The heading record gives one row and the two foods one each; the template rows themselves
  // leave nothing behind.
  EXPECT_EQ(
      "Lebensmittel | Einheit\n"
      "Fr\xC3\xBChst\xC3\xBC"
      "ck | \n"
      "Weizenmehl | Portion 100 g\n"
      "Milch | Becher 150 g\n",
      Merged(table, "formular K1STDD.TXT"));
  // Without the file the rows stand for nobody: the table keeps its head.
  fs::remove(work_ / "K1STDD.TXT");
  // The missing file is no failure, and the field rows go instead of staying visible as a field in
  // a paragraph would.
  EXPECT_EQ("Lebensmittel | Einheit\n", Merged(table, "formular K1STDD.TXT"));
}

// The plan's nutrient columns as a table's columns: the cell that holds a column's field repeats for each,
// sharing out its grid column by the columns' widths; a plain cell of another row in that place spans them.
TEST_F(Merge, ACellOfAListOfColumnsRepeatsForEachColumn) {
  for (const char* name : {"plan.TXT", "plan.PEX"}) fs::copy_file(fs::path(QUILLAR_PLAN_FIXTURES) / name, work_ / name);
  const auto cell = [](int width, const std::string& text) {
    return "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(width) + "\" w:type=\"dxa\"/></w:tcPr>" + P(text) + "</w:tc>";
  };
  const auto field = [](const char* name) { return std::string("\xC2\xAB") + name + "\xC2\xBB"; };
  // The third column, 3000 wide, is the one to be shared out. Its head cell holds two fields of
  // the column list, its cell in the last row the value, and the middle row plain text.
  const std::string table =
      "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"3000\"/>"
      "</w:tblGrid><w:tr>" +
      cell(3000, "Name") + cell(1000, "Menge") +
      cell(3000, field("N\xC3\xA4hrstoff") + " " + field("N\xC3\xA4hrstoffeinheit")) + "</w:tr><w:tr>" +
      cell(3000, "Summe") + cell(1000, "") + cell(3000, "je Tag") + "</w:tr><w:tr>" + cell(3000, field("Bezeichnung")) +
      cell(1000, field("Menge")) + cell(3000, field("N\xC3\xA4hrwert")) + "</w:tr></w:tbl>";
  // Five nutrients turn the third cell into five. "je Tag" stays a single cell, and a nutrient
  // without a value, as in the last row, keeps its empty cell so that the columns still line up.
  EXPECT_EQ(
      "Name | Menge | Energie kcal | Fett g | KH g | Prot. g | Ballast g\n"
      "Summe |  | je Tag\n"
      "Tag 1 | 750,0 g | 739,5 | 38,9 | 50,9 | 44,8 | 19,0\n"
      "Gerstensuppe | 250,0 g | 201,8 | 4,1 | 30,6 | 8,9 | 7,8\n"
      "Birnenkompott | 250,0 g | 93,7 | 0,7 | 20,2 | 0,9 | 11,2\n"
      "R\xC3\xBChrei | 250,0 g | 444,0 | 34,2 |  | 35,0 | \n",
      Merged(table, "plan plan.TXT plan.PEX"));
  // The widest texts weigh 7, 4, 4, 5 and 7.
  const std::string shares = "3000 1000 777 444 444 555 780\n";
  // The weights add up to 27, so the first share is 3000 * 7 / 27 = 777, rounded down; 4 gives 444
  // and 5 gives 555. The last column takes the remaining 780, which keeps the sum at 3000. The
  // lines are the grid, the head row, the row with the spanning cell (3000*5) and the four value
  // rows.
  EXPECT_EQ("3000 1000 777 444 444 555 780\n" + shares + "3000 1000 3000*5\n" + shares + shares + shares + shares,
            TableWidths(exported_ / "BRIEF.docx"));
}

TEST_F(Merge, OnlyAPackageNamingItsWorkFilesIsMerged) {
  WriteFile(Root() / "TEXT.DOC", "Platzhalter");
  WriteMainDocument(Root() / "OHNE.DOC", P("x"), "");
  // Starts with the signature of a zip file but holds no archive, so it counts as a damaged
  // package, unlike the plain text of TEXT.DOC.
  WriteFile(Root() / "KAPUTT.DOC", "PK\3\4 nichts weiter");
  struct Case {
    const char* document;
    Outcome outcome;
    const char* problem;  // a piece of it
  };
  const Case cases[] = {
      {"FEHLT.DOC", Outcome::not_a_main_document, ""},
      {"TEXT.DOC", Outcome::not_a_main_document, ""},
      {"OHNE.DOC", Outcome::not_a_main_document, ""},
      {"KAPUTT.DOC", Outcome::failed,
       "besch\xE4"
       "digt"},
  };
  for (const Case& c : cases) {
    const office::MergeResult result = Run(Root() / c.document);
    EXPECT_EQ(c.outcome, result.outcome) << c.document;
    // An empty piece is found in any text, so the first three cases do not check the problem.
    EXPECT_NE(std::string::npos, result.problem.find(c.problem)) << c.document << ": " << result.problem;
    if (c.outcome == Outcome::not_a_main_document) {
      // A document that is not merged is answered with its own path, unchanged.
      EXPECT_EQ((Root() / c.document).string(), result.document);
    }
  }
  EXPECT_FALSE(fs::exists(exported_)) << "nothing written";
}

TEST_F(Merge, ADeclarationReadsOnlyTheWorkFolderAndKnownKinds) {
  // A readable data file one level above the work folder: if the path were followed, «geheim»
  // would find a value.
  WriteFile(Root() / "GEHEIM.TXT", "geheim\r\ngeheim");
  struct Case {
    const char* declaration;
    const char* problem;
  };
  // The first two leave the work folder by a relative and an absolute path. "werte" needs its two
  // files, data and index. What stands before a colon must be letter numbers, so a word, a
  // trailing comma and 0 are refused, and after the colon a work file must follow.
  const Case cases[] = {
      {"seriendaten ../GEHEIM.TXT",
       "au\xDF"
       "erhalb ihres Ordners"},
      {"seriendaten /etc/passwd",
       "au\xDF"
       "erhalb ihres Ordners"},
      {"werte W.DAT", "nicht die richtige Zahl"},
      {"tabelle T.DB", "unbekannte Art"},
      {"neun: seriendaten D.DOC", "keine g\xFCltige Briefnummer"},
      {"9,: seriendaten D.DOC", "keine g\xFCltige Briefnummer"},
      {"0: seriendaten D.DOC", "keine g\xFCltige Briefnummer"},
      {"9:", "keine Arbeitsdatei"},
  };
  for (const Case& c : cases) {
    WriteMainDocument(Root() / "BRIEF.DOC",
                      P("\xC2\xAB"
                        "geheim\xC2\xBB"),
                      c.declaration);
    const office::MergeResult result = Run(Root() / "BRIEF.DOC");
    EXPECT_EQ(Outcome::failed, result.outcome) << c.declaration;
    EXPECT_NE(std::string::npos, result.problem.find(c.problem)) << c.declaration << ": " << result.problem;
  }
  // Checked after the whole loop: none of the refused declarations got as far as making the export
  // folder.
  EXPECT_FALSE(fs::exists(exported_));
}

// The recipe's files are those of the recipe the request names, never one outside the work folder.
TEST_F(Merge, ARecipeReadsTheFilesOfItsStemInTheWorkFolderOnly) {
  // The fifth line is the number of persons and the sixth the recipe's name, which give "Brei" and
  // 4 below.
  WriteFile(work_ / "R A0 1.INF", "1\r\n0\r\n100 g\r\n400 g\r\n4\r\nBrei\r\nwarm");
  WriteFile(work_ / "R A0 1.ING", "Anz.\t\tZutat\tMenge\n1\tTasse\tHafer\t40 g\r\n");
  // A complete file that the stem "../X" would reach from the work folder; "Fremd" must not
  // appear.
  WriteFile(Root() / "X.INF", "1\r\n0\r\n1 g\r\n1 g\r\n1\r\nFremd\r\n");
  // The declaration names no file, as the stem comes with the request.
  WriteMainDocument(Root() / "K1REZ.DOC",
                    P("\xC2\xABRezeptname\xC2\xBB f\xC3\xBCr \xC2\xABPersonen\xC2\xBB: \xC2\xABZutat\xC2\xBB"),
                    "rezept");
  // «Zutat» stays although the .ING file has that column: it stands here in a paragraph and not in
  // a table row. The foreign stem is no failure either; its fields just find no values.
  for (const auto& [stem, text] :
       {std::pair<std::string, std::string>{"R A0 1", "Brei f\xC3\xBCr 4: \xC2\xABZutat\xC2\xBB\n"},
        {"../X", "\xC2\xABRezeptname\xC2\xBB f\xC3\xBCr \xC2\xABPersonen\xC2\xBB: \xC2\xABZutat\xC2\xBB\n"}}) {
    const office::MergeResult result = Run(Root() / "K1REZ.DOC", stem);
    ASSERT_EQ(Outcome::merged, result.outcome) << result.problem;
    EXPECT_EQ(text, DocumentText(result.document)) << stem;
  }
}

TEST_F(Merge, TheFinishedDocumentIsNamedAfterItsPersonAndNeverReplacesAnother) {
  WriteFile(work_ / "D.DOC", "Vorname; Name\r\nBerta; Bei/spiel");
  // The last argument lists the fields that make up the file name. «Fehlt» has no value and adds
  // nothing to it.
  WriteMainDocument(Root() / "K1BRIEF.DOC",
                    P("\xC2\xAB"
                      "Name\xC2\xBB"),
                    "seriendaten D.DOC", "Vorname Name Fehlt");
  // The declarators are evaluated from left to right, so first is finished before second finds its
  // name taken.
  const office::MergeResult first = Run(Root() / "K1BRIEF.DOC"), second = Run(Root() / "K1BRIEF.DOC");
  ASSERT_EQ(Outcome::merged, first.outcome) << first.problem;
  // The slash would split the path and becomes an underscore in the name only; the text keeps it.
  EXPECT_EQ((exported_ / "K1BRIEF Berta Bei_spiel.docx").string(), first.document);
  EXPECT_EQ((exported_ / "K1BRIEF Berta Bei_spiel (2).docx").string(), second.document);
  EXPECT_EQ("Bei/spiel\n", DocumentText(first.document)) << first.document;
  // The finished document is a letter, no main document; other properties stay.
  EXPECT_EQ("<none>", CustomProperty(first.document, "Arbeitsdateien"));
  EXPECT_EQ("<none>", CustomProperty(first.document, "Dokumentname"));
  EXPECT_EQ("bleibt", CustomProperty(first.document, "Anderes"));
  // With its work files' property gone, the letter cannot be merged a second time.
  EXPECT_EQ(Outcome::not_a_main_document, Run(first.document).outcome);

  // An export folder that cannot be made: the problem names it.
  WriteFile(Root() / "DATEI", "");
  // DATEI is a regular file, so no folder of that name can be made.
  const office::MergeResult blocked = office::MergeMainDocument(
      {(Root() / "K1BRIEF.DOC").string(), work_.string(), (Root() / "DATEI").string(), kDate, {}});
  EXPECT_EQ(Outcome::failed, blocked.outcome);
  EXPECT_NE(std::string::npos, blocked.problem.find("DATEI")) << blocked.problem;
}
