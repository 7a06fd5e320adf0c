#pragma once
// The search tables the start-up builds in the temporary folder: kinds (ARTEN.DB), groups (GRUPPEN.DB)
// and the short list of every food (BLSKURZ.DB) on which the text search runs.

#include <memory>

#include "common/key/foodstuff_key.h"
#include "records/table_rec.h"

class CArtenRec : public CTableRec {
 public:
  explicit CArtenRec(BOOL writable = 0);
  CString FKType, FKProvider, Art, Name, NameGerman, NameOther, NameSwedish;
};

class CGruppenRec : public CTableRec {
 public:
  explicit CGruppenRec(BOOL writable = 0);
  CString FKType, FKProvider, Art, Gruppe, Name, NameGerman, NameOther, NameSwedish;
};

class CBlsKurzRec : public CFKTableRec {
 public:
  explicit CBlsKurzRec(BOOL writable = 0);
  BOOL GetFields() override { return CTableRec::GetFields(); }
  SHORT Version = 0;
  BOOL VersionBlank = 0;  // the row names no food table version
  CString ST;
};

// The answer of a search over BLSKURZ (FKType, FKProvider, Art, Gruppe, Ident, Version, ...): read-only,
// on the query's answer cursor.
class CQueryAnswerRec : public CBDETCursor {
 public:
  explicit CQueryAnswerRec(std::unique_ptr<dbengine::Cursor> answer) : CBDETCursor(std::move(answer)) {}
  BOOL GetFields() override;
  // The food key of the answer row.
  CFK Key() const;
  CString FKType, FKProvider, Art, Gruppe, Ident;
  SHORT Version = 0;
  BOOL VersionBlank = 0;
  CString ST;  // field 7, when the answer has it
};

// The food key of a search answer row from its parts (FKType, FKProvider, Art, Gruppe, Ident).
CFK SearchAnswerKey(const CString& type, const CString& provider, const CString& kind, const CString& group,
                    const CString& ident);
