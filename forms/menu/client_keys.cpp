/*
 * Keeps the current client key (type C), the current plan key (type F) and the working mode in
 * step with the settings library. A switch loads both keys, picks one by mode, then stores the
 * pair together with the standard protocol of the picked key. Each load rereads the settings
 * before it asks for a key.
 */
#include "menu/client_keys.h"

#include "brunok/sessions.h"
#include "library/forms_state.h"
#include "tamsil/tamsil.h"

namespace {

CFK EmptyKey() { return CFK(nullptr, 'b'); }

CFK DefaultKey(char type) {
  CFK key;
  key.SetParts(type, "A0", "        ", "    ");
  return key;
}

}  // namespace

bool& ModeChanged() { return Forms().mode_changed; }

void LoadCurrentClientKeys(CFK* client, CFK* plan) {
  KTReReadGV();
  KTReReadClient2();
  KTReReadGV2();
  CFK key = EmptyKey();
  KTGetClient2(&key);
  *client = key.GetTypeChar() == 'C' ? key : DefaultKey('C');
  // The variable still holds the client read above; if no plan replaces it, its type C fails the F
  // test and the default plan key is used.
  KTGetGV2(&key);
  *plan = key.GetTypeChar() == 'F' ? key : DefaultKey('F');
}

void PickCurrentKey(LONG mode, const CFK* client, const CFK* plan, CFK* current) {
  *current = mode != 0 ? *plan : *client;
}

void StoreCurrentClientKeys(LONG mode, CFK* client, CFK* plan, const CFK* current) {
  if (mode != 0 && current->GetTypeChar() == 'F')
    *plan = *current;
  else if (current->GetTypeChar() == 'C')
    *client = *current;
  // With the flag set, SwitchClientMode writes the mode itself once the keys are stored.
  if (!ModeChanged()) KTSetGV(mode);
  if (client->GetTypeChar() == 'C') KTSetClient2(client);
  if (plan->GetTypeChar() == 'F') KTSetGV2(plan);
  KTWriteIniClient2();
  KTWriteIniGV2();
  if (!ModeChanged()) KTWriteIniWasGV();
  CFK protocol = EmptyKey();
  if (BrunokGetStddRecord(current, &protocol)) KTWriteIniStddRecord2(&protocol);
}

void SwitchClientMode(LONG mode) {
  CFK client = EmptyKey();
  CFK plan = EmptyKey();
  CFK current = EmptyKey();
  LoadCurrentClientKeys(&client, &plan);
  PickCurrentKey(mode, &client, &plan, &current);
  StoreCurrentClientKeys(mode, &client, &plan, &current);
  if (ModeChanged()) {
    KTSetGV(mode);
    KTWriteIniWasGV();
  }
}

CFK* GetCurrentClientKey(CFK* key) {
  CFK current = EmptyKey();
  KTReReadGV();
  KTReReadClient2();
  KTReReadGV2();
  if (KTGetGV())
    KTGetGV2(&current);
  else
    KTGetClient2(&current);
  *key = current;
  return key;
}
