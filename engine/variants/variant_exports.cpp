// The Nuvessa variants: a stored client prepared through the diet library's switch of the branded line,
// optimised by the simple run and its results read into the client's holder, and the holder's lists
// handed out as lists and as texts.

#include <cstring>

#include "brunok/clients.h"
#include "brunok/results.h"
#include "frame/library.h"
#include "morvax/branded_line.h"
#include "orvenal/orvenal.h"
#include "store/client_store.h"
#include "variants/client_result.h"

namespace {

constexpr char kEmptyResult[] = "Das Ergebnis ist leer";
constexpr char kNoClient[] = "Kein Klient";

struct Preparation {
  LONG nuvessa_mode;
  LONG customer1, customer2;
  LONG only;
};
constexpr Preparation kWithoutNuvessa{0, 1, 2, 0};
constexpr Preparation kWithNuvessa{1, -1, -1, 0};
constexpr Preparation kNuvessaOnly{1, -1, -1, 1};

// 1, or the switch's failure code (a failed write of the customer's settings); 0 without eater profile.
LONG Prepare(StoredClient& client, const Preparation& preparation) {
  CGmoClient& host = client.host;
  if (!host.m_eater) return 0;
  LONG result = 0;
  {
    const DatabaseBracket bracket;
    CFK minmax_key(nullptr, 'b');
    result = KDSwitchPrepare(0, &host.m_key, preparation.nuvessa_mode, preparation.customer1, preparation.customer2,
                             &minmax_key, &client.chosen, &host.m_recordedDiets, &client.groups, &client.diets,
                             preparation.only);
    // The switch wrote the client's diets anew: the host sees what the database now holds.
    ClientDataRecord record;
    if (BrunokClientGetData(&host.m_key, &record) == 1) SetOwnedText(host.m_selection, record.Diet);
  }
  MirrorLists(client);
  return result ? result : 1;
}

LONG PrepareExport(const char* name, LONG id, const Preparation& preparation) {
  return RunExport(name, LONG{0}, [&]() -> LONG {
    StoredClient* client = FindClient(id);
    return client ? Prepare(*client, preparation) : 0;
  });
}

// A run that failed leaves the result tables of an earlier run: its results are not read.
LONG RunAndRead(LONG id, double* first, double* second, void (*read)(CGmoClient&)) {
  const LONG result = KZClientVerzehrOptSimple(id, first, second);
  if (result != 0) return result;
  if (StoredClient* client = FindClient(id)) read(client->host);
  return result;
}

void RemoveZeroFoodstuffs(LONG id) {
  StoredClient* client = FindClient(id);
  if (client && client->host.m_result) KLRemoveZeroFoodstuffFromResult(&client->host.m_result->m_foodstuffs);
}

// Clear, prepare, run, read the first variant and drop the foods without amount.
LONG SingleVariant(LONG id, double* first, double* second, const Preparation& preparation) {
  StoredClient* client = FindClient(id);
  if (client) {
    ClearClientResult(client->host);
    Prepare(*client, preparation);
  }
  const LONG result = RunAndRead(id, first, second, ErgreifeErgebnisOpt1);
  RemoveZeroFoodstuffs(id);
  return result;
}

// The holder's count, or 0 and the reason there is none; null when the client is not found.
template <typename Text>
LONG ResultText(LONG id, CPointerArray CGmoResult::*list, Text make, CString& text, StoredClient*& client) {
  client = FindClient(id);
  if (!client) {
    text = kNoClient;
    return 0;
  }
  const CGmoResult* result = client->host.m_result;
  if (!result || (result->*list).GetCount() == 0) {
    text = kEmptyResult;
    return 0;
  }
  text = make(result->*list);
  return (result->*list).GetCount();
}

LONG NutrientText(LONG id, CString& text, StoredClient*& client) {
  return ResultText(id, &CGmoResult::m_nutrients, NutrientResultText, text, client);
}

LONG FoodstuffText(LONG id, CString& text, StoredClient*& client) {
  return ResultText(id, &CGmoResult::m_foodstuffs, FoodstuffResultText, text, client);
}

using TextMaker = LONG (*)(LONG, CString&, StoredClient*&);

LONG ShowText(LONG id, CString* out, TextMaker make) {
  CString text;
  StoredClient* client = nullptr;
  const LONG count = make(id, text, client);
  if (out) *out = text;
  return count;
}

LONG TextLength(LONG id, TextMaker make) {
  CString text;
  StoredClient* client = nullptr;
  make(id, text, client);
  return text.GetLength();
}

// The text's copy kept in the client's field, the previous one freed.
LONG HandOutText(LONG id, const char** out, LONG* length, TextMaker make, char* CGmoClient::*field) {
  CString text;
  StoredClient* client = nullptr;
  const LONG count = make(id, text, client);
  if (!client) return count;
  SetOwnedText(client->host.*field, text.c_str());
  if (out) *out = client->host.*field;
  if (length) *length = text.GetLength();
  return count;
}

CPointerArray* ResultList(LONG id, CPointerArray CGmoResult::*list) {
  StoredClient* client = FindClient(id);
  return client && client->host.m_result ? &(client->host.m_result->*list) : nullptr;
}

}  // namespace

ORVENAL_API LONG KZOhneNuvessa(LONG id) { return PrepareExport(__func__, id, kWithoutNuvessa); }
ORVENAL_API LONG KZMitNuvessa(LONG id) { return PrepareExport(__func__, id, kWithNuvessa); }
ORVENAL_API LONG KZMitNuvessaOnly(LONG id) { return PrepareExport(__func__, id, kNuvessaOnly); }

ORVENAL_API LONG KZOhneNuvessaOpt(LONG id, double* first, double* second) {
  return RunExport(__func__, LONG{0}, [&]() -> LONG {
    const LONG result = SingleVariant(id, first, second, kWithoutNuvessa);
    // The client goes back to its branded diets, as the counsellor chose them.
    if (StoredClient* client = FindClient(id)) Prepare(*client, kWithNuvessa);
    return result;
  });
}

ORVENAL_API LONG KZMitNuvessaOpt(LONG id, double* first, double* second) {
  return RunExport(__func__, LONG{0}, [&] { return SingleVariant(id, first, second, kWithNuvessa); });
}

ORVENAL_API LONG KZMitNuvessaOnlyOpt(LONG id, double* first, double* second) {
  return RunExport(__func__, LONG{0}, [&] { return SingleVariant(id, first, second, kNuvessaOnly); });
}

ORVENAL_API LONG KZOhneMitNuvessaOpt(LONG id, double* first1, double* second1, double* first2, double* second2) {
  return RunExport(__func__, LONG{0}, [&]() -> LONG {
    StoredClient* client = FindClient(id);
    if (client) {
      ClearClientResult(client->host);
      Prepare(*client, kWithoutNuvessa);
    }
    const LONG result = RunAndRead(id, first1, second1, ErgreifeErgebnisOpt1);
    if (client) Prepare(*client, kWithNuvessa);
    // Without the first variant's lists the second has nothing to go beside: its failure is the answer.
    if (result != 0) {
      if (first2) *first2 = 0;
      if (second2) *second2 = 0;
      return result;
    }
    return RunAndRead(id, first2, second2, ErgreifeErgebnisOpt2);
  });
}

ORVENAL_API CPointerArray* KZGetNutrientResult(LONG id) {
  return RunExport(__func__, static_cast<CPointerArray*>(nullptr),
                   [&] { return ResultList(id, &CGmoResult::m_nutrients); });
}

ORVENAL_API CPointerArray* KZGetFoodstuffResult(LONG id) {
  return RunExport(__func__, static_cast<CPointerArray*>(nullptr),
                   [&] { return ResultList(id, &CGmoResult::m_foodstuffs); });
}

ORVENAL_API LONG KZZeigeStoffErgebnis(LONG id, CString* text) {
  return RunExport(__func__, LONG{0}, [&] { return ShowText(id, text, NutrientText); });
}

ORVENAL_API LONG KZZeigeLMErgebnis(LONG id, CString* text) {
  return RunExport(__func__, LONG{0}, [&] { return ShowText(id, text, FoodstuffText); });
}

ORVENAL_API LONG KZLenZeigeNutErgebnisBPtr(LONG id) {
  return RunExport(__func__, LONG{0}, [&] { return TextLength(id, NutrientText); });
}

ORVENAL_API LONG KZLenZeigeLMErgebnisBPtr(LONG id) {
  return RunExport(__func__, LONG{0}, [&] { return TextLength(id, FoodstuffText); });
}

ORVENAL_API LONG KZZeigeNutErgebnisBPtr(LONG id, const char** text, LONG* length) {
  return RunExport(__func__, LONG{0},
                   [&] { return HandOutText(id, text, length, NutrientText, &CGmoClient::m_nutrientResultText); });
}

ORVENAL_API LONG KZZeigeLMErgebnisBPtr(LONG id, const char** text, LONG* length) {
  return RunExport(__func__, LONG{0},
                   [&] { return HandOutText(id, text, length, FoodstuffText, &CGmoClient::m_foodstuffResultText); });
}
