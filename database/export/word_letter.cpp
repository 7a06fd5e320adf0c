// The Word letters' run: the client-data letter, the long and short evaluation letters after an analysis
// or an optimisation, and the standard protocol letter; each writes its data, records its letter number
// and starts the office program with its cover letter.

#include "export/word_letter.h"

#include "brunok/exports.h"
#include "brunok/food_search.h"
#include "clients/client_name.h"
#include "core/module_tag.h"
#include "frame/status_text.h"
#include "framework/ansi_literal.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "records/result_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kLetterTitle = "Auswertung als Dokument";
constexpr LONG kClientDataFile = 11301000, kEvaluationDataFile = 11301001, kValueDataFile = 11301003,
               kValueIndexFile = 11301004;
// RunWordLetter keeps kNoClientNumber in the same variable as the codes of the letter steps, so
// its value must differ from each of them and from 0.
constexpr LONG kWordNotStarted = 11019, kNoClientNumber = 1;

CString TrueName(LONG id) {
  char path[261] = {};
  KTGetTrueTableName(id, path);
  return path;
}

// The session part a key names: the version of keys of types C to H, else none.
CString SessionPartOf(const CFK& key) {
  const char type = key.GetTypeChar();
  return type >= 'C' && type <= 'H' ? key.GetVersion() : CString();
}

// The client and, in the newer layout, the key's session; 0, 12004 or 11009.
LONG ReadLetterPerson(const CFK& key, LetterPerson& person) {
  // Both tables must open, even though the older layout reads nothing from the session row. A
  // missing one gives 12004, which WriteLetterAddressee treats differently from a client that is
  // not found.
  CKundeRec client(0);
  CSitzungRec session(0);
  if (!client.IsOpen() || !session.IsOpen()) return 12004;
  ClientParts parts = ClientParts::Of(key);
  // Layout mode 1 finds the client by number alone and leaves height, weight and period as
  // LetterPerson initialises them.
  if (client.GetLayoutMode() == 1) {
    if (!client.FindKey1(parts.number.c_str())) return 11009;
  } else {
    // Set before the lookups that take these parts. A session that is not found fails with 11009
    // just as a missing client does, so no letter mixes a client with another session's
    // measurements.
    parts.session = SessionPartOf(key);
    if (!parts.FindIn(client) || !parts.FindSessionIn(session)) return 11009;
    person.height = session.Groesse;
    person.weight = session.Gewicht;
    person.period = session.Zeitraum;
  }
  person.number = client.Kunden_Nr;
  person.salutation = client.Anrede;
  person.first_name = client.Vorname;
  person.surname = client.Name;
  person.street = client.Strasse;
  person.postcode = client.PLZ;
  person.town = client.Ort;
  person.sex = client.Sex;
  return 0;
}

// The summary row of this client's last run: 0 with its two evaluation texts, else the code of the run
// that is missing.
LONG FindClientSummary(const CFK& key, bool after_analysis, CString& pwa, CString& pwo) {
  CAnazusRec summary(0);
  if (!summary.IsOpen()) return 12007;
  const ClientParts parts = ClientParts::Of(key);
  const CString session = SessionPartOf(key);
  // Walks the table from its first row and takes the first match. Outside layout mode 1 the type,
  // provider and session must agree as well as the number, so that another session of the same
  // client is not taken.
  for (BOOL more = summary.First(); more; more = summary.Next()) {
    const bool same = summary.GetLayoutMode() == 1
                          ? summary.ClientNumber == parts.number
                          : summary.ClientNumber == parts.number && summary.FKType == parts.type &&
                                summary.FKProvider == parts.provider && summary.SessionPart == session;
    if (same) {
      pwa = summary.Mark1;
      pwo = summary.Mark2;
      return 0;
    }
  }
  // The flag has no part in the search; it picks which missing run is reported, 11000 for the
  // analysis or 11001 for the optimisation.
  return after_analysis ? 11000 : 11001;
}

// Collects the letter in two lists, blocks for the merge file and values for the value files, and
// stops at the first step that returns a code. The merge and value files are written last, so an
// earlier failure returns before WriteMergeDataFile or WriteLetterValueFiles is called.
LONG EvaluationSteps(const CFK& key, bool after_analysis, LetterList& blocks, LetterList& values) {
  CString pwa, pwo;
  if (const LONG code = FindClientSummary(key, after_analysis, pwa, pwo)) return code;

  LetterPerson person;
  if (const LONG code = ReadLetterPerson(key, person)) return code;
  ShowStatusText("Kundendaten werden verarbeitet.");
  const double bmi = LetterBmi(person);
  const bool man = AddPersonalBlocks(blocks, person);
  AddBodyBlocks(blocks, values, person, bmi);

  // Just the low 16 bits of the answer count. 11100 has no entry in ShowLetterError, so the user
  // sees it as an unknown error with its number.
  if ((KLBNLInit(&key) & 0xFFFF) == 0) return 11100;
  ShowStatusText("Inhaltsstoffe werden bewertet.");
  SHORT counts[5] = {};
  // The result is held until KLBNLClose has run, so that a failed evaluation closes what KLBNLInit
  // opened too. The counts filled here go into the evaluation blocks and the fixed values below,
  // which therefore have to come later.
  const LONG nutrients = EvaluateNutrientResults(blocks, values, counts);
  KLBNLClose();
  if (nutrients) return nutrients;

  ShowStatusText("Lebensmittel-Listen werden erstellt.");
  if (const LONG code = BuildFoodLists(blocks, values)) return code;

  ShowStatusText("Kestil-Werte etc. werden bewertet.");
  AddEvaluationBlocks(blocks, ReadLetterNumber(pwa), ReadLetterNumber(pwo), counts, bmi, man);
  AddFixedValues(values, ClientParts::Of(key).number, pwa, pwo, counts, LetterBmiText(bmi));
  AddBodyValues(values, person.height, person.weight, man);

  ShowStatusText("'K1DEF.TXT' wird gelesen.");
  if (const LONG code = ReadLetterDefinitions(blocks, values)) return code;
  AddLetterSalutation(blocks, person);

  ShowStatusText("Blöcke schreiben."_ansi);
  if (const LONG code = WriteMergeDataFile(blocks, TrueName(kEvaluationDataFile))) return code;
  ShowStatusText("Werte für Wert-Ersetzungen schreiben."_ansi);
  return WriteLetterValueFiles(values, TrueName(kValueDataFile), TrueName(kValueIndexFile));
}

// The cover letter of a mode, with its letter number; false for the modes without one.
struct CoverLetter {
  SHORT mode;
  LONG number;
  LONG document;
};
// Modes 6, 8, 12 and 14 record the same letter number 2 and differ in the document they open. A
// mode added here also needs its place in RunWordLetter, which decides by mode what data is
// written first.
constexpr CoverLetter kCoverLetters[] = {{5, 1, 11301010}, {6, 2, 11301011},  {7, 3, 11301012},
                                         {8, 2, 11301013}, {12, 2, 11301020}, {14, 2, 11301021}};

const CoverLetter* CoverLetterOf(SHORT mode) {
  for (const CoverLetter& letter : kCoverLetters)
    if (letter.mode == mode) return &letter;
  return nullptr;
}

// Records the letter and starts its cover letter: 0, or 11019 when the office program did not start.
LONG StartCoverLetter(const CoverLetter& letter) {
  KTWriteIniWordLetterNo(letter.number);
  char document[261] = {};
  Zentor_Make_True_Filename(T(letter.document), document);
  // Answers up to 32 count as a failed start: 2 gives 11019, 33 gives 0. The letter number
  // recorded above stays recorded either way.
  return ZentorStarteWord(0, document, 0) <= 32 ? kWordNotStarted : 0;
}

}  // namespace

// Shows the text for a code from the table, or the bare number for a code without an entry. It
// does not treat 0 as success, so callers test for that first.
void ShowLetterError(LONG code) {
  constexpr const char* kMaking = "Auswertschreiben mit der Textverarbeitung erstellen";
  constexpr const char* kInternal = "Interner Programmfehler";
  struct Message {
    LONG code;
    const char* title;
    const char* text;
  };
  static const Message kMessages[] = {
      {11000, kMaking, "Analyse für diesen Kunden noch nicht durchgeführt!"_ansi},
      {11001, kMaking, "Optimierung für diesen Kunden noch nicht durchgeführt!"_ansi},
      {11008, kInternal, "Fehler bei 'setRange'!"},
      {11009, kInternal, "Kunden-Nr. nicht im Stamm gefunden!"},
      {11010, kInternal, "Stoffname in 'ERGNAME.DB' nicht gefunden!"},
      {11011, kInternal, "Kein Feldname in 'ERGNAME.DB' eingetragen!"},
      {11012, kInternal, "Fehler bei 'writeString'!"},
      {11013, kInternal, "Fehler bei 'readLine'!"},
      {11014, kMaking, "Kann 'K1DATEN2.DOC' nicht öffnen!"_ansi},
      {11015, kMaking, "Kann 'K1WERTE.DAT' nicht öffnen!"_ansi},
      {11016, kMaking, "Kann 'K1WERTE.IND' nicht öffnen!"_ansi},
      {11017, kInternal, "Variablennamen nicht gefunden!"},
      {11018, kInternal, "'Stoffname_Index' in 'ERGNAME.DB' nicht gefunden!"},
      {12004, kInternal, "Tabelle 'KUNDE.DB' nicht gefunden!"},
      {12007, kInternal, "Tabelle 'ANAZUS.DB' nicht gefunden!"},
      {12008, kInternal, "Tabelle 'ERGNAME.DB' nicht gefunden!"},
      {12010, kInternal, "Tabelle 'ERGSTOFF.DB' nicht gefunden!"},
      {12011, kInternal, "Tabelle 'ERGVERZ.DB' nicht gefunden!"},
  };
  for (const Message& message : kMessages)
    if (message.code == code) {
      win::ShowMessageBox(0, message.text, message.title, MB_OK | MB_ICONSTOP);
      return;
    }
  CString text;
  text.Format("Unknown error! Nr.: %ld", static_cast<long>(code));
  win::ShowMessageBox(0, text, kInternal, MB_OK | MB_ICONSTOP);
}

LONG CreateEvaluationLetterData(const CFK& key, bool after_analysis) {
  LetterList blocks, values;
  const LONG result = EvaluationSteps(key, after_analysis, blocks, values);
  // Clears the progress text after a failed step as well as after success.
  ShowStatusText("");
  return result;
}

// Shows its own error before returning the code, so a caller must not report it again;
// RunWordLetter just leaves.
LONG CreateClientDataLetter(const CFK& key) {
  LetterPerson person;
  LONG result = ReadLetterPerson(key, person);
  if (result == 0) {
    LetterList blocks;
    AddPersonalBlocks(blocks, person);
    AddLetterSalutation(blocks, person);
    result = WriteMergeDataFile(blocks, TrueName(kClientDataFile));
  }
  if (result) ShowLetterError(result);
  return result;
}

LONG WriteLetterAddressee(const CFK& key) {
  LetterPerson person;
  // A table that cannot be opened ends the call, while a client that is not found goes on with an
  // otherwise empty person, so the file is still rewritten and does not keep the previous
  // addressee.
  if (const LONG found = ReadLetterPerson(key, person); found == 12004) {
    return found;
  } else if (found) {
    person = LetterPerson{};
    person.sex = 2;
  }
  LetterList blocks;
  AddPersonalBlocks(blocks, person);
  CString client;
  blocks.Append("Klient", ComposeClientName(client, person.salutation, person.first_name, person.surname));
  AddLetterSalutation(blocks, person);
  char folder[261] = {};
  CString path = KTGetAliasPath("WORD", folder);
  // Trailing separators go first so that exactly one stands before the file name, whether or not
  // the alias path ends in one.
  path.TrimRight("\\/");
  return WriteMergeDataFile(blocks, path + "\\K1DATEN3.DOC");
}

// Writes the data a mode needs and then starts its cover letter, if nothing failed. Mode 5 writes
// the client data, mode 7 writes nothing, and the others write the evaluation data, with modes 8
// and 14 asking for the analysis. An unknown mode returns before anything is written.
void RunWordLetter(SHORT mode, const CFK& key) {
  const CoverLetter* letter = CoverLetterOf(mode);
  if (!letter) return;
  LONG result = 0;
  if (mode == 5) {
    // A letter of another client's data would merge the file of the last one: nothing starts.
    if (CreateClientDataLetter(key) != 0) return;
  } else if (mode != 7) {
    if (ClientParts::Of(key).number.IsEmpty())
      result = kNoClientNumber;
    else
      result = CreateEvaluationLetterData(key, mode == 8 || mode == 14);
  }
  if (result == kNoClientNumber)
    win::ShowMessageBox(0, "Keine Kundennummer!", kLetterTitle, MB_OK | MB_ICONSTOP);
  else if (result)
    ShowLetterError(result);
  // A data failure keeps its code and skips the start, so the user gets two boxes: the cause
  // above, then the number below. A failed start, 11019, shows in the number box alone.
  if (result == 0) result = StartCoverLetter(*letter);
  if (result) {
    CString text;
    text.Format("Error Number: %ld", static_cast<long>(result));
    win::ShowMessageBox(0, text, kLetterTitle, MB_OK | MB_ICONINFORMATION);
  }
}

BRUNOK_API LONG KLWriteLetterClient(const CFK* key) {
  // A null key answers 11009, the code for a client that is not found, and writes no file.
  return win::GuardExport(kBrunokModule, __func__, LONG{11012},
                          [&] { return key ? WriteLetterAddressee(*key) : 11009; });
}

BRUNOK_API void KLAufRufWord(HWND /*window*/, LONG mode, const CFK* key) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    // The mode is cut to 16 bits before the table is searched, so 65541 counts as mode 5.
    if (key) RunWordLetter(static_cast<SHORT>(mode), *key);
  });
}
