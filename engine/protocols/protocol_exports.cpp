// Standard protocols and consumption of a stored client: the protocols of the database and their
// positions, the client's protocol, its consumption read and written, sessions copied into it.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/planner.h"
#include "brunok/protocols.h"
#include "brunok/sessions.h"
#include "frame/library.h"
#include "protocols/positions.h"
#include "store/client_store.h"
#include "win/interaction.h"

namespace {

// Clears the whole field before copying, so the text stays terminated and no old bytes remain
// behind it. At most size - 1 characters are taken: with a size of 4, "abcdef" is stored as "abc".
// A null text leaves the field empty.
void CopyBounded(char* field, std::size_t size, const char* text) {
  std::memset(field, 0, size);
  if (!text) return;
  std::strncpy(field, text, size - 1);
}

// The keys of the types that carry a code: a branded product of the catering line, or a food named so.
bool LeftOutByFilter(const ConsumptionPosition& row) {
  const CFK& key = row.Key;
  const char type = key.GetTypeChar();
  // strchr also finds the terminating zero of its search string, so the extra test of type keeps a
  // key without a type character from counting as special. The four characters compared start at
  // index 8 of the key text.
  const bool special =
      key.GetProvider() == "38" && std::strchr("bBRX?U", type) && type && std::strncmp(key.m_text + 8, "2090", 4) == 0;
  // A special key is decided here alone: type X is left out and the other listed types stay. A
  // special key of type U therefore never reaches the name test below.
  if (special) return type == 'X';
  return type == 'U' && row.Name.Find("Nuvessa") >= 0;
}

// Lets a protocol from BrunokGetVerzehrPtr be freed by the library's own function on every way out
// of a scope, early returns included.
struct ProtocolDeleter {
  void operator()(ConsumptionProtocol* protocol) const { BrunokDeleteVerzehr(protocol); }
};
using ProtocolPtr = std::unique_ptr<ConsumptionProtocol, ProtocolDeleter>;

// A key counts as chosen when one character of its text is neither zero nor blank. That character
// is at index 10 for types C and F and at index 14 for all other types.
bool IsChosen(const CFK& key) {
  const char type = key.GetTypeChar();
  char last = key.m_text[14];
  if (type == 'C' || type == 'F') last = key.m_text[10];
  if (type >= 'D' && type <= 'H' && type != 'F') last = key.m_text[14];
  return last != '\0' && last != ' ';
}

// The consumption rows as entries with their values, sorted by key text, for the insertion of a protocol.
struct CurrentItems {
  // The entries point into values, and list holds plain pointers to the entries. Moving the
  // unique_ptrs during the sort leaves the objects where they are, so these pointers stay valid as
  // long as the whole structure lives.
  std::vector<std::unique_ptr<LMEntry>> entries;
  std::vector<std::unique_ptr<VerzehrDatenSatz>> values;
  CPointerArray list;
};

// Opens no database bracket itself: SetStddProtocol holds one around the call.
void CollectCurrentItems(const CFK& session, CurrentItems& items) {
  ProtocolPtr protocol(BrunokGetVerzehrPtr());
  BrunokGetVerzehr(&session, protocol.get());
  for (int i = 0; i < protocol->Positions.GetCount(); ++i) {
    const auto* row = static_cast<const ConsumptionPosition*>(protocol->Positions.GetAt(i));
    // A missing row is reported and skipped, but its place still counts: if the second of three
    // rows is null, the remaining ones get Order 1 and 3.
    if (!row) {
      OrvenalBox("warum geht das nicht?", MB_OK);
      continue;
    }
    auto values = std::make_unique<VerzehrDatenSatz>();
    values->Key = row->Key;
    values->Count = row->Count;
    values->Amount = row->Amount;
    values->ServingWeight = row->Portion;
    values->Minimum = row->Minimum;
    values->Maximum = row->Maximum;
    values->CountChanged = values->AmountChanged = values->ServingWeightChanged = 1;
    auto entry = std::make_unique<LMEntry>();
    entry->Key = row->Key;
    entry->Order = i + 1;
    entry->Values = values.get();
    items.values.push_back(std::move(values));
    items.entries.push_back(std::move(entry));
  }
  // Order was set before this sort and so still tells the place in the protocol. Rows with equal
  // key texts keep their protocol order because the sort is stable.
  std::stable_sort(items.entries.begin(), items.entries.end(),
                   [](const auto& a, const auto& b) { return CompareKeyTexts(a->Key, b->Key) < 0; });
  // Filled only after the sort, because the list takes over the pointers in the order it finds
  // them.
  for (auto& entry : items.entries) items.list.Add(entry.get());
}

GmoPosition PositionOf(const ConsumptionPosition& row) {
  GmoPosition position;
  position.m_portionSize = row.Portion;
  position.m_numberOfPortions = row.Count;
  position.m_amount = row.Amount;
  position.m_key = row.Key;
  CopyBounded(position.m_name, sizeof position.m_name, row.Name);
  CopyBounded(position.m_text1, sizeof position.m_text1, row.MasterName);
  CopyBounded(position.m_text2, sizeof position.m_text2, row.AlternateName);
  return position;
}

// Writes each non-null position as a row of its own under the client's key, all within one
// database bracket. The result is 0 on every path, so a caller cannot read success or an unknown
// client from it.
LONG WritePositions(LONG id, const CPointerArray* positions) {
  StoredClient* client = FindClient(id);
  if (!client || !positions) return 0;
  const DatabaseBracket bracket;
  for (int i = 0; i < positions->GetCount(); ++i) {
    const auto* position = static_cast<const GmoPosition*>(positions->GetAt(i));
    if (!position) continue;
    VerzehrDatenSatz row;
    row.Key = position->m_key;
    // Portion and amount may each be derived from the other here; the row gets the completed
    // values, not the raw fields of the position.
    const WrittenValues values = ValuesToWrite(*position);
    row.ServingWeight = values.portion;
    row.ServingWeightChanged = 1;
    row.Amount = values.amount;
    row.AmountChanged = 1;
    KLWriteVerzehrDatenSatz(&client->host.m_key, &row);
  }
  return 0;
}

// Sets the key in the stored client, then in the database record, and then inserts the foods of
// the protocol. An unknown client or a null key text changes nothing.
LONG SetStddProtocol(LONG id, const char* key_text) {
  StoredClient* client = FindClient(id);
  if (!client || !key_text) return 0;
  const DatabaseBracket bracket;
  CGmoClient& host = client->host;
  host.m_stddKey.SetFromKeyText(key_text);
  ClientDataRecord record;
  BrunokClientGetData(&host.m_key, &record);
  // Must be read before the next statement overwrites the record's old protocol, since it decides
  // which kind of insertion follows.
  const bool had_none = record.StandardProtocol.IsIdentEmpty() != 0;
  record.StandardProtocol = host.m_stddKey;
  record.StandardProtocolChanged = 1;
  BrunokClientPutData(&host.m_key, &record, 3);
  if (had_none) {
    KLInsertAllLMFromStddPlanC(0, &host.m_key, &host.m_stddKey);
  } else {
    // The client already had a protocol, so its present rows are handed to the insertion. The
    // items must stay alive until that call returns, because it receives pointers into them.
    CurrentItems items;
    CollectCurrentItems(host.m_key, items);
    KLInsertSomeLMFromStddPlanC(0, &host.m_key, &host.m_stddKey, 0, &items.list, nullptr, nullptr, nullptr);
  }
  return 0;
}

CFK SampleSession(const char* ident) {
  CFK key;
  key.SetParts('C', "XW", ident, "0001");
  return key;
}

}  // namespace

// Completes portion size and amount from each other. A tiny but nonzero portion is replaced first:
// portion 0.0005, amount 200 and 2 portions give a portion of 100. A portion of exactly 0 is left
// alone.
WrittenValues ValuesToWrite(const GmoPosition& position) {
  WrittenValues values{position.m_portionSize, position.m_amount};
  // Without portions there is nothing to divide by: the portion size stays.
  if (values.portion != 0 && values.portion < 0.001 && position.m_numberOfPortions != 0)
    values.portion = values.amount / position.m_numberOfPortions;
  // Runs after the portion was settled, so it uses the final size: portion 150, 2 portions and
  // amount 0 give an amount of 300.
  if (values.amount < 0.000001) values.amount = values.portion * position.m_numberOfPortions;
  return values;
}

// Takes ownership of the list and its records; null is accepted. The records go through std::free,
// so they must come from the C allocator, while the list itself must come from new.
void FreeRecordList(CPointerArray* list) {
  if (!list) return;
  // Both kinds of record are plain values: freeing needs no destructor.
  for (int i = 0; i < list->GetCount(); ++i) std::free((*list)[i]);
  delete list;
}

ORVENAL_API CPointerArray* KXGetStddList() {
  return RunExport(__func__, static_cast<CPointerArray*>(nullptr), [] {
    auto* result = new CPointerArray;
    const DatabaseBracket bracket;
    LONG layout = -1;
    CPointerArray* list = BrunokStddGetList(nullptr, &layout);
    for (int i = 0; list && i < list->GetCount(); ++i)
      result->Add(NewListRecord(static_cast<const StddRecordEntry*>((*list)[i])->StoredKey));
    // The result holds records made from the stored keys, so the library's list is no longer
    // needed and is given back within the bracket.
    BrunokStddRemoveList(list);
    return result;
  });
}

ORVENAL_API CPointerArray* KXGetStddProtocol(const char* key_text) {
  return RunExport(__func__, static_cast<CPointerArray*>(nullptr), [&]() -> CPointerArray* {
    if (!key_text) return nullptr;
    CFK key(nullptr, 'b');
    key.SetFromKeyText(key_text);
    auto* result = new CPointerArray;
    const DatabaseBracket bracket;
    CPointerArray* positions = KLCreateStddPosList(&key);
    for (int i = 0; positions && i < positions->GetCount(); ++i) {
      const auto* entry = static_cast<const StddPosEntry*>((*positions)[i]);
      GmoPosition position;
      // A changed number of portions replaces the stored one when its flag is set: stored 2,
      // changed 3 gives 3 with the flag and 2 without. The name follows the same rule with its own
      // flag.
      position.m_numberOfPortions = entry->PortionChanged ? entry->ChangedPortion : entry->Portion;
      position.m_key = entry->FoodKey;
      CopyBounded(position.m_name, sizeof position.m_name, entry->NameChanged ? entry->ChangedName : entry->Name);
      CopyBounded(position.m_text1, sizeof position.m_text1, entry->UnitName);
      CopyBounded(position.m_text2, sizeof position.m_text2, entry->UnitNamePlural);
      result->Add(NewListRecord(position));
    }
    KLDeleteStddPosList(&positions);
    return result;
  });
}

// Frees the lists handed out by KXGetStddList and KXGetStddProtocol alike; the caller must not use
// the list or its records afterwards.
ORVENAL_API LONG KXRemoveStddProtocol(CPointerArray* list) {
  return RunExport(__func__, LONG{0}, [&] {
    FreeRecordList(list);
    return LONG{0};
  });
}

// The result 1 means only that the client exists; without a chosen protocol the text is empty. The
// text belongs to the stored client, so the caller must not free it.
ORVENAL_API LONG KZGetStddProtKeyFromClient(LONG id, const char** text) {
  return RunExport(__func__, LONG{0}, [&]() -> LONG {
    StoredClient* client = FindClient(id);
    if (!client) return 0;
    if (text) {
      const CFK& key = client->host.m_stddKey;
      // The temporary key text lives until the end of this statement, so SetOwnedText has to take
      // what it needs before it returns.
      SetOwnedText(client->host.m_stddKeyText, IsChosen(key) ? key.GetKeyText().c_str() : "");
      *text = client->host.m_stddKeyText;
    }
    return 1;
  });
}

// An unknown client leaves the caller's pointer null, whereas a client without a chosen protocol
// gets a caption saying so.
ORVENAL_API void KZGetStddProtocolFromClient(LONG id, const char** text) {
  RunExport(__func__, [&] {
    if (!text) return;
    *text = nullptr;
    StoredClient* client = FindClient(id);
    if (!client) return;
    const CFK& key = client->host.m_stddKey;
    // The hex escape ends before the h, which is no hex digit, so the byte E4 stands for the
    // umlaut in the Windows Latin code page.
    const CString caption =
        CString("Standardprotokoll: ") + (IsChosen(key) ? key.GetKeyText() : CString("nicht gew\xE4hlt"));
    // Kept in a field apart from the plain key text, so asking for the caption does not replace
    // the text given out by KZGetStddProtKeyFromClient.
    SetOwnedText(client->host.m_stddCaption, caption);
    *text = client->host.m_stddCaption;
  });
}

ORVENAL_API LONG KZSetStddProtocolToClient(LONG id, const char* key_text) {
  return RunExport(__func__, LONG{0}, [&] { return SetStddProtocol(id, key_text); });
}

ORVENAL_API CPointerArray* KZClientVerzehrGet(LONG id, LONG filter) {
  return RunExport(__func__, static_cast<CPointerArray*>(nullptr), [&]() -> CPointerArray* {
    StoredClient* client = FindClient(id);
    if (!client) return nullptr;
    ProtocolPtr protocol(BrunokGetVerzehrPtr());
    LONG read = 0;
    {
      const DatabaseBracket bracket;
      read = BrunokGetVerzehr(&client->host.m_key, protocol.get());
    }
    // An unknown client, a failed read and an empty consumption all give null. If the filter then
    // drops every row, the result is an empty list instead.
    if (read != 1 || protocol->Positions.GetCount() == 0) return nullptr;
    auto* result = new CPointerArray;
    for (int i = 0; i < protocol->Positions.GetCount(); ++i) {
      const auto* row = static_cast<const ConsumptionPosition*>(protocol->Positions.GetAt(i));
      if (!row || (filter && LeftOutByFilter(*row))) continue;
      result->Add(NewListRecord(PositionOf(*row)));
    }
    return result;
  });
}

ORVENAL_API LONG KZClientVerzehrSet(LONG id, const CPointerArray* positions) {
  return RunExport(__func__, LONG{0}, [&] { return WritePositions(id, positions); });
}

ORVENAL_API LONG KZWriteStddToVerzehr(LONG id, const CPointerArray* positions) {
  return RunExport(__func__, LONG{0}, [&] { return WritePositions(id, positions); });
}

ORVENAL_API LONG KZGetNumberOfConsumEntries(LONG id) {
  return RunExport(__func__, LONG{0}, [&]() -> LONG {
    StoredClient* client = FindClient(id);
    if (!client) return 0;
    const DatabaseBracket bracket;
    return KLGetNumberOfConsumEntries(&client->host.m_key);
  });
}

// The target starts as the client's own key and is passed to the copy by address. The caller's
// new_key is written only when the copy reports 1, and may be null.
ORVENAL_API void KZCopyVerzehr(LONG id, const CFK* source, CFK* new_key) {
  RunExport(__func__, [&] {
    StoredClient* client = FindClient(id);
    if (!client || !source) return;
    const DatabaseBracket bracket;
    CFK target = client->host.m_key;
    if (BrunokCopySession(nullptr, source, &target, 0, 0, 0, nullptr) == 1 && new_key) *new_key = target;
  });
}

ORVENAL_API void KZCopySampleVerzehr(LONG id) {
  RunExport(__func__, [&] {
    StoredClient* client = FindClient(id);
    if (!client) return;
    CFK target = client->host.m_key;
    bool copied = false;
    {
      const DatabaseBracket bracket;
      CFK sample = SampleSession("00000000");
      CFK stdd(nullptr, 'b');
      BrunokGetStddRecord(&sample, &stdd);
      // The first sample is used when its standard protocol matches the client's; otherwise the
      // second one is taken without a further comparison.
      if (client->host.m_stddKey.GetText() != stdd.GetText()) {
        sample = SampleSession("00000001");
        BrunokGetStddRecord(&sample, &stdd);
      }
      copied = BrunokCopySession(nullptr, &sample, &target, 0, 0, 0, nullptr) == 1;
    }
    if (copied) SetStddProtocol(id, target.GetKeyText());
  });
}

ORVENAL_API void KZCopyClientSession1(LONG, LONG) {
  RunExport(__func__, [] {});
}
