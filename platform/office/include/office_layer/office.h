#pragma once
// The word processor's part. A main document is an Office Open XML word-processing file (whatever its
// name's extension) whose custom property "Arbeitsdateien" names the work files it reads; the merge
// writes the finished document into the export folder, named after the main document and the person its
// property "Dokumentname" names, and the opener hands a document to the office program and tells the user
// when none opens it. Below it: the archiver (platform/zip) for the packages, the win layer for files,
// processes and boxes, the window model's loop for watching the office program. Above it: the services
// library's office start, which every Word start of the system goes through.

#include <string>

#include "office_layer/api.h"
#include "office_layer/work_files.h"

namespace office {

// The practice that sends the letters, as its owner data hold it (Windows-1252); all empty, the letters carry
// the demonstration letterhead.
struct Practice {
  std::string company, title, first_name, name, street, postcode, town;
};

struct MergeRequest {
  std::string main_document;  // system path (Windows-1252)
  std::string work_folder;    // where the work files are (system path)
  std::string export_folder;  // where the finished document goes (system path), made when missing
  std::string date;           // the letter's date, "dd.mm.yyyy"; today's when empty
  std::string recipe;         // the stem of the recipe's work files, for "rezept" (Windows-1252)
  long letter = 0;            // the letter's number the caller set (9, 11, 12 ...); 0 when unknown
  Practice practice{};        // the letterhead's, the sender line's and the date line's data
};

struct MergeResult {
  enum class Outcome { not_a_main_document, merged, failed };
  Outcome outcome = Outcome::not_a_main_document;
  std::string document;  // merged: the finished document (system path); else the main document
  std::string problem;   // failed: what went wrong, in German (Windows-1252)
};

// A document that is no main document (missing, not a package, or naming no work files) is left to be
// opened as it is. Work files that are missing leave their fields visible; nothing is ever overwritten:
// a finished document of the same name gets a number.
OFFICE_API MergeResult MergeMainDocument(const MergeRequest& request);

// The kinds of work file a main document can name in "Arbeitsdateien", each with its files:
// "seriendaten FILE" (the merge data file), "werte DATA INDEX" (the value files), "formular FILE" (the
// form table), "kundendaten FILE" (a client's key lines), "plan TABLE EXPORT" (the plan's text table and
// its export file), "rezeptliste FILE" (the plan's recipes), "einkaufsliste FILE" (the shopping list) and
// "rezept" (the five files of the request's recipe), parted by ";". A file is named without folder: it is
// read from the work folder. The recipe list also reads the recipe files each of its lines names.
// A document that several letters share chooses its text by the letter's number: with a number n the
// field «Briefteil» takes the document's passage "@ <Brief n>".
// Every document has the practice's fields, where no work file has a block of that name: «Praxis» (the
// company, else the owner), «PraxisInhaber» (title, first name and name, beside a company), «PraxisAnschrift»
// (street, postcode and town), «PraxisStrasse», «PraxisPostleitzahl», «PraxisOrt», «PraxisKontakt» (only the
// demonstration's), «Absender» (the sender line above the address), «Briefdatum» (the town and the date) and
// «Unterschrift» (the owner, else "Ihre" and the company).

// Starts the office program (a host path) with the document (a system path) as its argument, never
// through a shell, and watches it from the message loop: when it ends with a failure, a box names the
// document and its folder. 0 once the program runs, else the errno of the start (and the box is shown).
OFFICE_API int OpenDocument(const std::string& program, const std::string& document);
// The box that names a document no program opened, and its folder.
OFFICE_API void ShowNotOpened(const std::string& document);

}  // namespace office
