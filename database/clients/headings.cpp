// Headings and separators of protocols: the texts of the heading table, the headings a protocol does not
// hold yet, new codes per provider, the heading nearest to a position, and the use tests before a delete.
// Every call opens its own cursors; a writable one holds the multi-user lock, so that Add's duplicate
// test, the choice of the code and the insert are one step for other workstations.

#include "brunok/headings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "core/array_data.h"
#include "core/key_search.h"
#include "core/module_tag.h"
#include "framework/ansi_literal.h"
#include "records/client_key.h"
#include "records/protocol_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

constexpr LONG kOrderIndexText = 10600002;
constexpr LONG kHighestCode = 9999999;
constexpr std::size_t kLongestText = 80;

bool IsUpperAlnum(const CString& text, int max_length) {
  if (text.IsEmpty() || text.GetLength() > max_length) return false;
  for (int i = 0; i < text.GetLength(); ++i)
    if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'A' && text[i] <= 'Z'))) return false;
  return true;
}

// A consumption protocol (C, F, d: a session's rows) or a standard protocol (S, g: its positions).
struct Protocol {
  bool standard = false;
  CString type, provider, number, session;  // a standard protocol keeps its name in number

  // Accepted when the last part (a session's number, else the text after the last blank) is one to
  // eight digits or capitals.
  static std::optional<Protocol> Of(const CFK* key) {
    if (!key) return std::nullopt;
    const char type = key->GetTypeChar();
    Protocol p;
    if (type == 'C' || type == 'F') {
      if (!IsUpperAlnum(key->GetVersion(), 8)) return std::nullopt;
    } else if (type == 'd' || type == 'S' || type == 'g') {
      if (!key->IsIdentAlnum(8)) return std::nullopt;
    } else {
      return std::nullopt;
    }
    if (type == 'S' || type == 'g') {
      p.standard = true;
      p.type = CString(type);
      p.provider = key->GetProvider();
      p.number = key->GetNameSuffix();
    } else {
      const ClientParts parts = ClientParts::Of(*key);
      p.type = parts.type;
      p.provider = parts.provider;
      p.number = parts.number;
      p.session = parts.session;
    }
    return p;
  }

  // The rows of the protocol whose item is a heading.
  BOOL RangeOnHeadings(CVerzehrRec& rows) const {
    return rows.SetRange5(type.c_str(), provider.c_str(), number.c_str(), session.c_str(), "U", "U");
  }
  BOOL RangeOnHeadings(CStddPosRec& rows) const {
    return rows.SwitchIndex("Plan_AGI_Index", nullptr) &&
           rows.SetRangeOnKeys5(type.c_str(), provider.c_str(), number.c_str(), "U", "U");
  }

  // The row of an item (with Plan_AGI_Index active for a standard protocol).
  BOOL FindItem(CVerzehrRec& rows, const CFK& item) const {
    const FoodKeyColumns c = FoodKeyColumns::Of(item);
    return rows.FindByKeyFields(type.c_str(), provider.c_str(), number.c_str(), session.c_str(), c.type.c_str(),
                                c.provider.c_str(), c.art.c_str(), c.gruppe.c_str(), c.ident.c_str());
  }
  BOOL FindItem(CStddPosRec& rows, const CFK& item) const {
    const FoodKeyColumns c = FoodKeyColumns::Of(item);
    return rows.FindKey8Fwd(type.c_str(), provider.c_str(), number.c_str(), c.type.c_str(), c.provider.c_str(),
                            c.art.c_str(), c.gruppe.c_str(), c.ident.c_str());
  }

  // The protocol's rows in their shown order, the cursor on the item's row; its order number noted for
  // going back to it.
  BOOL PlaceOn(CVerzehrRec& rows, const CFK& item, SHORT& order) const {
    if (!FindItem(rows, item)) return 0;
    order = rows.Position;
    return rows.SwitchIndex(T(kOrderIndexText), nullptr) &&
           rows.SetRange4(type.c_str(), provider.c_str(), number.c_str(), session.c_str(), session.c_str()) &&
           BackTo(rows, order);
  }
  BOOL PlaceOn(CStddPosRec& rows, const CFK& item, SHORT& order) const {
    if (!rows.SwitchIndex("Plan_AGI_Index", nullptr) || !FindItem(rows, item)) return 0;
    order = rows.Position;
    return rows.SwitchIndexById(0, 0) &&
           rows.SetRange3(type.c_str(), provider.c_str(), number.c_str(), number.c_str()) && BackTo(rows, order);
  }
  BOOL BackTo(CVerzehrRec& rows, SHORT order) const {
    return rows.FindKey5(type.c_str(), provider.c_str(), number.c_str(), session.c_str(), &order);
  }
  BOOL BackTo(CStddPosRec& rows, SHORT order) const {
    return rows.FindKey4(type.c_str(), provider.c_str(), number.c_str(), &order);
  }
};

template <typename Rec>
CFK ItemKeyOf(const Rec& row) {
  CFK key;
  key.SetPartsChecked(row.FKType.c_str(), row.FKProvider.c_str(), (row.Art + row.Gruppe + row.Ident).c_str(), nullptr);
  return key;
}

void Append(CPointerArray* list, const CBlsUetrRec& heading, LONG& count) {
  if (list) {
    auto* entry = new (std::nothrow) UeTrEntry{heading.GetKey(), heading.HeadingText};
    if (!entry) return;
    list->Add(entry);
  }
  ++count;
}

LONG AllHeadings(CPointerArray* list) {
  if (!list) return 0;
  CBlsUetrRec headings(0);
  LONG count = 0;
  if (!headings.IsOpen()) return 0;
  for (BOOL more = headings.First(); more; more = headings.Next()) Append(list, headings, count);
  return count;
}

// Visits each heading of the table that the protocol does not hold; every heading when the protocol holds
// none and all_when_none is set. False when the protocol holds no heading.
template <typename Rec, typename Visit>
bool EachMissingHeading(const Protocol& p, CBlsUetrRec& headings, bool all_when_none, Visit visit) {
  Rec rows(0);
  const bool holds_some = rows.IsOpen() && p.RangeOnHeadings(rows) && !rows.IsEmpty();
  if (!holds_some && !all_when_none) return false;
  for (BOOL more = headings.First(); more; more = headings.Next())
    if (!holds_some || !p.FindItem(rows, headings.GetKey()))
      if (!visit()) break;
  return holds_some;
}

LONG AvailableHeadings(const CFK* key, CPointerArray* list) {
  const std::optional<Protocol> p = Protocol::Of(key);
  if (!p) return 0;
  CBlsUetrRec headings(0);
  if (!headings.IsOpen() || headings.IsEmpty()) return 0;
  LONG count = 0;
  const auto visit = [&] {
    Append(list, headings, count);
    return true;
  };
  if (p->standard)
    EachMissingHeading<CStddPosRec>(*p, headings, true, visit);
  else
    EachMissingHeading<CVerzehrRec>(*p, headings, true, visit);
  return count;
}

LONG HasToInsert(const CFK* key) {
  const std::optional<Protocol> p = Protocol::Of(key);
  if (!p) return 0;
  CBlsUetrRec headings(0);
  if (!headings.IsOpen() || headings.IsEmpty()) return 0;
  bool missing = false;
  const auto visit = [&] {
    missing = true;
    return false;
  };
  if (p->standard)
    EachMissingHeading<CStddPosRec>(*p, headings, false, visit);
  else
    EachMissingHeading<CVerzehrRec>(*p, headings, false, visit);
  return missing ? 1 : 0;
}

CString Decimal(LONG n) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  return text;
}

// The text field holds 80 bytes: a longer text would be cut without the user knowing.
bool FitsTheTable(HWND owner, const char* text, const char* title) {
  if (std::strlen(text) <= kLongestText) return true;
  const CString message =
      CString("Der Text der Überschrift ist länger als 80 Zeichen:\n\n"_ansi) + text + "\n\nBitte kürzen Sie ihn."_ansi;
  win::ShowMessageBox(owner, message.c_str(), title, MB_OK);
  return false;
}

bool IsDecimalCode(const CString& code) {
  if (code.GetLength() != 7) return false;
  for (int i = 0; i < code.GetLength(); ++i)
    if (code[i] < '0' || code[i] > '9') return false;
  return true;
}

// The provider's highest code that is a number, walking back from its last heading; -1 when none is.
LONG HighestDecimalCode(CBlsUetrRec& headings, const char* provider) {
  if (!headings.SetRange2("U", provider, provider)) return -1;
  for (BOOL more = headings.Last(); more; more = headings.Prior()) {
    const CString code = headings.Art + headings.Gruppe + headings.Ident;
    if (IsDecimalCode(code)) return std::atol(code.c_str());
  }
  return -1;
}

LONG AddHeading(HWND owner, const char* text) {
  if (!text || !text[0]) return 0;
  if (!FitsTheTable(owner, text, "Überschrift oder Trenner hinzufügen"_ansi)) return 0;
  CBlsUetrRec headings(1);
  if (!headings.IsOpen()) return 0;
  const bool has_rows = !headings.IsEmpty();
  LONG equal = 0;
  if (has_rows)
    for (BOOL more = headings.First(); more; more = headings.Next())
      if (headings.HeadingText == text) ++equal;
  if (equal > 0) {
    const CString question =
        CString(text) + "\n\nSoll die Überschrift ein "_ansi + Decimal(equal + 1) + ".tes Mal hinzugefügt werden?"_ansi;
    if (win::ShowMessageBox(owner, question.c_str(), "Überschrift oder Trenner schon vorhanden"_ansi, MB_YESNOCANCEL) !=
        IDYES)
      return 0;
  }
  const char* provider = KTEditProtCategorys() ? "VP" : "00";
  CFK key;
  key.SetParts('U', provider, "0000000", nullptr);
  // A code that is no number (another program's) is passed over: the next free number follows the
  // highest one that is, so that the insert never meets a taken key.
  LONG n = has_rows ? HighestDecimalCode(headings, provider) : -1;
  if (has_rows) headings.ResetRange();
  for (; n < kHighestCode; ++n) {
    char code[16];
    std::snprintf(code, sizeof code, "%07d", static_cast<int>(n + 1));
    CFK next;
    next.SetParts('U', provider, code, nullptr);
    if (!has_rows || !headings.FindByKey(next)) {
      key = next;
      break;
    }
  }
  if (n >= kHighestCode) {
    const CString message = "Leider sind alle Schüssel verbraucht: "_ansi + key.GetKeyText() + " - " + text;
    win::ShowMessageBox(owner, message.c_str(), "Überschrift oder Trenner hinzufügen"_ansi, MB_OK);
    return 0;
  }
  headings.SetKey(key);
  headings.HeadingText = text;
  return headings.Insert();
}

LONG UpdateHeading(const CFK* key, const char* text) {
  if (!key || !text) return 0;
  if (!FitsTheTable(0, text, "Überschrift oder Trenner ändern"_ansi)) return 0;
  CBlsUetrRec headings(1);
  if (!headings.IsOpen()) return 0;
  const BOOL found = !headings.IsEmpty() && headings.FindByKey(*key);
  headings.SetKey(*key);
  headings.HeadingText = text;
  return found ? headings.Modify() : headings.Insert();
}

// Steps from the current row to the next heading in one direction; 0 when none comes.
template <typename Rec>
int StepsToHeading(Rec& rows, bool forward, CFK& heading) {
  for (int steps = 1; forward ? rows.Next() : rows.Prior(); ++steps) {
    if (rows.FKType == "U") {
      heading = ItemKeyOf(rows);
      return steps;
    }
  }
  return 0;
}

template <typename Rec>
LONG NearestHeading(const Protocol& p, const CFK& item, CFK& out) {
  Rec rows(0);
  SHORT order = 0;
  if (!rows.IsOpen() || !p.PlaceOn(rows, item, order)) return 0;
  CFK before, after;
  const int i = StepsToHeading(rows, false, before);
  const int j = p.BackTo(rows, order) ? StepsToHeading(rows, true, after) : 0;
  if (!i && !j) return 0;
  out = (j && (!i || j < i)) ? after : before;
  return 1;
}

LONG Nearest(const CFK* protocol, const CFK* item, CFK* out) {
  const std::optional<Protocol> p = Protocol::Of(protocol);
  if (!p || !item || !out) return 0;
  return p->standard ? NearestHeading<CStddPosRec>(*p, *item, *out) : NearestHeading<CVerzehrRec>(*p, *item, *out);
}

LONG UsedIn(const CFK* protocol, const CFK* heading) {
  const std::optional<Protocol> p = Protocol::Of(protocol);
  if (!p || !heading) return 0;
  if (p->standard) {
    CStddPosRec rows(0);
    return rows.IsOpen() && rows.SwitchIndex("Plan_AGI_Index", nullptr) && p->FindItem(rows, *heading) ? 1 : 0;
  }
  CVerzehrRec rows(0);
  return rows.IsOpen() && SeekRecordByFK(rows, rows.GetLayoutMode(), *protocol, *heading) ? 1 : 0;
}

// The rows of every protocol that hold the heading, on the item key's index.
BOOL RangeOnHeading(CBDETCursor& rows, const FoodKeyColumns& c) {
  return rows.IsOpen() && rows.SwitchIndex("AGI_Index", nullptr) &&
         rows.SetRange5(c.type.c_str(), c.provider.c_str(), c.art.c_str(), c.gruppe.c_str(), c.ident.c_str(),
                        c.ident.c_str());
}

// The consumption messages put the protocol in single quotes, the standard ones do not.
CString UseMessage(const CFK& heading, const char* text, const char* protocol_kind, const CString& protocol) {
  CString message = "Die Überschrift '"_ansi + heading.GetKeyText() + "'";
  if (text) message += " \"" + CString(text) + "\"";
  return message + " wird in " + protocol_kind + " " + protocol +
         " verwendet und kann deswegen nicht gelöscht werden."_ansi;
}

LONG CanDelete(const CFK* heading, const char* text, CString* message) {
  if (!heading) return 0;
  const FoodKeyColumns c = FoodKeyColumns::Of(*heading);
  {
    CVerzehrRec rows(0);
    if (!RangeOnHeading(rows, c)) return 0;
    if (!rows.IsEmpty() && rows.First()) {
      if (message) *message = UseMessage(*heading, text, "Verzehrsprotokoll", "'" + rows.GetOwnerText() + "'");
      return 0;
    }
  }
  CStddPosRec positions(0);
  if (!RangeOnHeading(positions, c)) return 0;
  if (positions.IsEmpty() || !positions.First()) return 1;
  if (message) *message = UseMessage(*heading, text, "Standardprotokoll", positions.GetOwnerText());
  return 0;
}

LONG DeleteHeading(const CFK* heading) {
  if (!heading) return 0;
  CBlsUetrRec headings(1);
  return headings.IsOpen() && headings.FindByKey(*heading) ? headings.Delete() : 0;
}

const char* HeadingName(const CFK* heading, CString* out) {
  if (!heading || !out) return "";
  CBlsUetrRec headings(0);
  if (!headings.IsOpen() || !headings.FindByKey(*heading)) return "";
  *out = headings.HeadingText;
  return out->c_str();
}

}  // namespace

BRUNOK_API LONG BrunokUeTrGetList(CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return AllHeadings(list); });
}

BRUNOK_API LONG BrunokUeTrGetClientStdd(const CFK* protocol, CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return list ? AvailableHeadings(protocol, list) : LONG{0}; });
}

BRUNOK_API LONG BrunokUeTrHasSome(const CFK* protocol) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return AvailableHeadings(protocol, nullptr); });
}

BRUNOK_API LONG BrunokUeTrHasToInsert(const CFK* protocol) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return HasToInsert(protocol); });
}

BRUNOK_API LONG BrunokUeTrAdd(HWND owner, const char* text) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return AddHeading(owner, text); });
}

BRUNOK_API LONG BrunokUeTrUpdate(const CFK* heading, const char* text) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return UpdateHeading(heading, text); });
}

BRUNOK_API LONG BrunokUeTrGetNearestUeTr(const CFK* protocol, const CFK* position, CFK* out) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return Nearest(protocol, position, out); });
}

BRUNOK_API LONG BrunokUeTrUsedIn(const CFK* protocol, const CFK* heading) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return UsedIn(protocol, heading); });
}

BRUNOK_API LONG BrunokCanBeUeTrDelete(const CFK* heading, const char* text, CString* message) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return CanDelete(heading, text, message); });
}

BRUNOK_API LONG BrunokUeTrDelete(const CFK* heading) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return DeleteHeading(heading); });
}

BRUNOK_API const char* BrunokGetUeTrName(const CFK* heading, CString* out) {
  return win::GuardExport(kBrunokModule, __func__, "", [&] { return HeadingName(heading, out); });
}

BRUNOK_API void BrunokUeTrRemoveList(CPointerArray* list) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!list) return;
    for (int i = 0; i < list->GetSize(); ++i) delete static_cast<UeTrEntry*>(list->GetAt(i));
    FreeArrayData(*list);
  });
}
