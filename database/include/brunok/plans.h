#pragma once
// Stored plans: the plans' data generation, a session's plan loaded and stored, its header, plans
// as foodstuffs.

#include "brunok/api.h"
#include "common/allergy/al_flags.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

class CChunkBuffer;
class ShopListItem;

// ---- Plans ----

// The data generation of the plans this database holds (2): how old plans' short codes become keys.
BRUNOK_API LONG BrunokGetDBVersion();

// ---- Stored plans and plan data ----
// The meal plan of a session (SITZUNG field 25) loaded, walked and stored by the library; the copies
// between it and the session's consumption protocol.

class CPlanFoodItem;
class CPlanNode;

// Works on the stored plan of the session key: operation 1 lists the plan's recipes (nested ones too)
// with their uses, 3 its foods with recipes expanded (mode the composite mode), 4 the same with empty
// rows and composite mode 2, each giving the number of ShopListItem entries; 2 and 5 free such a list (0). The copies
// (6, 7) need a consumption cursor this export cannot take: -1.
BRUNOK_API LONG BrunokGetRezListFromPlan(HWND window, const CFK* key, CPointerArray* list, LONG expand, LONG operation,
                                         LONG mode);
// The session's stored plan into its consumption protocol (keys of type C, E, F, H): the foods copied;
// after asking about rows already there, Yes replaces them, No adds. -1 when the user cancels, -2 when
// nothing could be done (nothing is changed then).
BRUNOK_API LONG KLCopyPlanToVerzehr(HWND window, const CFK* key);
// The session's protocol as a new chain (freed by the remove call): the number of rows; -2 as above.
BRUNOK_API LONG KLCopyVerzehrToPlan(HWND window, const CFK* key, CPlanNode** chain);
// Deletes the chain and sets the pointer to null; 0.
BRUNOK_API LONG KLRemoveCopyVerzehrToPlanList(CPlanNode** chain);
// The unit text of a plan row, kept in out; null without out or row.
BRUNOK_API const char* KLCLGetPortionsBez(CString* out, const CPlanFoodItem* item);

// ---- Session data and stored plans of the plan module ----
// The header of a plan document carries the session's person values and evaluation operator; the plan
// itself is the session's block field (SITZUNG field 25), handed over in blocks of 24000 bytes. Each
// pair of calls keeps its rows open from the first call to the second; pair them through the guards
// below, so that no way out leaves a row, and with a writable one the multi-user lock, behind.

class CPlanHeader;
using SessionDataRecord = CPlanHeader;

// The header's session part from the session row of the key (for type C the sex from the client row);
// 1 when the row was found.
BRUNOK_API LONG KLClientDataGetFromDB(CPlanHeader* record, const CFK* key);
// Memo, diet, sex, age, height, weight and body fat into the session row; 1 when written.
BRUNOK_API LONG KLClientDataWriteToDB(CPlanHeader* record, const CFK* key);
// As KLClientDataGetFromDB, keeping the rows: the stored plan's blocks, valid until the second call; null
// (nothing kept) when the row is missing or holds no plan.
BRUNOK_API const CChunkBuffer* KLClientDataPlanGetFromDB1(CPlanHeader* record, const CFK* key);
// Frees the rows of the first call; 1 when it kept any.
BRUNOK_API LONG KLClientDataPlanGetFromDB2();
// Puts the header's values into the writable session row and keeps it: its blocks, null when the row is
// missing. Frees the row of an earlier first call; without record or key it only does that.
BRUNOK_API const CChunkBuffer* KLClientDataPlanWriteToDB1(CPlanHeader* record, const CFK* key);
// Writes the kept row with a copy of the blocks (null: the stored plan stays) and frees it; 1 when
// written, 0 without a kept row.
BRUNOK_API LONG KLClientDataPlanWriteToDB2(const CChunkBuffer* blocks);

// The read pair: the blocks while the object lives.
class StoredPlanRead {
 public:
  StoredPlanRead(CPlanHeader* record, const CFK* key) : blocks_(KLClientDataPlanGetFromDB1(record, key)) {}
  ~StoredPlanRead() { KLClientDataPlanGetFromDB2(); }
  StoredPlanRead(const StoredPlanRead&) = delete;
  StoredPlanRead& operator=(const StoredPlanRead&) = delete;
  const CChunkBuffer* Blocks() const { return blocks_; }

 private:
  const CChunkBuffer* blocks_;
};

// The write pair: Write ends it; an object that ends unwritten frees the row without writing.
class StoredPlanWrite {
 public:
  StoredPlanWrite(CPlanHeader* record, const CFK* key) : open_(KLClientDataPlanWriteToDB1(record, key) != nullptr) {}
  ~StoredPlanWrite() {
    if (open_) KLClientDataPlanWriteToDB1(nullptr, nullptr);
  }
  StoredPlanWrite(const StoredPlanWrite&) = delete;
  StoredPlanWrite& operator=(const StoredPlanWrite&) = delete;
  bool IsOpen() const { return open_; }
  LONG Write(const CChunkBuffer* blocks) {
    if (!open_) return 0;
    open_ = false;
    return KLClientDataPlanWriteToDB2(blocks);
  }

 private:
  bool open_;
};

// Into a buffer of 256 characters, cut to 255 and the terminator: the buffer, an empty text (nothing
// written) without buffer or argument, the buffer emptied when nothing is found. The client's label
// (C, E, d) or the plan name of a catering-group session (F, H); the label of the header's names; the
// session's date and title.
BRUNOK_API char* KLGetKundeName(const CFK* key, char* buffer);
BRUNOK_API char* KLGetKundeNameDE(const CPlanHeader* record, char* buffer);
BRUNOK_API char* KLGetKundeDate(const CFK* key, char* buffer);
BRUNOK_API char* KLGetKundeDesc(const CFK* key, char* buffer);
// The energy (field 19) and the value (field 18, 16 bits) of an analysis into the session row; nothing
// for client numbers longer than 8 characters.
BRUNOK_API void KLWriteEnergyInKUNDE_DB(const CFK* key, double energy, LONG value);

// ---- Stored plans as foodstuffs ----
// A key of type E (a client session's plan) or H (a catering group's) asked for with
// KLFoodstuffGetNutrients or KLFoodstuffGetNutrientList has the nutrients of the plan's mixture. When
// its cache entry is missing or dirty the request reads the plan into a summary; the line list of
// KLFoodstuffGetNutrients then receives one PlanLine per item and headline (ask with the merge flag 0),
// each with its component's allergen flags, a headline's the union of the items below it.

struct PlanLine {
  // The flags from their eight words, selector bits and texts rebuilt.
  PlanLine(const CFK& key, LONG headline, const CString& text, const DWORD* flag_words)
      : m_key(key), m_headline(headline), m_text(text) {
    for (int i = 0; i < 4; ++i) {
      m_flags.m_contains[i] = flag_words ? flag_words[i] : 0;
      m_flags.m_traces[i] = flag_words ? flag_words[4 + i] : 0;
    }
    m_flags.UpdateTexts();
  }
  CFK m_key;  // an empty key of type b for a headline
  CAlFlags m_flags;
  LONG m_headline = 0;  // 1 for a headline
  CString m_text;
};
