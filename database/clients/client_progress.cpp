// How many steps deleting, renumbering, copying and moving clients and sessions will take, and the bar
// that shows them: the client management sums the counts, opens one bar and hands its flag on.

#include "brunok/clients.h"
#include "brunok/clipboard.h"
#include "clients/client_operations.h"
#include "core/module_tag.h"
#include "core/rename_progress.h"
#include "progress/progress.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "win/export_guard.h"

namespace {

// A run of 10 steps goes without a bar, one of 11 gets it.
constexpr LONG kFewestStepsForABar = 11;

// A table that cannot be opened or ranged counts as no steps, so the total may come out too low
// but the count never fails.
template <typename Rec>
LONG CountOf(const ClientParts& client) {
  Rec rows(0);
  if (!rows.IsOpen() || !client.RangeOn(rows)) return 0;
  return rows.GetRecordCount();
}

// Covers the two tables whose records are reported step by step. Indicator rows are left out
// because they are deleted and moved without a step.
LONG ClientRecords(const ClientParts& client) { return CountOf<CVerzehrRec>(client) + CountOf<CSitzungRec>(client); }

LONG ClipboardClientSteps() {
  LONG steps = 0;
  for (const CClipItem* item = KLClipFindFirst(); item; item = KLClipFindNext())
    steps += 3 + ClientRecords(ClientParts::Of(item->Key));
  return steps;
}

// Counts the consumption records of the one session in the key. Codes 2 and 5 count each record
// twice, so 30 records give 60 steps, but 30 with code 1; zero or a negative code gives none.
LONG SessionSteps(const CFK& key, LONG code) {
  if (code <= 0) return 0;
  const ClientParts session = ClientParts::Of(key);
  CVerzehrRec rows(0);
  if (!rows.IsOpen() || !rows.SetRangeOnKeys5(session.type.c_str(), session.provider.c_str(), session.number.c_str(),
                                              session.session.c_str(), session.session.c_str()))
    return 0;
  const LONG count = rows.GetRecordCount();
  return code == 2 || code == 5 ? 2 * count : count;
}

}  // namespace

BRUNOK_API void BrunokMoveOrChangeClientProgressBarTest(const CFK* key, LONG* count) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    // With a null key the count keeps its old value.
    if (key && count) *count = ClientRecords(ClientParts::Of(*key));
  });
}

BRUNOK_API LONG* BrunokCopyOrDeleteClientProgressBarTest(LONG* count) {
  return win::GuardExport(kBrunokModule, __func__, count, [&] {
    const LONG steps = ClipboardClientSteps();
    if (count) *count = steps;
    return count;
  });
}

BRUNOK_API LONG BrunokCopyOrMoveOrDeleteSessionProgressBarTest(const CFK* key, LONG code) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return key ? SessionSteps(*key, code) : 0; });
}

// The result is the flag for the workers' progress argument and for the Destroy call below.
BRUNOK_API LONG BrunokCopyOrMoveOrDeleteClientProgressBarInit(HWND parent, LONG total, const char* title,
                                                              const char* text) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (total < kFewestStepsForABar) return 0;
    // No percentage equals -1, so the value left by an earlier run cannot be taken for the first
    // one of this run.
    LastProgressPercent() = -1;
    KDProgressBarInit(parent, 0, title ? title : "", text ? text : "");
    return 1;
  });
}

BRUNOK_API LONG BrunokCopyOrMoveOrDeleteClientProgressBarDestroy(LONG progress) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    // A flag of 0 means no bar was opened, so none is closed.
    if (progress) KDProgressBarDestroy();
    return LONG{0};
  });
}
