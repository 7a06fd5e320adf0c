// Indicator categories selected for a client and their measured values per session. Selections are keyed
// by client, category and unit; values add the session. Every call opens its own cursors.

#include <memory>
#include <vector>

#include "brunok/measured_values.h"
#include "clients/indicator_lists.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "framework/ansi_literal.h"
#include "records/client_key.h"
#include "records/indicator_recs.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

// The category whose one stored number carries two readings, the first times 1000 plus the second.
// With mode set, ListSelected shows them as two entries.
constexpr const char* kPairedCategory = "Y006";

// The category must have exactly four characters, as "Y006" has. Unit 0 is a valid unit, a
// negative one is not.
bool ValidSelection(const char* category, LONG unit) {
  return category && CString(category).GetLength() == 4 && unit >= 0;
}

BOOL FindSelection(CZIndiSelRec& selections, const ClientParts& c, const char* category, LONG unit) {
  return selections.FindKey5Fwd(c.type.c_str(), c.provider.c_str(), c.number.c_str(), category, &unit);
}

// The session is given twice because it is both the lower and the upper bound of the last key
// part. The range thus holds one session's values, of whatever category and unit.
BOOL RangeOnSession(CZIndiDatRec& values, const ClientParts& c) {
  return values.SetRange4(c.type.c_str(), c.provider.c_str(), c.number.c_str(), c.session.c_str(), c.session.c_str());
}

// A record with the texts of the pair, or null when its category or unit is missing.
std::unique_ptr<AOZUIV> WithTexts(CZIndiKatRec& categories, CZIndUnitRec& units, const CString& category, LONG unit) {
  // The unique_ptr deletes a half-filled record on the early return; a caller that keeps the
  // record must release it into a list.
  auto record = std::make_unique<AOZUIV>();
  BOOL category_found = 0, unit_found = 0;
  LookupIndicatorTexts(categories, units, category.c_str(), unit, &category_found, &unit_found, &record->Abbreviation,
                       &record->Name, &record->UnitName, &record->UnitText);
  if (!category_found || !unit_found) return nullptr;
  record->Category = category;
  record->Unit = unit;
  return record;
}

// Counts the client's selection rows without regard to the session. With mode set, a selected
// "Y006" counts once more for its second reading, so three rows with it among them give 4. Rows
// whose category or unit has no text are counted here, though ListSelected leaves them out.
LONG CountSelected(const CFK& key, LONG mode) {
  CZIndiSelRec selections;
  const ClientParts c = ClientParts::Of(key);
  if (!selections.IsOpen() || !c.RangeOn(selections)) return -1;
  LONG count = selections.GetRecordCount();
  // The key stops before the unit, so "Y006" is found whichever unit it was selected with.
  if (mode && selections.FindKey4(c.type.c_str(), c.provider.c_str(), c.number.c_str(), kPairedCategory)) ++count;
  return count;
}

LONG ListSelected(const CFK& key, CAOZIUV& list, LONG mode) {
  list.RemoveAll();
  CZIndiSelRec selections;
  CZIndUnitRec units;
  CZIndiKatRec categories;
  CZIndiDatRec values;
  const ClientParts c = ClientParts::Of(key);
  if (!selections.IsOpen() || !units.IsOpen() || !categories.IsOpen()) return -1;
  // A client without selections gets -1 and an empty list. A result of 0 means that there were
  // selections but none had both texts.
  if (!c.RangeOn(selections) || selections.IsEmpty()) return -1;
  for (BOOL more = selections.First(); more; more = selections.Next()) {
    std::unique_ptr<AOZUIV> record = WithTexts(categories, units, selections.Category, selections.Unit);
    if (!record) continue;
    LONG unit = selections.Unit;
    // A selection without a value in this session is still listed, with its texts but no value
    // copied. That holds for "Y006" too, which then stays a single entry without a prefix even
    // when mode is set.
    if (!values.IsOpen() || !values.FindKey6(c.type.c_str(), c.provider.c_str(), c.number.c_str(), c.session.c_str(),
                                             selections.Category.c_str(), &unit)) {
      list.Add(record.release());
      continue;
    }
    record->Blank = values.m_blank_value;
    if (!mode || selections.Category != kPairedCategory) {
      record->Value = values.Value;
      list.Add(record.release());
      continue;
    }
    // Splits the stored number: 120080 gives 120 here and 120080 - 1000 * 120 = 80 for the second
    // entry. The cast drops a fraction before the division, so 120080.6 gives 120 and 80 as well.
    const LONG first = static_cast<LONG>(values.Value) / 1000;
    // The copy has to be taken before the prefix is added, or the second name would begin with
    // "d.s.". It also carries over the Blank flag, the category and the unit.
    auto second = std::make_unique<AOZUIV>(*record);
    record->Abbreviation = "s." + record->Abbreviation;
    record->Name = "s." + record->Name;
    record->Value = first;
    second->Abbreviation = "d." + second->Abbreviation;
    second->Name = "d." + second->Name;
    second->Value = static_cast<LONG>(values.Value - 1000.0 * first);
    list.Add(record.release());
    list.Add(second.release());
  }
  return list.GetSize();
}

LONG ListNotSelected(const CFK& key, CPointerArray& list) {
  FreeAOZUIList(list);
  CZIndiSelRec selections;
  CZIndUnitRec units;
  CZIndiKatRec categories;
  if (!selections.IsOpen() || !units.IsOpen() || !categories.IsOpen()) return -1;
  // A working list of every pair in the vocabulary. It owns its records, so what the caller is to
  // keep is copied out of it before it is freed below.
  CPointerArray pairs;
  ListIndicatorUnits(pairs);
  const ClientParts c = ClientParts::Of(key);
  for (int i = 0; i < pairs.GetSize(); ++i) {
    auto* pair = static_cast<AOZUI*>(pairs.GetAt(i));
    if (FindSelection(selections, c, pair->Category.c_str(), pair->Unit)) continue;
    list.Add(new AOZUI(*pair));
  }
  FreeAOZUIList(pairs);
  return list.GetSize();
}

LONG Select(const CFK& key, const char* category, LONG unit) {
  if (!ValidSelection(category, unit)) return -1;
  CZIndiSelRec selections(1);
  if (!selections.IsOpen()) return -1;
  // The search comes before SetKey because it also places the cursor on the existing row, which
  // Modify then rewrites. Selecting a pair twice therefore leaves one row. The function returns -1
  // whether or not a row was written.
  const BOOL found = FindSelection(selections, ClientParts::Of(key), category, unit);
  selections.SetKey(key, category, unit);
  if (found)
    selections.Modify();
  else
    selections.Insert();
  return -1;
}

// Answers 0 only when some session of the client holds a value for the pair that is not marked
// blank. An invalid pair, one that is not selected or a table that cannot be opened gives 1.
LONG CanDeselect(const CFK& key, const char* category, LONG unit) {
  if (!ValidSelection(category, unit)) return 1;
  const ClientParts c = ClientParts::Of(key);
  {
    CZIndiSelRec selections;
    if (!selections.IsOpen() || !FindSelection(selections, c, category, unit)) return 1;
  }
  CZIndiDatRec values;
  // The range covers the whole client, not just the session in the key, since Deselect removes the
  // values of all sessions.
  if (!values.IsOpen() || !c.RangeOn(values)) return 1;
  for (BOOL more = values.First(); more; more = values.Next())
    if (values.Category == category && values.Unit == unit && !values.m_blank_value) return 0;
  return 1;
}

// The values of every session and the selection go as one unit of work: a value that cannot be deleted
// keeps them all, the selection included.
LONG Deselect(const CFK& key, const char* category, LONG unit) {
  if (!ValidSelection(category, unit)) return -1;
  const ClientParts c = ClientParts::Of(key);
  // Opened ahead of the cursors so that their deletes fall within it. A return before Commit
  // leaves the work uncommitted, which is how a failed delete keeps the earlier ones from taking
  // effect.
  CWriteUnit write({kZIndiSelTable, kZIndiDatTable});
  if (!write.IsOpen()) return -1;
  {
    CZIndiSelRec selections(1);
    if (!selections.IsOpen() || !FindSelection(selections, c, category, unit)) return -1;
    CZIndiDatRec values(1);
    // The sessions are collected first and the rows deleted afterwards, because each search and
    // delete moves the cursor that the walk depends on. The key holds at most one such row per
    // session.
    std::vector<CString> sessions;
    if (values.IsOpen() && c.RangeOn(values))
      for (BOOL more = values.Last(); more; more = values.Prior())
        if (values.Category == category && values.Unit == unit) sessions.push_back(values.SessionPart);
    for (const CString& session : sessions) {
      LONG u = unit;
      if (!values.FindKey6(c.type.c_str(), c.provider.c_str(), c.number.c_str(), session.c_str(), category, &u) ||
          !values.Delete()) {
        win::ShowMessageBox(0, "Fehler beim Messwerte löschen"_ansi, kBrunokModule, MB_OK);
        return -1;
      }
    }
    // The selection goes last, after its values. If it is no longer found here, there is nothing
    // left to delete and the work is still committed.
    if (FindSelection(selections, c, category, unit) && !selections.Delete()) return -1;
  }
  // Both cursors have gone out of scope by now, so they are closed before the commit.
  write.Commit();
  return -1;
}

LONG WriteValue(const CFK& key, const char* category, LONG unit, double value, LONG blank) {
  if (!category) return -1;
  const ClientParts c = ClientParts::Of(key);
  {
    // A value may only be written for a selected pair. This also stands in for ValidSelection, as
    // an unknown category or unit finds no selection.
    CZIndiSelRec selections;
    if (!selections.IsOpen() || !FindSelection(selections, c, category, unit)) return -1;
  }
  CZIndiDatRec values(1);
  if (!values.IsOpen()) return -1;
  LONG u = unit;
  // The full key includes the session, so writing again in the same session replaces the value,
  // while another session gets a row of its own.
  const BOOL found =
      values.FindKey6Fwd(c.type.c_str(), c.provider.c_str(), c.number.c_str(), c.session.c_str(), category, &u);
  BOOL written = 0;
  if (found) {
    values.Value = value;
    // Any nonzero blank is stored as 1. The number is stored along with it, so readers have to
    // look at the flag before using the value.
    values.m_blank_value = blank ? 1 : 0;
    written = values.Modify();
  } else {
    values.SetKey(key, category, unit, value, blank ? 1 : 0);
    written = values.Insert();
  }
  return written ? 1 : -1;
}

// Lists what was measured in one session, where ListSelected starts from the selections. Values
// whose category or unit has no text are left out. The result is -1 even after filling the list,
// so the list's size is what tells how much was found.
LONG SessionValues(const CFK& key, CAOZIUV& list) {
  list.RemoveAll();
  CZIndiDatRec values;
  if (!values.IsOpen() || !RangeOnSession(values, ClientParts::Of(key)) || values.IsEmpty()) return -1;
  CZIndUnitRec units;
  CZIndiKatRec categories;
  if (!units.IsOpen() || !categories.IsOpen()) return -1;
  for (BOOL more = values.First(); more; more = values.Next()) {
    std::unique_ptr<AOZUIV> record = WithTexts(categories, units, values.Category, values.Unit);
    if (!record) continue;
    // The number is passed on as stored: a "Y006" value of 120080 stays one entry and is not
    // split.
    record->Value = values.Value;
    record->Blank = values.m_blank_value;
    list.Add(record.release());
  }
  return -1;
}

}  // namespace

BRUNOK_API LONG BrunokGetNumIndiKatAndUnitsForClientSelect(const CFK* session, LONG mode) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1},
                          [&] { return session ? CountSelected(*session, mode) : LONG{-1}; });
}

BRUNOK_API LONG BrunokGetIndiKatAndUnitsForClientSelect(const CFK* session, CAOZIUV* list, LONG mode) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1},
                          [&] { return session && list ? ListSelected(*session, *list, mode) : LONG{-1}; });
}

BRUNOK_API LONG BrunokGetIndiKatAndUnitsForClientNotSel(const CFK* session, CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1},
                          [&] { return session && list ? ListNotSelected(*session, *list) : LONG{-1}; });
}

BRUNOK_API LONG BrunokSetIndiKatToClient(const CFK* session, const char* category, LONG unit) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1},
                          [&] { return session ? Select(*session, category, unit) : LONG{-1}; });
}

// A null session gives 1, the same answer as CanDeselect gives for a pair that is not selected;
// the neighbouring exports give -1.
BRUNOK_API LONG BrunokCanDelIndiKatFromClient(const CFK* session, const char* category, LONG unit) {
  return win::GuardExport(kBrunokModule, __func__, LONG{1},
                          [&] { return session ? CanDeselect(*session, category, unit) : LONG{1}; });
}

BRUNOK_API LONG BrunokDelIndiKatFromClient(const CFK* session, const char* category, LONG unit) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1},
                          [&] { return session ? Deselect(*session, category, unit) : LONG{-1}; });
}

BRUNOK_API LONG BrunokWriteIndikatorValue(const CFK* session, const char* category, LONG unit, double value,
                                          LONG blank) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1},
                          [&] { return session ? WriteValue(*session, category, unit, value, blank) : LONG{-1}; });
}

// Takes references and so cannot test for null; the pointer export below makes that test and then
// calls this one.
BRUNOK_API LONG GetIndikatorValues(const CFK& session, CAOZIUV& list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1}, [&] { return SessionValues(session, list); });
}

BRUNOK_API LONG BrunokGetIndikatorValues(const CFK* session, CAOZIUV* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1},
                          [&] { return session && list ? GetIndikatorValues(*session, *list) : LONG{-1}; });
}

// For the list from BrunokGetIndiKatAndUnitsForClientNotSel, which holds AOZUI records. The lists
// of selected pairs and of session values hold AOZUIV and need the function below, since the cast
// decides which destructor runs.
BRUNOK_API void BrunokRemoveAllAOZUI(CPointerArray* list) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (list) FreeAOZUIList(*list);
  });
}

BRUNOK_API void BrunokRemoveAllAOZUIV(CAOZIUV* list) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (list) FreeAOZUIVList(*list);
  });
}
