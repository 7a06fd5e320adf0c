// Alternative names of a food: the naming list with the source name, adding, changing and deleting names,
// and the test whether a consumption row, standard position or ingredient still uses a name or a serving.

#include <cstring>

#include "brunok/portions.h"
#include "common/arrays/growable_arrays.h"
#include "core/module_tag.h"
#include "recipes/portion_tables.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "win/export_guard.h"

namespace {

// Compares bytes, so capitals come before small letters: "Zucker" sorts ahead of "apfel".
int CompareNames(void* a, void* b) {
  return std::strcmp(static_cast<NamingListEntry*>(a)->m_name, static_cast<NamingListEntry*>(b)->m_name);
}

// The alternative names are sorted together with whatever the list already held; the source name
// is added after the sort and so stays last.
void AppendNames(const CFK& key, CPointerArray& list) {
  {
    CBlsAnmlRec names;
    if (names.IsOpen() && RangeOverFood(names, PartsOf(key)))
      for (BOOL row = names.First(); row; row = names.Next()) {
        auto* entry = new NamingListEntry;
        entry->m_name = names.AlternateName;
        entry->m_key = key;
        entry->m_number = names.NameNumber;
        list.Add(entry);
      }
  }
  list.ShellSort(CompareNames);

  const char type = key.GetTypeChar();
  // Types B, R and X get a source entry; for other types the mark stays empty and the function
  // ends before the look-up. A type B food named "Apfel" is listed as "Apfel (org. BLS)".
  const char* mark = type == 'B' ? " (org. BLS)" : type == 'R' ? " (org. Rez.)" : type == 'X' ? " (org. BLS-Ext.)" : "";
  CString name;
  FoodSources sources;
  if (!*mark || !sources.Find(key, &name, nullptr)) return;
  auto* entry = new NamingListEntry;
  entry->m_name = name + mark;
  entry->m_key = key;
  list.Add(entry);
}

// One pass over the food's names both rejects a duplicate and finds the highest number, which
// stays 0 for a food without names. The caller's number is written only after the insert has
// succeeded.
BOOL AddName(const CFK& key, LONG* number, const CString& name) {
  const KeyParts parts = PartsOf(key);
  CBlsAnmlRec names(1);
  if (!names.IsOpen() || !RangeOverFood(names, parts)) return 0;
  LONG highest = 0;
  for (BOOL row = names.First(); row; row = names.Next()) {
    if (names.AlternateName.Compare(name) == 0) return 0;
    if (names.NameNumber > highest) highest = names.NameNumber;
  }
  // Set explicitly because a food without names gave the loop no row that could supply the key
  // columns.
  SetKeyColumns(names, parts);
  names.NameNumber = NextFreeNumber(highest, parts, NumberKind::name);
  names.AlternateName = name;
  if (!names.Insert()) return 0;
  *number = names.NameNumber;
  return 1;
}

// Only an existing name of that number is changed.
BOOL ChangeName(const CFK& key, LONG number, const CString& name) {
  const KeyParts parts = PartsOf(key);
  CBlsAnmlRec names(1);
  if (!names.IsOpen() || !RangeOverFood(names, parts)) return 0;
  BOOL row = names.First();
  while (row && names.NameNumber != number) row = names.Next();
  // The row is tested first, since after a failed search the fields do not belong to the wanted
  // name. An unchanged name also gives 0, so 0 does not always mean that the number is missing.
  if (!row || names.AlternateName.Compare(name) == 0) return 0;
  names.AlternateName = name;
  return names.Modify();
}

// Does not ask whether rows still use the number; TestNumberInUse is the separate test for that.
// The chain lets Delete run only on a row that FindNumbered has found.
BOOL DeleteName(const CFK& key, LONG number) {
  CBlsAnmlRec names(1);
  return names.IsOpen() && FindNumbered(names, PartsOf(key), number) && names.Delete();
}

// ---- Use test ----

enum class OwnerKind { none, consumption, protocol, recipe };

// Decides which of the three scanned tables can hold the owner's own rows. A null owner gives
// none.
OwnerKind KindOfOwner(const CFK* owner) {
  switch (owner ? owner->GetTypeChar() : 0) {
    case 'C':
    case 'F':
      return OwnerKind::consumption;
    case 'S':
      return OwnerKind::protocol;
    case 'R':
      return OwnerKind::recipe;
    default:
      return OwnerKind::none;
  }
}

// The owner in the form the rows' owner keys are built in.
CFK Normalised(const CFK& owner, OwnerKind kind) {
  const CString type(owner.GetTypeChar()), provider = owner.GetProvider();
  const char* last = owner.GetLastPart();
  CFK normal;
  switch (kind) {
    case OwnerKind::consumption:
      return normal.SetPartsChecked(type, provider, owner.GetVersionedIdent(), last);
    case OwnerKind::protocol:
      return normal.SetPartsChecked(type, provider, last, "    ");
    case OwnerKind::recipe:
      return normal.SetPartsChecked(type, provider, PartsOf(owner).Code(), "    ");
    case OwnerKind::none:
      break;
  }
  // An owner of kind none is never compared: Scan is called with the three other kinds only, so it
  // takes the branch for a foreign table each time.
  return owner;
}

// Holds references to the key parts and the normalised owner, so both must outlive it. user is set
// only when the hit lies in a table of another kind than the owner's.
struct UseTest {
  const KeyParts& parts;
  NumberKind number_kind;
  LONG number;
  OwnerKind kind;
  const CFK& owner;
  CFK user;
  bool user_known = false;

  // true when a row of the table uses the name.
  template <typename Rec>
  bool Scan(Rec& rows, OwnerKind own_kind) {
    // Must stay a reference to the cursor's field: it then shows the number of the current row
    // after each First and Next, where a copy would keep one value for the whole loop.
    const LONG& row_number = number_kind == NumberKind::serving ? rows.SvlNumber : rows.NameNumber;
    // The index is switched before the range is set on the food's parts. A table that fails one of
    // these steps counts as not using the number.
    if (!rows.IsOpen() || !Stores(rows, &row_number) || !rows.SwitchIndex(kFoodIndex, nullptr) ||
        !RangeOverParts(rows, rows.GetLayoutMode(), parts))
      return false;
    for (BOOL row = rows.First(); row; row = rows.Next()) {
      if (row_number != number) continue;
      const CFK row_owner = OwnerOf(rows);
      // In a table of another kind one matching row is enough, and its owner is kept for the
      // caller.
      if (kind != own_kind) {
        user = row_owner;
        user_known = true;
        return true;
      }
      // In the owner's own table its own rows do not count as use; a row of a different owner
      // does, but that owner is not passed on.
      if (row_owner != owner) return true;
    }
    return false;
  }
};

// Scans consumption rows, then standard positions, then ingredients, and stops at the first hit;
// each block closes its cursor before the next opens. The owner is input and output: it is
// compared through a normalised copy and may be overwritten at the end.
BOOL TestNumberInUse(const CFK& key, NumberKind number_kind, LONG number, CFK* owner) {
  const KeyParts parts = PartsOf(key);
  const OwnerKind kind = KindOfOwner(owner);
  const CFK normal = owner ? Normalised(*owner, kind) : CFK();
  UseTest test{parts, number_kind, number, kind, normal, CFK(), false};
  bool in_use = false;
  {
    CVerzehrRec rows;
    in_use = test.Scan(rows, OwnerKind::consumption);
  }
  if (!in_use) {
    CStddPosRec rows;
    in_use = test.Scan(rows, OwnerKind::protocol);
  }
  if (!in_use) {
    CRezZutRec rows;
    in_use = test.Scan(rows, OwnerKind::recipe);
  }
  // Without an owner of its own the caller learns where the number is used, so that it can name the place.
  if (owner && (kind == OwnerKind::none || !normal.IsIdentEmpty())) {
    if (test.user_known) {
      *owner = test.user;
    } else {
      // Reached when nothing was found and also when the hit was in the owner's own table, so the
      // result, not this key, tells whether the number is in use.
      owner->SetFromText(nullptr, 'b');
    }
  }
  return in_use ? 1 : 0;
}

// Takes the name as a parameter because __func__ has to be evaluated in the export itself; here it
// would give "Guarded".
template <typename Work>
LONG Guarded(const char* name, Work work) {
  return win::GuardExport(kBrunokModule, name, LONG{0}, work);
}

}  // namespace

// Fills the caller's list or a new one and returns it; with a null key the list comes back as it
// was, or new and empty.
BRUNOK_API CPointerArray* KLFSGetNamingList(const CFK* key, CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, list, [&] {
    CPointerArray* result = list ? list : new CPointerArray;
    if (key) AppendNames(*key, *result);
    return result;
  });
}

// Deletes the entries through their real type and then the list itself, so the list must come from
// new and hold nothing but NamingListEntry objects.
BRUNOK_API LONG KLFSRemoveNamingList(CPointerArray* list) {
  return Guarded(__func__, [&] {
    if (!list) return LONG{0};
    for (int i = 0; i < list->GetCount(); ++i) delete static_cast<NamingListEntry*>(list->GetAt(i));
    delete list;
    return LONG{0};
  });
}

BRUNOK_API LONG KLAddBezToBezList(const CFK* key, LONG* number, CString name) {
  return Guarded(__func__, [&] { return key && number ? AddName(*key, number, name) : 0; });
}

BRUNOK_API LONG KLChangeBezInBezList(const CFK* key, LONG number, CString name) {
  return Guarded(__func__, [&] { return key ? ChangeName(*key, number, name) : 0; });
}

// The owner may be null; the answer is then just 1 or 0. A null key also reads as not in use.
BRUNOK_API LONG KLFSTestIsBezLInUse(const CFK* key, LONG number, CFK* owner) {
  return Guarded(__func__, [&] { return key ? TestNumberInUse(*key, NumberKind::name, number, owner) : 0; });
}

BRUNOK_API LONG KLFSTestIsSRVLInUse(const CFK* key, LONG serving, CFK* owner) {
  return Guarded(__func__, [&] { return key ? TestNumberInUse(*key, NumberKind::serving, serving, owner) : 0; });
}

BRUNOK_API LONG KLFSDeleteBezL(const CFK* key, LONG number) {
  return Guarded(__func__, [&] { return key ? DeleteName(*key, number) : 0; });
}
