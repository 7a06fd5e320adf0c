#pragma once
// The upkeep of the tables when a foodstuff key changes or goes: CFKMaintenance moves every use of a key
// to a new key (recipe ingredients, consumption, standard positions, BLS change records and the stored
// plans), tells whether and where a key is still used, deletes a key's BLS change records and removes
// own foods without entered values that nothing uses. One worker lives between a begin and an end call
// of the exports, so that a caller treating many keys opens the tables once.

#include <memory>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CBlsAendRec;
class CRezZutRec;
class CStddPosRec;
class CVerzehrRec;

inline constexpr LONG kKeysEqual = 1001;
inline constexpr LONG kIngredientNoMemory = 1011, kIngredientNoIndex = 1012, kIngredientModify = 1013;
inline constexpr LONG kConsumptionNoMemory = 1021, kConsumptionNoIndex = 1022, kConsumptionModify = 1023;
inline constexpr LONG kPositionNoMemory = 1031, kPositionNoIndex = 1032, kPositionModify = 1033;
inline constexpr LONG kChangeNoMemory = 1041, kChangeTwice = 1042, kChangeDelete = 1043, kChangeModify = 1044;
inline constexpr LONG kCleanUpRange = 1051, kCleanUpDelete = 1053;

// The progress and running counters a key change hands to the change in the stored plans.
struct KeyChangeProgress {
  HWND window = 0;
  LONG caller_progress = 0;
  LONG* total = nullptr;
  LONG* done = nullptr;
};

class CFKMaintenance {
 public:
  explicit CFKMaintenance(LONG count);
  ~CFKMaintenance();
  CFKMaintenance(const CFKMaintenance&) = delete;
  CFKMaintenance& operator=(const CFKMaintenance&) = delete;

  // 0, or the code of the first cursor that could not be opened.
  LONG OpenCursors();
  void CloseCursors();
  bool CursorsOpen() const { return ingredients_ != nullptr; }

  LONG ChangeKey(const CFK& old_key, const CFK& new_key, const KeyChangeProgress& progress);
  // -1 used, 0 unused; the use text and the user's key when found.
  LONG TestKeyInUse(const CFK& key, LONG index, CString& use, CFK* user);
  static LONG DeleteKey(const CFK& key);
  LONG CleanUpOwnFoods();

 private:
  std::unique_ptr<CRezZutRec> ingredients_;
  std::unique_ptr<CVerzehrRec> consumption_;
  std::unique_ptr<CStddPosRec> positions_;
  std::unique_ptr<CBlsAendRec> changes_;
  LONG progress_flag_ = 0;
  LONG plan_test_share_ = -1;
  LONG count_ = 0;
  LONG plan_test_owner_ = 0;
};

// The key of the three texts of the change and the in-use test; of the key delete (its own rules).
CFK KeyFromTexts(const char* type, const char* provider, const char* ident);
CFK DeleteKeyFromTexts(const char* type, const char* provider, const char* ident);
