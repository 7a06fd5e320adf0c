#pragma once
// The Word letters of a client: the data files in the Word folder, the letter number in the local
// settings, and the office program started with the cover letter that merges them.

#include <string>

#include "export/letter_lists.h"
#include "framework/types.h"

class CFK;

// Creates or replaces a file only its owner may read; false when it cannot be created (opened) or written.
enum class PrivateWrite { done, not_opened, not_written };
PrivateWrite WritePrivateFile(const char* path, const std::string& bytes);

// Names "; "-separated and CR LF, then the transcribed values "; "-separated: 0, 11014 or 11012.
LONG WriteMergeDataFile(const LetterList& blocks, const char* path);
// K1WERTE.DAT (the chained values) and K1WERTE.IND (the names with their first record): 0, 11015, 11016,
// 11012 (also for a record beyond the six-digit offsets) or 11017.
LONG WriteLetterValueFiles(const LetterList& values, const char* data_path, const char* index_path);

// The letter's data of a client key: 0, or the code of the step that failed (its files stay).
LONG CreateEvaluationLetterData(const CFK& key, bool after_analysis);
// K1DATEN1.DOC of a client: 0, or the code already shown.
LONG CreateClientDataLetter(const CFK& key);
// K1DATEN3.DOC, the person the plan letters and the shopping list address: the personal blocks, «Klient» and
// «Briefanrede» of the key's client, empty blocks to nobody in particular for a key of no client. 0, 12004,
// 11014 or 11012.
LONG WriteLetterAddressee(const CFK& key);
void ShowLetterError(LONG code);
void RunWordLetter(SHORT mode, const CFK& key);
