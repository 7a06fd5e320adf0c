#pragma once
// What the kitchen-unit, serving, name and take-over code shares: the key searches of the serving and name
// tables, the next free numbers (above what any referring row still holds), the source name and portion of
// a food, and the progress of long deletions.

#include <memory>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"
#include "nutrients/food_keys.h"
#include "recipes/ingredient_rows.h"
#include "recipes/portion_lookup.h"

class CBlsDatRec;
class CBlsExtSRec;
class CBlsKuRec;
class CRezRezRec;
class CRezZutRec;
class CStddPosRec;
class CVerzehrRec;
class CTableRec;

inline constexpr LONG kKitchenUnitTable = 10100006;
inline constexpr LONG kServingTable = 10100009;
inline constexpr LONG kNameTable = 10100010;
inline constexpr LONG kConsumptionTable = 10100001;
inline constexpr LONG kPositionTable = 10100003;
inline constexpr const char* kSingularIndex = "KUSingle_Index";
inline constexpr const char* kFoodIndex = "AGI_Index";

// The serving or name rows of one food in a table keyed by the five key parts and a number.
BOOL RangeOverFood(CTableRec& table, const KeyParts& parts);
BOOL FindNumbered(CTableRec& table, const KeyParts& parts, LONG number);
// Writes the food's parts into a row's five key columns.
template <typename Rec>
void SetKeyColumns(Rec& row, const KeyParts& parts) {
  row.FKType = parts.type;
  row.FKProvider = parts.provider;
  row.Art = parts.art;
  row.Gruppe = parts.gruppe;
  row.Ident = parts.ident;
}
// The key of a row's five key columns: type b when type or provider is missing or blank.
CFK KeyOfRow(const CString& type, const CString& provider, const CString& art, const CString& gruppe,
             const CString& ident);

// The owner key of a referring row: a client session, a standard protocol or a recipe (type b when the
// row's type or provider is missing or blank).
CFK OwnerOf(const CVerzehrRec& row);
CFK OwnerOf(const CStddPosRec& row);
CFK OwnerOf(const CRezZutRec& row);

// Whether the open table's layout stores the member (a record's optional trailing column).
bool Stores(const CTableRec& table, const void* member);

// The highest serving or name number that a consumption row, standard position, ingredient or result row
// of the food holds; 0 when none does.
LONG HighestReferringNumber(const KeyParts& parts, NumberKind kind);
// The number for a new serving or name of the food: one above the highest it has in its own table and
// above every number a referring row holds.
LONG NextFreeNumber(LONG highest_in_table, const KeyParts& parts, NumberKind kind);

// The last id of the kitchen units' primary order, a negative one and an empty table counting as 0; 0 when
// the last unit cannot be read. The cursor is left on the primary index.
BOOL HighestKitchenUnitId(CBlsKuRec& units, LONG* highest);
BOOL SwitchToPrimary(CTableRec& table);

// The name and portion weight that a food has in its source: the food table (B), a recipe (R) or an own
// food (X). The cursors open at the first look-up of their kind.
class FoodSources {
 public:
  FoodSources();
  ~FoodSources();
  FoodSources(const FoodSources&) = delete;
  FoodSources& operator=(const FoodSources&) = delete;

  // 1 when the food was found; other types are never found.
  BOOL Find(const CFK& key, CString* name, double* portion);

 private:
  std::unique_ptr<CBlsDatRec> food_table_;
  std::unique_ptr<CRezRezRec> recipes_;
  std::unique_ptr<CBlsExtSRec> extensions_;
};

// A progress bar over deletions of more than 20 entries: "i von count" before entry i.
class DeletionProgress {
 public:
  DeletionProgress(HWND parent, int count);
  ~DeletionProgress();
  DeletionProgress(const DeletionProgress&) = delete;
  DeletionProgress& operator=(const DeletionProgress&) = delete;
  // true when the user asked to stop.
  bool Step(int i);

 private:
  int count_;
  bool shown_;
};

// Shows a message of these operations in a box with an OK button.
void ShowPortionMessage(const CString& text);
