// The client and session lists of the client management forms: handed out by the library and handed
// back to it, so that the entries are made and freed by one side.

#include <memory>
#include <optional>

#include "brunok/clients.h"
#include "clients/client_name.h"
#include "clients/session_operations.h"
#include "common/arrays/growable_arrays.h"
#include "core/array_data.h"
#include "core/module_tag.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"

namespace {

// Accepts null. The array holds untyped pointers, so each element is cast back to ClientListEntry
// before it is deleted; a list passed here must therefore hold nothing but entries made with new.
void RemoveList(CPointerArray* list) {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) delete static_cast<ClientListEntry*>(list->GetAt(i));
  FreeArrayData(*list);
  delete list;
}

// A list being built: freed with its entries unless handed out; an empty one is never handed out.
struct ListRemover {
  void operator()(CPointerArray* list) const { RemoveList(list); }
};
using BuiltList = std::unique_ptr<CPointerArray, ListRemover>;

// Releasing passes ownership to the caller. An empty list stays with the smart pointer and is
// freed on return, so null means "no entries" as well as "could not read".
CPointerArray* HandOut(BuiltList list) { return list->GetCount() > 0 ? list.release() : nullptr; }

// The entry belongs to a smart pointer while fill runs, so an exception there does not leak it.
// KeyCopy is taken after fill because only then is Key complete.
template <typename Fill>
void AddEntry(CPointerArray& list, Fill fill) {
  auto entry = std::make_unique<ClientListEntry>();
  fill(*entry);
  entry->KeyCopy = entry->Key;
  list.Add(entry.release());
}

// Only the type and provider of the key count. The same provider bounds the range at both ends, so
// the loop meets that provider's rows alone; types other than C and F give null.
CPointerArray* ClientList(const CFK& key) {
  const char type = key.GetTypeChar();
  if (type != 'C' && type != 'F') return nullptr;
  const CString type_text(type);
  const CString provider = key.GetProvider();
  CKundeRec clients(0);
  if (!clients.IsOpen() || !clients.SetRange2(type_text.c_str(), provider.c_str(), provider.c_str())) return nullptr;
  BuiltList list(new CPointerArray);
  for (BOOL more = clients.First(); more; more = clients.Next()) {
    AddEntry(*list, [&](ClientListEntry& entry) {
      // An empty type column has no first character to read, so a blank takes its place. The last
      // key part stays four blanks because the entry stands for a client, not for one of its
      // sessions.
      entry.Key.SetParts(clients.FKType.IsEmpty() ? ' ' : clients.FKType[0], clients.FKProvider, clients.Kunden_Nr,
                         "    ");
      if (type == 'F')
        entry.Name = clients.PlanOrdner;
      else
        BuildClientName(entry.Name, clients);
    });
  }
  return HandOut(std::move(list));
}

CPointerArray* SessionList(const CFK& key, LONG count_consumption) {
  const ClientParts client = ClientParts::Of(key);
  CSitzungRec sessions(0);
  if (!sessions.IsOpen() || !client.RangeOn(sessions)) return nullptr;
  // Counters that do not hold the entries are counted only when asked: that reads the consumption.
  std::optional<CVerzehrRec> entries;
  // Opened once for the whole list, not once per session. If the table does not open, counted
  // stays null and the list is still built.
  if (count_consumption) entries.emplace(0);
  CVerzehrRec* counted = entries && entries->IsOpen() ? &*entries : nullptr;
  BuiltList list(new CPointerArray);
  for (BOOL more = sessions.First(); more; more = sessions.Next()) {
    AddEntry(*list, [&](ClientListEntry& entry) {
      entry.Key = client.SessionKey(sessions.Sitzungs_Nr);
      entry.Name = key.GetTypeChar() == 'F' ? sessions.Planname : sessions.Text6;
      entry.Date = ZentorGetGerDateFromCTime(sessions.Datum);
      // The stored counts must be in the entry before RefillSessionCounters, which receives both
      // by address and works on them.
      entry.ConsumptionCount = sessions.AnzahlVerzehr;
      entry.PlanCount = sessions.AnzahlPlan;
      RefillSessionCounters(&entry.ConsumptionCount, &entry.PlanCount, counted, sessions);
      entry.Field34 = sessions.Wert34;
    });
  }
  return HandOut(std::move(list));
}

}  // namespace

BRUNOK_API CPointerArray* BrunokClientGetList(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CPointerArray*>(nullptr),
                          [&] { return key ? ClientList(*key) : nullptr; });
}

BRUNOK_API CPointerArray* BrunokClientGetSessionList(const CFK* key, LONG count_consumption) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CPointerArray*>(nullptr),
                          [&] { return key ? SessionList(*key, count_consumption) : nullptr; });
}

// Takes the lists of both exports above, since both hold ClientListEntry objects. The caller must
// not use the list or its entries afterwards.
BRUNOK_API LONG BrunokClientRemoveList(CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    RemoveList(list);
    return LONG{0};
  });
}
