#pragma once
// The sports module, sport.n32: one diet modifier, the client's sports. Its catalogue comes from the
// sports file; a client's activities travel in the selection's buffer and raise the energy requirement
// and the energy-dependent nutrients of the eater profile. The entry points (entry_points.cpp) only guard
// and forward, so that tests drive the same work without loading the plug-in.

#include <memory>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/module_records.h"
#include "common/fuzzy/person_info.h"
#include "framework/types.h"
#include "modules/sport/sport_buffer.h"
#include "modules/sport/sports_file.h"

inline constexpr LONG kSportModifierId = 81000;
inline constexpr LONG kSportHelpId = 2280;

// The activities dialog: sports, person and period in, period out; its result (1 OK) or 3 when it
// could not run. The module's screen side installs it.
using SportDialogRunner = LONG (*)(const SportList& sports, const CKDPersonInfo* person, SHORT& period, HWND parent);
void SetSportDialogRunner(SportDialogRunner runner);

class CSportModule {
 public:
  CSportModule();
  CSportModule(const CSportModule&) = delete;
  CSportModule& operator=(const CSportModule&) = delete;

  // Reads the sports file of the text table into the catalogue (the folder is not used).
  GMOInfoRecord* GetInfoBlock(const char* folder);
  // The sports file of a path of one's own, for the tests and the fuzz target.
  void ReadCatalogue(const char* path);
  static LONG IsOKWith(const CKDPersonInfo* person);
  // A malloc'ed text or null; the person's info pointer is the caller's SportList for codes 91, 98, 99.
  char* GetDisplay(CKDPersonInfo* person, CByteBuffer* buffer, LONG code);
  LONG DoDialog(CKDPersonInfo* person, CByteBuffer* buffer, HWND parent);
  INT_PTR Esser(CKDPersonInfo* person, CByteBuffer* buffer, CKDEsser* profile);

  const SportList& Catalogue() const { return catalogue_; }
  const GMOInfoRecord& Record() const { return record_; }

 private:
  void Adjust(const CKDPersonInfo& person, const CByteBuffer& buffer, CKDEsser& profile);
  void ReleaseList(SportList& list);

  GMOInfoRecord record_{};
  SportCatalogue sports_;
  SportList catalogue_;
  // The copies code 98 gave out, which code 91 takes back.
  std::vector<std::unique_ptr<CSport>> copies_;
};
