#pragma once
// The recommendation values handed to Word: K1REF.TXT (the listing of the client's selection) and
// K1REFALL.TXT (the values of all age groups, by age groups or by nutrients) in the folder of the alias
// WORD, each followed by its letter number and the start of K1REF.DOC, which lays the file out.

#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "common/fuzzy/reference_values.h"
#include "framework/cstring.h"
#include "modules/nabrel/recommendation_listing.h"
#include "modules/nabrel/recommendation_settings.h"

inline constexpr LONG kSingleLetter = 5;
inline constexpr LONG kAgeGroupLetter = 6;
inline constexpr LONG kNutrientLetter = 7;

// The file's text of "nach Word", before the line feeds are changed for Word.
CString SingleExportText(const CRecommendationListing& listing);
// The pieces of "alle Altersgruppen nach Word" joined, for the holder's groups.
CString AllGroupsExportText(const CKDReferenceHolder& holder, const CRecommendationDisplaySettings& settings,
                            BOOL catering);

// Line feeds as Word of the local settings' "WORD VERSION" (above 7: carriage returns) wants them.
CString ForWord(const CString& text);

// Writes the file into the Word folder; false after the message 2303 when it cannot be written.
bool WriteWordFile(const char* name, const CString& text);

// The exports of the dialog's buttons: the file, the letter number and Word; false when nothing was started.
bool ExportSingle(CKDEsser& profile, CKDPersonInfo& person, const char* selection);
bool ExportAllGroups(CKDEsser* profile, CKDPersonInfo& person, const char* selection);
