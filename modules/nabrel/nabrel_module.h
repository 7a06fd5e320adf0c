#pragma once
// The recommendation values module, nabrel.n32: one diet modifier that changes nothing in the eater
// profile; its dialog shows the recommendation values of the client's current selection, copies them to
// the clipboard and hands them to Word. The entry points (entry_points.cpp) only guard and forward.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/module_records.h"
#include "common/fuzzy/person_info.h"
#include "framework/types.h"

inline constexpr const char* kNabrelTag = "NABREL.GMO";
inline constexpr LONG kNabrelModifierId = 90001;

// The display dialog over a profile that holds the call's symbol table: its result, or 3 when it could
// not run. The module's screen side installs it.
using RecommendationDialogRunner = LONG (*)(CKDEsser& profile, CKDPersonInfo* person, CByteBuffer* buffer,
                                            const char* selection, HWND parent);
void SetRecommendationDialogRunner(RecommendationDialogRunner runner);

class CNabrelModule {
 public:
  // The record's name and the display settings of the settings file.
  CNabrelModule();
  CNabrelModule(const CNabrelModule&) = delete;
  CNabrelModule& operator=(const CNabrelModule&) = delete;

  GMOInfoRecord* GetInfoBlock() { return &record_; }
  const GMOInfoRecord& Record() const { return record_; }
  // The selection text stays the caller's.
  static LONG DoDialog(CKDPersonInfo* person, CByteBuffer* buffer, CKDEsser* profile, const char* selection,
                       HWND parent);

 private:
  GMOInfoRecord record_{};
};

// The profile's symbol table for the dialog: the profile's variables and, handed over, its value tables.
void GiveSymbolTable(CKDEsser& profile);
