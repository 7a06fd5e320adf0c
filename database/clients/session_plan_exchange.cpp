// The plan module's side of a session: the header's session part read from and written to the session
// row, the stored plan handed out and taken back in blocks, and the small look-ups of names, dates and
// titles. The rows of a block exchange stay open between its two calls; the writable one holds the
// multi-user lock, so every way out of a write pair frees it.

#include <cstring>
#include <memory>

#include "brunok/plans.h"
#include "brunok/recipes.h"
#include "clients/client_name.h"
#include "clients/session_data_record.h"
#include "common/arrays/chunk_buffer.h"
#include "common/plan/plan_header.h"
#include "core/array_data.h"
#include "core/module_tag.h"
#include "frame/library_frame.h"
#include "nutrients/food_keys.h"
#include "plans/session_key.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "records/recipe_recs.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"

namespace {

constexpr int kTextRoom = 255;
// The header's texts 6 and 7: first name and surname.
constexpr int kFirstNameText = 6;
constexpr int kSurnameText = 7;

struct SessionRows {
  std::unique_ptr<CKundeRec> client;
  std::unique_ptr<CSitzungRec> session;
};

// From the first to the second call of a read pair, and of a write pair.
SessionRows g_read;
std::unique_ptr<CSitzungRec> g_write;

void FreeKeptRows() {
  g_read = SessionRows();
  g_write.reset();
}

[[maybe_unused]] const bool g_hook_set = [] {
  SetFrameHook(FrameHook::kFreeKeptRows, &FreeKeptRows);
  return true;
}();

// The rows of the key, read-only, and the header filled from them; no session when it is missing.
SessionRows ReadRows(const CFK& key, CPlanHeader& record) {
  SessionRows rows;
  const ClientParts parts = ClientParts::Of(key);
  if (key.GetTypeChar() == 'C') {
    rows.client = std::make_unique<CKundeRec>(0);
    if (!parts.FindIn(*rows.client)) rows.client.reset();
  }
  record.m_nGeneration = BrunokGetDBVersion();
  rows.session = std::make_unique<CSitzungRec>(0);
  if (!parts.FindSessionIn(*rows.session)) {
    rows.session.reset();
    return rows;
  }
  FillSessionDataRecord(rows.client.get(), *rows.session, record);
  return rows;
}

// The session row of the key, writable, with the header's values put in (not written).
std::unique_ptr<CSitzungRec> WritableRow(const CFK& key, const CPlanHeader& record) {
  auto row = std::make_unique<CSitzungRec>(1);
  if (!row->IsOpen() || !ClientParts::Of(key).FindSessionIn(*row)) return nullptr;
  PutSessionDataRecord(record, *row);
  return row;
}

// The text into the caller's buffer of 256 characters.
char* CopyOut(char* buffer, const CString& text) {
  const int length = text.GetLength() < kTextRoom ? text.GetLength() : kTextRoom;
  std::memcpy(buffer, text.c_str(), static_cast<std::size_t>(length));
  buffer[length] = '\0';
  return buffer;
}

char* EmptyText() {
  static char empty[1] = {};
  empty[0] = '\0';
  return empty;
}

// A text export: an empty text without buffer or argument, else the buffer with the text.
template <typename Argument, typename Look>
char* TextExport(const char* name, const Argument* argument, char* buffer, Look look) {
  return win::GuardExport(kBrunokModule, name, EmptyText(), [&]() -> char* {
    if (!buffer || !argument) return EmptyText();
    buffer[0] = '\0';
    return CopyOut(buffer, look(*argument));
  });
}

CString ClientName(const CFK& key) {
  CKundeRec client(0);
  BOOL found = 0;
  if (key.GetTypeChar() == 'd')
    found = client.GetLayoutMode() == 1 && client.FindKey1(key.GetVersionedIdent().c_str());
  else
    found = SessionPartsOf(key).FindIn(client);
  return found ? ComposeFoodstuffLabel(client) : CString();
}

CString PlanName(const CFK& key) {
  CSitzungRec session(0);
  return SessionPartsOf(key).FindSessionIn(session) ? session.Planname : CString();
}

}  // namespace

BRUNOK_API LONG KLClientDataGetFromDB(CPlanHeader* record, const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!record || !key) return 0;
    return ReadRows(*key, *record).session ? 1 : 0;
  });
}

BRUNOK_API LONG KLClientDataWriteToDB(CPlanHeader* record, const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!record || !key) return 0;
    const std::unique_ptr<CSitzungRec> row = WritableRow(*key, *record);
    return row && row->Modify() ? 1 : 0;
  });
}

BRUNOK_API const CChunkBuffer* KLClientDataPlanGetFromDB1(CPlanHeader* record, const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<const CChunkBuffer*>(nullptr),
                          [&]() -> const CChunkBuffer* {
                            g_read = SessionRows();
                            if (!record || !key) return nullptr;
                            SessionRows rows = ReadRows(*key, *record);
                            if (!rows.session || rows.session->Plan.GetChunkCount() == 0) return nullptr;
                            g_read = std::move(rows);
                            return &g_read.session->Plan;
                          });
}

BRUNOK_API LONG KLClientDataPlanGetFromDB2() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    const bool kept = g_read.client || g_read.session;
    g_read = SessionRows();
    return kept ? 1 : 0;
  });
}

BRUNOK_API const CChunkBuffer* KLClientDataPlanWriteToDB1(CPlanHeader* record, const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<const CChunkBuffer*>(nullptr),
                          [&]() -> const CChunkBuffer* {
                            // A row kept by a first call without its second goes, and its lock entry with it.
                            g_write.reset();
                            if (!record || !key) return nullptr;
                            g_write = WritableRow(*key, *record);
                            return g_write ? &g_write->Plan : nullptr;
                          });
}

BRUNOK_API LONG KLClientDataPlanWriteToDB2(const CChunkBuffer* blocks) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    const std::unique_ptr<CSitzungRec> row = std::move(g_write);
    if (!row) return 0;
    if (blocks && blocks != &row->Plan) {
      // The caller's blocks may be cut otherwise than the row's: the bytes count, not the cut.
      row->Plan.SetSize(0);
      for (int i = 0; i < blocks->GetChunkCount(); ++i)
        row->Plan.Append(blocks->ChunkData(i), blocks->Chunk(i)->GetSize());
    }
    return row->Modify() ? 1 : 0;
  });
}

BRUNOK_API char* KLGetKundeName(const CFK* key, char* buffer) {
  return TextExport(__func__, key, buffer, [](const CFK& k) -> CString {
    switch (k.GetTypeChar()) {
      case 'C':
      case 'E':
      case 'd':
        return ClientName(k);
      case 'F':
      case 'H':
        return PlanName(k);
      default:
        return CString();
    }
  });
}

BRUNOK_API char* KLGetKundeNameDE(const CPlanHeader* record, char* buffer) {
  return TextExport(__func__, record, buffer, [](const CPlanHeader& r) -> CString {
    const CString& first = r.Text(kFirstNameText);
    const CString name = first.IsEmpty() ? r.Text(kSurnameText) : first + " " + r.Text(kSurnameText);
    return name.IsEmpty() ? CString("-") : name;
  });
}

BRUNOK_API char* KLGetKundeDate(const CFK* key, char* buffer) {
  return TextExport(__func__, key, buffer, [](const CFK& k) -> CString {
    CSitzungRec session(0);
    if (!ClientParts::Of(k).FindSessionIn(session) || session.m_datum_blank) return CString();
    const char* date = ZentorGetGerDateFromCTime(session.Datum);
    return date ? CString(date) : CString();
  });
}

BRUNOK_API char* KLGetKundeDesc(const CFK* key, char* buffer) {
  return TextExport(__func__, key, buffer, [](const CFK& k) -> CString {
    CSitzungRec session(0);
    return ClientParts::Of(k).FindSessionIn(session) ? session.Text6 : CString();
  });
}

BRUNOK_API void KLWriteEnergyInKUNDE_DB(const CFK* key, double energy, LONG value) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!key) return;
    const ClientParts parts = ClientParts::Of(*key);
    if (parts.number.GetLength() > 8) return;
    CSitzungRec session(1);
    if (!session.IsOpen() || !parts.FindSessionIn(session)) return;
    session.Wert19 = energy;
    session.m_wert19_blank = 0;
    session.Wert18 = value;
    session.Modify();
  });
}

BRUNOK_API CPointerArray* BrunokIngredientList(const CFK* key, CPointerArray* list, char* name, double* portion,
                                               SHORT* persons) {
  return win::GuardExport(kBrunokModule, __func__, list, [&]() -> CPointerArray* {
    std::unique_ptr<CPointerArray> made(list ? nullptr : new CPointerArray);
    CPointerArray* out = list ? list : made.get();
    if (key) {
      const KeyParts parts = PartsOf(*key);
      CRezRezRec recipes(0);
      if (FindByParts(recipes, recipes.GetLayoutMode(), parts)) {
        if (name)
          std::memcpy(name, recipes.RecipeName.c_str(), static_cast<std::size_t>(recipes.RecipeName.GetLength()) + 1);
        if (portion) *portion = recipes.PortionAmount;
        if (persons) *persons = recipes.Wert9;
        CRezZutRec ingredients(0);
        const LONG layout = ingredients.GetLayoutMode();
        if (RangeOverParts(ingredients, layout, parts)) {
          for (BOOL row = ingredients.First(); row; row = ingredients.Next()) {
            auto entry = std::make_unique<IngredientAmountEntry>();
            entry->m_key = KeyOfColumns(layout, ingredients.ZFKType, ingredients.ZFKProvider, ingredients.ZArt,
                                        ingredients.ZGruppe, ingredients.ZIdent);
            entry->m_amount = ingredients.Amount;
            out->Add(entry.release());
          }
        }
      }
    }
    made.release();
    return out;
  });
}

BRUNOK_API LONG BrunokIngredientRemoveList(CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!list) return 0;
    for (int i = 0; i < list->GetCount(); ++i) delete static_cast<IngredientAmountEntry*>(list->GetAt(i));
    FreeArrayData(*list);
    delete list;
    return 0;
  });
}
