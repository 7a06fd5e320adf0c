// The entry functions of the restore: the full restore in one call, and the reader kept from
// RestoreBegin to RestoreEnd for the import under new keys, which reads head lines itself and calls the
// record readers one record at a time, each record in one unit of work.
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "backup/restore.h"
#include "brunok/restore.h"
#include "common/arrays/growable_arrays.h"
#include "common/text/string_helpers.h"
#include "core/module_tag.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "kulbra/kulbra.h"
#include "nutrients/nutrient_cache.h"
#include "progress/progress.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// One restore at a time; the reader lives from RestoreBegin to RestoreEnd or within RestoreAll.
std::unique_ptr<CKLRestore>& CurrentReader() {
  // Built at the first call and empty outside a restore. RunFullRestore keeps its reader in a
  // local variable, so this one belongs to the RestoreBegin path alone.
  static std::unique_ptr<CKLRestore> reader;
  return reader;
}

bool& BarShown() {
  static bool shown = false;
  return shown;
}

// Pairs one OpenNutrientCache with one CloseNutrientCache: a second RestoreBegin without a
// RestoreEnd between them does not open the cache again.
bool& CacheHeld() {
  static bool held = false;
  return held;
}

// Kept outside the reader because RunFullRestore destroys its reader before the caller can ask for
// the line. RestoreBegin and RestoreEnd leave it unchanged.
LONG& LastRestoreLine() {
  static LONG line = 0;
  return line;
}

// While a bar is up, a further call changes nothing, so the first title stays until HideBar.
void ShowBar(HWND parent, const char* file_name, BOOL pictures, int shown_length) {
  if (BarShown()) return;
  const CString title = CString(T(5050010)) + AbbreviateMiddle(CString(file_name ? file_name : ""), shown_length) +
                        T(pictures ? 5050002 : 5050003);
  KDProgressBarInit(parent, 0, title, "");
  BarShown() = true;
}

void HideBar() {
  if (!BarShown()) return;
  KDProgressBarDestroy();
  BarShown() = false;
}

// A record reader of the current reader in its own unit of work; 0 without a reader.
template <typename Read>
LONG WithReader(const char* tag, Read read) {
  // Without a reader the record call gives 0, the same value as a failed read; callers cannot tell
  // the two apart.
  CKLRestore* reader = CurrentReader().get();
  if (!reader) return 0;
  return reader->InRecordUnit(tag, [&] { return read(*reader); });
}

CFK KeyOrBlank(const CFK* key) { return key ? *key : CFK(); }

}  // namespace

// The pointer is only lent: the next RestoreBegin, RestoreEnd or full restore destroys the reader
// behind it. During a full restore it is null.
CKLRestore* CurrentRestoreReader() { return CurrentReader().get(); }

bool CheckTextPart(const char* file_name, CString& finding) {
  // The last error text is global and may stem from earlier work. Only a text that differs after
  // the check counts as the cause; if it is the same as before, the cause stays empty.
  const CString last_report = KTGetLastErrText();
  CString filters;
  bool read = false;
  {
    // The progress stays where the writer left it. Every record is read whole, as a complete restore into
    // emptied tables reads it: one the tables hold already is not passed over unread.
    CKLRestore reader(1, file_name, 0, 100, 100);
    // Copied while the reader lives, because the file is removed after the block has destroyed it.
    filters = reader.FilterFileName();
    const BOOL opened = reader.Open();
    read = opened && reader.CheckAll();
    if (!read) {
      const ArchiveHead& head = reader.Head();
      const CString cause = last_report == KTGetLastErrText() ? CString("") : CString(KTGetLastErrText());
      finding = opened ? CString("Eintrag \"") + head.tag + " " + head.code + "\", Zeile " + NumberText(reader.Line()) +
                             ": " + cause
                       : cause;
    }
  }
  std::error_code error;
  if (!filters.IsEmpty()) std::filesystem::remove(framework::HostPath(filters.c_str()), error);
  return read;
}

BRUNOK_API LONG RestoreBegin(HWND parent, LONG overwrite, const char* file_name, LONG pictures, LONG progress_start,
                             LONG progress_end) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    ShowBar(parent, file_name, pictures, 17);
    if (!CacheHeld()) {
      OpenNutrientCache();
      CacheHeld() = true;
    }
    // Assigning alone would build the new reader before destroying the old one. Both would use the
    // one fixed name of the filter file, so the old reader goes first.
    CurrentReader().reset();
    CurrentReader() = std::make_unique<CKLRestore>(overwrite, file_name, pictures, progress_start, progress_end);
    // A failed open gives 0 but leaves reader, bar and cache in place, so RestoreEnd is needed
    // after a failure too.
    return CurrentReader()->Open();
  });
}

BRUNOK_API LONG RestoreEnd() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    // This step works through the reader and so has to come before the reset.
    if (CKLRestore* reader = CurrentReader().get(); reader && reader->ClientLayout() == 2 && reader->Level() == 1)
      reader->SerInCust2GV();
    HideBar();
    // Noted before the reset; a second RestoreEnd in a row finds no reader and gives 0.
    const LONG destroyed = CurrentReader() ? 1 : 0;
    CurrentReader().reset();
    if (CacheHeld()) {
      CacheHeld() = false;
      CloseNutrientCache(0);
    }
    return destroyed;
  });
}

// Gives 1 only when the archive opened, was read to its end and its filters were taken over. After
// a cancel it gives 0 even though the filters copied until then are saved.
LONG RunFullRestore(HWND parent, LONG overwrite, const char* file_name, LONG pictures, LONG progress_start,
                    LONG progress_end, LONG* archive_version) {
  ShowBar(parent, file_name, pictures, 18);
  // Ends a reader left from RestoreBegin; record calls after this give 0 until the next
  // RestoreBegin.
  CurrentReader().reset();
  auto reader = std::make_unique<CKLRestore>(overwrite, file_name, pictures, progress_start, progress_end);
  const BOOL opened = reader->Open();
  const BOOL read = opened && reader->SerInAll();
  // Runs only after a complete read, unlike in RestoreEnd, which does not know how the single
  // records went.
  if (read && reader->ClientLayout() == 2 && reader->Level() == 1) reader->SerInCust2GV();
  if (archive_version) *archive_version = reader->ArchiveVersion();
  LastRestoreLine() = reader->Line();
  const CString filters = reader->FilterFileName();
  // The reader owns the open filter file, so it goes before the file is measured, read and
  // deleted. Version, line and file name were taken from it above.
  reader.reset();
  // The filters copied so far go to the pool: all of a restore that succeeded, and those written before
  // a cancel, like the records before it. A refused archive wrote none and leaves the pool alone.
  const std::string host = framework::HostPath(filters.c_str());
  std::error_code error;
  // On failure file_size gives the largest unsigned value, which is above 0, so a missing file
  // would pass as copied without the test of error. The size is evaluated first, which sets error
  // in time.
  const bool copied = !filters.IsEmpty() && std::filesystem::file_size(host, error) > 0 && !error;
  BOOL filters_read = 1;
  if (opened && (read || copied)) {
    // The library reports success as 0, hence the comparison. The pool is saved only after such a
    // success.
    filters_read = KDFoodStuffFilterReadFromAscFile(filters.c_str(), 0) == 0;
    if (filters_read) KDFoodStuffFilterSavePool();
  }
  if (!filters.IsEmpty()) std::filesystem::remove(host, error);
  HideBar();
  return opened && read && filters_read ? 1 : 0;
}

BRUNOK_API LONG RestoreAll(HWND parent, LONG overwrite, const char* file_name, LONG pictures, LONG progress_start,
                           LONG progress_end, LONG* archive_version) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return RunFullRestore(parent, overwrite, file_name, pictures, progress_start, progress_end, archive_version);
  });
}

BRUNOK_API LONG RestoreLastLine() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG { return LastRestoreLine(); });
}

BRUNOK_API LONG RestoreHead(char* tag, char* type, char* provider, char* code, LONG* number) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    CKLRestore* reader = CurrentReader().get();
    if (!reader || !tag || !type || !provider || !code) return 0;
    // Type and provider are read as well as written, so both must hold terminated strings on
    // entry.
    CString t, ty(type), p(provider), c;
    LONG n = 0;
    const BOOL read = reader->SerInHead(t, ty, p, c, n);
    // The caller's buffers: the tag of three bytes, the type of two, the provider of three and the code
    // of a key's sixteen.
    std::snprintf(tag, 3, "%s", t.c_str());
    // snprintf cuts what does not fit and still terminates: a type "bx" arrives as "b".
    std::snprintf(type, 2, "%s", ty.c_str());
    std::snprintf(provider, 3, "%s", p.c_str());
    std::snprintf(code, 16, "%s", c.c_str());
    // The buffers are filled whatever the read gave, so their content counts only when the result
    // is not 0.
    if (number) *number = n;
    return read;
  });
}

BRUNOK_API LONG RestoreUeTr(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return WithReader("UT", [&](CKLRestore& r) { return r.SerInBulkUetr(KeyOrBlank(key)); });
  });
}

BRUNOK_API LONG RestoreKU(LONG number) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return WithReader("KU", [&](CKLRestore& r) { return r.SerInBulkKU(number); });
  });
}

BRUNOK_API LONG RestoreSvrl(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return WithReader("SL", [&](CKLRestore& r) { return r.SerInBulkSvrl(KeyOrBlank(key), 1); });
  });
}

BRUNOK_API LONG RestoreAnml(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return WithReader("AN", [&](CKLRestore& r) { return r.SerInBulkANML(KeyOrBlank(key)); });
  });
}

BRUNOK_API LONG RestoreChange(const CFK* key, DWORD flags) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return WithReader("AE", [&](CKLRestore& r) { return r.SerInBulkChange(KeyOrBlank(key), flags); });
  });
}

BRUNOK_API LONG RestoreExt(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return WithReader("ER", [&](CKLRestore& r) { return r.SerInBulkExt(KeyOrBlank(key)); });
  });
}

BRUNOK_API LONG RestoreRecipe(const CFK* key, const char* text) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return WithReader("RR", [&](CKLRestore& r) { return r.SerInBulkRecipe(KeyOrBlank(key), text ? text : ""); });
  });
}

BRUNOK_API LONG RestoreRG(const char* type, const char* provider, char group) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return WithReader("RG", [&](CKLRestore& r) { return r.SerInBulkRG(type, provider, group); });
  });
}

BRUNOK_API LONG RestoreProvider(const char* type, const char* provider) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return WithReader("PR", [&](CKLRestore& r) { return r.SerInBulkProvider(type, provider); });
  });
}

BRUNOK_API LONG RestoreStdd(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return WithReader("SP", [&](CKLRestore& r) { return r.SerInBulkStdd(KeyOrBlank(key)); });
  });
}

BRUNOK_API LONG RestoreMapKey(const CFK* old_key, const CFK* new_key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    CKLRestore* reader = CurrentReader().get();
    if (!reader || !old_key || !new_key) return 0;
    // Called directly, without the unit of work the record readers get.
    reader->MapKey(*old_key, *new_key);
    return 1;
  });
}

BRUNOK_API LONG RestoreCust(LONG context, const CFK* key, CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    std::vector<CFK> created;
    const CFK client = KeyOrBlank(key);
    // The new session keys gather in a local vector first, so a failed read leaves the caller's
    // list as it was.
    const LONG read = WithReader("KD", [&](CKLRestore& r) { return r.RouteClient(client, &created); });
    // Also covers a missing reader, which is why the reader can be used below without another
    // test.
    if (!read) return 0;
    if (list)
      for (const CFK& session : created) list->Add(new CFK(session));
    // Runs after the record's unit of work has returned, and its outcome does not change the
    // result.
    CurrentReader()->SerInBulkCustChangeBLSCodes(context, client);
    return 1;
  });
}

BRUNOK_API LONG RestoreFilter(const char* head) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    // The caller has already read the head line; it is passed back so that it becomes the first
    // line of the copied filter, followed by the lines up to "@".
    return WithReader("F0", [&](CKLRestore& r) { return r.SerInBulkFilter(head ? head : ""); });
  });
}

BRUNOK_API const char* RestoreFilterFileName() {
  // Static so that the returned pointer outlives the call. The next call overwrites the text, and
  // after RestoreEnd it is empty, so the name has to be fetched before.
  static std::string name;
  return win::GuardExport(kBrunokModule, __func__, "", [&]() -> const char* {
    CKLRestore* reader = CurrentReader().get();
    name = reader ? reader->FilterFileName().str() : std::string();
    return name.c_str();
  });
}
