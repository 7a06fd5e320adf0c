// The list of the standard protocols of one type and provider, and the test whether a protocol exists,
// which tells an empty protocol from a missing one.

#include <memory>

#include "brunok/protocols.h"
#include "core/module_tag.h"
#include "protocols/entry_list.h"
#include "protocols/standard_table.h"
#include "win/export_guard.h"

namespace {

// Reads the table of standard protocols, either as a list of entries with key and description or
// as a lookup for one key. The list goes to the caller, who frees it through KLDeleteStddPlanList;
// when no protocol matches, the result is null and not an empty list.
CPointerArray* CreatePlanList(const CFK& key) {
  CStddPlanRec plans(0);
  if (!plans.IsOpen()) return nullptr;
  const ProtocolParts protocol = ProtocolParts::Of(key);
  // Only layout mode 2 is narrowed to the key's type and provider, the provider being both lower
  // and upper bound. Other layouts list every protocol.
  if (plans.GetLayoutMode() == 2 &&
      !plans.SetRange2(protocol.type.c_str(), protocol.provider.c_str(), protocol.provider.c_str()))
    return nullptr;
  if (plans.IsEmpty() || !plans.First()) return nullptr;
  EntryList<StddPlanEntry> list;
  do {
    auto entry = std::make_unique<StddPlanEntry>();
    entry->Key = ProtocolKeyOf(plans);
    entry->Description = plans.Text4;
    list.Add(std::move(entry));
  } while (plans.Next());
  return list.HandOut();
}

LONG TestStddEmptyExist(const CFK& key) {
  CStddPlanRec plans(0);
  // A key of a type other than 'S' gives 0 without a search.
  if (!plans.IsOpen() || plans.IsEmpty() || key.GetTypeChar() != 'S') return 0;
  return FindProtocol(plans, ProtocolParts::Of(key)) ? 1 : 0;
}

}  // namespace

BRUNOK_API CPointerArray* KLCreateStddPlanList(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CPointerArray*>(nullptr),
                          [&] { return key ? CreatePlanList(*key) : nullptr; });
}

BRUNOK_API LONG KLDeleteStddPlanList(CPointerArray** list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    if (!list) return LONG{0};
    DeleteEntryList<StddPlanEntry>(*list);
    *list = nullptr;
    return LONG{0};
  });
}

BRUNOK_API LONG KLTestStddEmptyExist(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return key ? TestStddEmptyExist(*key) : 0; });
}
