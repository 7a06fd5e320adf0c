#include "text/text_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "framework/ansi_literal.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"

namespace {

struct TextCase {
  LONG id;
  const char* text;
};

// Texts as the forms and messages that show them give them: umlauts, embedded quotes, tabs, CR LF,
// line feeds inside captions, placeholders, leading and trailing blanks.
const TextCase kTexts[] = {
    {100000, ":DATEN:BLSEXTS.DB"},
    {600006, "AGI_AGI_Index"},
    {1300103, ".QL3"},
    {2000005, " % Fett"},
    {2000008, "Referenzwert Energie: %s\r\nReferenzwert Eiweiß: %s"_ansi},
    {2000031, "%02d - %02d Jahre"},
    {2000032, "%über %d Jahre"_ansi},
    {2600011, "männlich"_ansi},
    {2800001, "Inhaltsstoff:\t\t\tLOW\tREF\tUPPER\tBAD\tNULL"},
    {2800010, "Geschlecht: %s, Alter: %d Jahre, Körpergröße: %d cm, Gewicht: %d kg"_ansi},
    {2800021, "Inhaltsstoff:\t"},
    {2902000, "Nährstoffrelation"_ansi},
    {3000003, "Quillar"},
    {3000101, "Klientenauswahl...\tStrg+K"},
    {3001001, "Schlüssel"_ansi},
    {3001045, " von %d"},
    {3157600, "Einen neuen Plan anlegen."},
    {3240016, "Lebensmittel\tMenge\n"},
    {3300013, "März"_ansi},
    {3300037, "So"},
    {5000000, "GERMAN"},
    {5039006, "\n\n(\"OK\" startet die Suche erneut.)"},
    {5039265, "Fett [%]"},
    {5105000, "Gruppe\nändern"_ansi},
    {5106068, "Zutat\nlöschen"_ansi},
    {5125023, "Austauschliste?\n\nErnährungskreis?\n\nErnährungspyramide?"_ansi},
    {5125401, "Herkunft (Abstammung) für BLS-Erweiterung gefunden:\n\n"_ansi},
    {8023502, "Spuren möglich "_ansi},
    {8025750, "Erdnüsse"_ansi},
    {8025990, "... möglicherweise wird eine\n"_ansi},
    {8200006, "latender \"Mangel\""},
    {9000000, "Fehler"},
    {9009000, "Unbekannter Fehler (%ld): Info1=%s, Info2=%s, Info3=%s."},
    {9009518,
     "'GetEsser' gibt Nullzeiger zurück! (Datei: %s)\n\nMögliche Abhilfe: Im Formular \"Klientendaten\" eine "
     "gültige Empfehlungsgruppe auswählen."_ansi},
    {9009521, " ist nicht vorhanden.\r\n\r\nKlicken Sie auf \"Kostform\" um eine andere zu wählen."_ansi},
    {9505002, "Folgende Rezepte können nicht gelöscht werden, da sie in Gebrauch sind:\n\n"_ansi},
    {9506018, "\nDie größte zulässige Gesamtmenge von "_ansi},
    {15002092, "Macht die letzte Aktion rückgängig \"Strg + Z\""_ansi},
    {15100000, "Klienten\nverwalten"},
    {15100017, "Datenimport,\nRücksichern"_ansi},
    {15100027, "Plan für\nGV"_ansi},
    {15109005, "Nächste\nSeite"_ansi},
    {15110056, "Info über\n"_ansi},
    {15333000, "Datenimport, Rücksicherung"_ansi},
    {19660007, ".VMO\". Er wird immer überschrieben, benennen Sie ihn bitte um.\n\n"_ansi},
    {19660101, "\" angezeigt werden soll, so muss auch der Inhaltsstoff \""},
    {19990004, "BLS-Änderung: "_ansi},
    {19990121, "Temporäre Bitmapdateien löschen"_ansi},
    {25140005, "Rezept"},
};

}  // namespace

TEST(TextTable, GivesEachTextByteForByte) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  for (const TextCase& c : kTexts) EXPECT_EQ(std::string(c.text), std::string(T(c.id))) << "id " << c.id;
  EXPECT_TRUE(sink.boxes().empty());
}

// Texts grouped by the way their id reaches the text: a table row, an id beside its text, a list or range
// of ids beside a list of texts, a base plus an index, a text shared by a run of ids, a text for two ids
// at once, a control whose caption the id names, and the six-digit ids of the common project.
const TextCase kTextsByForm[] = {
    // table rows: the id in the first column, or in a text-id column beside the text
    {1300109, ".QL7"},
    {15110020, "nein"},
    {15110012, "Energie in kcal ausgeben"},
    {5048621, "die Lebensmitteldatenbank"},
    {15430013, "A"},
    {2800013, "GV"},
    {15110805, "5.1.2"},
    {15110801, "4.1.0 - 5.0.0"},
    // an id beside its text, in either order, and texts given in pieces
    {5039000, "Klient suchen"},
    {5039211, "&Plan zeigen"},
    {8900200, "/Port."},
    {3200001, "Farben einstellen"},
    {2800091, "Altersgruppe:\t\t\t\tLOW\tREF\tUPPER\tBAD\tNULL"},
    {5048611, ", bitte warten..."},
    {8200006, "latender \"Mangel\""},
    {9405186,
     "Für die Kategorie '%s%s' gibt es keine weiteren freien Rezeptgruppen, es sind schon 36 Gruppen vorhanden, "
     "also von '0' bis '9' und 'A' bis 'Z' ist alles besetzt.\n\nTipp:\nIm Dialog \"%s\" das Kontrollkästchen "
     "\"Rezeptgruppe\" auf \"Überschreiben\" stellen, dann wird es gehen.\n\n\"Ja\" = Es wird mit "
     "\"Überschreiben\" für die Rezeptgruppe gleich noch mal versucht, im Dialog \"%s\" ebenfalls auf \"OK\" "
     "klicken.\n\n\"Nein\" = Abbruch, Meldung verlassen und nichts weiter passiert."_ansi},
    {3001035,
     "Kopieren auf die Zwischenablage:\n\nMaximale Größe der Zwischenablage erreicht. Mehr wie 32000 Bytes können "
     "nicht kopiert werden.\n\nDies betrifft nur die Zwischenablage des Desktops zum Kopieren nach anderen "
     "Programmen. Es konnten leider nur die ersten 200 - 400 Datensätze kopiert werden. Intern, also im Planmodul "
     "selber sollten "
     "das Kopieren von bis zu 32000 Datensätzen möglich sein. Dies kann aber auf kleinen Rechnern länger dauern und "
     "die verfügbaren Resourcen ausschöpfen, so dass das Ergebnis auch nicht immer garantiert werden kann."_ansi},
    // a list of texts and the list of their ids, also around the values a message puts between them
    {3000200, "&Bearbeiten"},
    {3000300, "&Überschriften"_ansi},
    {3000400, "&Ansicht"},
    {9506006, "Rezepteditor, "},
    {9506031, "Anzahl von Personen ändern:\n\nUnzulässige Eingabe: "_ansi},
    {9506012, ".\nDie kleinste Anzahl von Personen ist 1."},
    {9506013, ".\nDie größte zulässige Anzahl von Personen ist "_ansi},
    {5348100, "Lebensmittelfilter: Verwaltung"},
    {5348101, "Filter umbenennen"},
    {9507008, "Unzulässige Mengenangabe!\nDie zulässige Mengenangabe liegt\n\nzwischen 0 g und "_ansi},
    {9507009, " g pro "},
    {9507010, " g."},
    {9507011,
     "Unzulässige Mengenangabe!\nDie zulässige Mengenangabe für Broteinheiten liegt\n\nzwischen 0 BE und "_ansi},
    {9507012, " BE pro "},
    {15202006, "Blendet die zusätzlichen Messwerte ein (>>) oder aus (<<) (Strg + M)."_ansi},
    {15002091, "Ausdruck der Klientendaten als Brief (Strg + W)"},
    // ranges of ids: with a list of texts, from a first id on, or with a numbered text
    {3200021, "Ebene 1"},
    {3200022, "Wochen (Ebene 2)"},
    {3200025, "Mahlzeit (Ebene 5"},
    {3200028, "Ebene 8"},
    {3001010, "Referenz:"},
    {3001011, "Fuzzywert:"},
    {3001012, "Fuzzybalken"},
    {5129002, "&Hilfe"},
    {8900213, "Wert "},
    {15102021, "Auswahl 1"},
    {15102022, "Auswahl 2"},
    {15102023, "Auswahl 3"},
    {15102024, "Auswahl 4"},
    // a base plus the index that a list or table gives
    {3000100, "&Datei"},
    {3000102, "&Neu\tStrg+N"},
    {3000244, "\tStrg+Alt+F11"},
    {3000327, "Wochenplan"},
    {5334007, "Inhaltsstoffe für Energieprozentkreis"_ansi},
    {5334013, "Inhaltsstoffe (13) für eine noch unbekannte Auswahl"_ansi},
    {8300004, "Hesk-Empfehlung (alt)"},
    {8300100, "Opt. % Tagesbedarf (zum Rechnen)"},
    {5048006, "D&ieser Plan"},
    {2800012, "männlich"_ansi},
    {5325052, "BLS-Schlüssel"_ansi},
    {8100000, "0voll"},
    // one text for a run of ids without a text of their own, and one text given for two ids
    {9480101, "Das folgende Programm konnte nicht gestartet werden: "},
    {9480131, "Das folgende Programm konnte nicht gestartet werden: "},
    {9481002, "Fehlermeldung des Optimierungsmoduls Nr.: "},
    {9481100, "Fehlermeldung des Optimierungsmoduls Nr.: "},
    {9480100, "Zu wenig Speicher! "},
    {9480108, "Zu wenig Speicher! "},
    {9506009, "Rezepteditor, Menge einer Zutat:\n\nUnzulässige Eingabe: "_ansi},
    {9506010, "Rezepteditor, Menge einer Zutat:\n\nUnzulässige Eingabe: "_ansi},
    {19000000, "Fehler"},
    // the caption of the control that the id is paired with
    {15103000, "Standard-\nprotokoll\nübernehmen"_ansi},
    {15103024, "Max.-\nWerte neu\nberechnen"},
    {15104001, "Ein-\nfügen"_ansi},
    // six-digit ids of the common project
    {100000, ":DATEN:BLSEXTS.DB"},
    {101006, ":TEMPDATEN:BLS_FOLD.DB"},
    {103003, ":BLSSTAMM:BLSDAT.DBF"},
    {600002, "SBLS"},
    // the allergen heading of recipe printing
    {8023504, "Allergene"},
};

TEST(TextTable, GivesTheTextOfEveryKindOfIdByteForByte) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  for (const TextCase& c : kTextsByForm) EXPECT_EQ(std::string(c.text), std::string(T(c.id))) << "id " << c.id;
  EXPECT_TRUE(sink.boxes().empty());
}

// Texts a counsellor reads are spelt right and name the desktop the system runs on, its window manager and
// its keys; the rest stays as the catalogue has it.
TEST(TextTable, ShownTextsAreSpeltRightAndNameThisDesktop) {
  const TextCase cases[] = {
      {5407012, "Bezeichnung"},
      {15430016, "Bezeichnung"},
      {15110105, " weiß, hier im wesentlichen die Farben des Desktops"_ansi},
      {15110109, " den Fenstermanager die Fensterposition und -größe festlegen lassen"_ansi},
      {3000016, "Verzeichnis der Office-Aufrufe: "},
      {15209013, "Umschalt + W"},
      {5207063, "Umschalt + Entf"},
      {3000015, "Dokumentversion: "},
      {3000112, "Plan mit Rezepten in die Textverarbeitung übertragen\tStrg+W"_ansi},
      {5015000, " Optionen für Plan in die Textverarbeitung"_ansi},
      {5334003, "Inhaltsstoffe für Export (Tabellenkalkulation) einrichten"_ansi},
      {3240004, "Dokument"},
      {2800101, "alle Altersgruppen als Dokument"},
  };
  for (const TextCase& c : cases) EXPECT_STREQ(c.text, T(c.id)) << "id " << c.id;
}

// The system hands its documents to the desktop's office programs and runs on Linux: no shown text of the
// table names another platform or a program of one. File names and folder aliases (":WORD:K1PLAN.DOC")
// stay as the installation has them.
TEST(TextTable, NoShownTextNamesAnotherPlatformOrItsPrograms) {
  const char* const kNames[] = {"word", "excel", "winword", "microsoft", "windows"};
  for (const tamsil::TextEntry& entry : tamsil::TextTable()) {
    const std::string text = entry.text;
    if (text.empty() || text.front() == ':') continue;
    std::string word;
    const auto check = [&] {
      for (const char* name : kNames)
        if (word.rfind(name, 0) == 0 && (word.size() == std::strlen(name) || std::strcmp(name, "windows") == 0))
          ADD_FAILURE() << "id " << entry.id << ": " << text;
      word.clear();
    };
    for (const char c : text) {
      if (std::isalpha(static_cast<unsigned char>(c)))
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      else
        check();
    }
    check();
  }
}

TEST(TextTable, SharedTextsStandForErrorNumbersWithoutTheirOwn) {
  EXPECT_STREQ("Das folgende Programm konnte nicht gestartet werden: ", T(9480131));
  EXPECT_STREQ("Zu wenig Speicher! ", T(9480108));
  EXPECT_STREQ("Fehlermeldung des Optimierungsmoduls Nr.: ", T(9481093));
  EXPECT_STREQ("Optimierungsmodul: Fehler in der Kommandozeile.", T(9481001));
}

TEST(TextTable, UnknownProjectsAndTypesShowTheirMessageAndGiveTheEmptyText) {
  struct Case {
    LONG id;
    const char* message;
  };
  const Case cases[] = {
      {30000000, "unknown projekt 3"},
      {-20000000, "unknown projekt -2"},
      {1400000, "project P0_Common unknown typ 14"},
      {0, "project P0_Common unknown typ 0"},
      {-5, "project P0_Common unknown typ 0"},
      {-300000, "project P0_Common unknown typ -3"},
      {15500000, "project P1_Quillar1 unknown typ 55"},
      {29800000, "project P2_Quillar2 unknown typ 98"},
  };
  for (const Case& c : cases) {
    win::RecordingSink sink;
    win::ScopedInteractionSink scope(sink);
    EXPECT_STREQ("", T(c.id)) << c.id;
    ASSERT_EQ(1u, sink.boxes().size()) << c.id;
    EXPECT_EQ(CString(c.message), sink.boxes()[0].text);
    EXPECT_EQ(MB_OK, sink.boxes()[0].style);
  }
}

TEST(TextTable, IndexesWithoutATextGiveTheOneEmptyTextSilently) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  const LONG ids[] = {1100005, 9009999, 10100020, 3300010, 8100007, 21100000, 21300000, 29600000, 1200000};
  for (LONG id : ids) EXPECT_EQ(T(ids[0]), T(id)) << id;
  EXPECT_STREQ("", T(9009999));
  EXPECT_TRUE(sink.boxes().empty());
}

TEST(TextTable, IsSortedAndHoldsOnlyTypesWithATextFunction) {
  const auto table = tamsil::TextTable();
  ASSERT_FALSE(table.empty());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const tamsil::TextEntry& entry = table[i];
    if (i > 0) {
      EXPECT_LT(table[i - 1].id, entry.id);
    }
    EXPECT_TRUE(tamsil::HasTextFunction(entry.id / 10'000'000, entry.id % 10'000'000 / 100'000)) << entry.id;
    EXPECT_NE(nullptr, entry.text);
  }
}

TEST(HelpContext, MapsTopicsAndFallsBackTo48WithAMessage) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  EXPECT_EQ(501, IDH(1));
  EXPECT_EQ(501, IDH(9));
  EXPECT_EQ(503, IDH(98));
  EXPECT_EQ(8413, IDH(9000000));
  EXPECT_EQ(2100, IDH(150));
  EXPECT_TRUE(sink.boxes().empty());
  EXPECT_EQ(48, IDH(5));
  ASSERT_EQ(1u, sink.boxes().size());
  EXPECT_EQ(CString("unknown help id 5"), sink.boxes()[0].text);
}

// The labels of the client data form hold texts only at the indexes the text catalogue gives them.
TEST(TextTable, TheClientDataLabelsHaveTextsOnlyWhereTheCatalogueIndexesThem) {
  const std::pair<int, int> indexed[] = {{2000, 2008}, {2010, 2012}, {2020, 2023}, {2030, 2033},
                                         {2035, 2044}, {2050, 2052}, {2060, 2068}, {2071, 2088},
                                         {2091, 2093}, {2130, 2131}, {2150, 2152}, {2178, 2178}};
  for (int index = 2000; index < 3000; ++index) {
    bool listed = false;
    for (const auto& [first, last] : indexed) listed = listed || (index >= first && index <= last);
    if (T(15000000 + index)[0] != '\0') {
      EXPECT_TRUE(listed) << 15000000 + index;
    }
  }
}

// The project's README says how many texts the table holds; a text added or removed changes that line.
TEST(TextTable, TheReadmeNamesHowManyTextsItHolds) {
  std::ifstream in(std::string(quillar_test::kFixtures) + "/../../../README.md");
  std::stringstream readme;
  readme << in.rdbuf();
  std::string count = std::to_string(tamsil::TextTable().size());
  for (int at = static_cast<int>(count.size()) - 3; at > 0; at -= 3) count.insert(static_cast<std::size_t>(at), ",");
  EXPECT_NE(std::string::npos, readme.str().find("The text table holds " + count + " texts"))
      << "the README should name " << count;
}
