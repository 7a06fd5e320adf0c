/*
 * Walks the type C categories, their clients and the clients' sessions, and collects the sessions
 * with at least two consumption entries. The helpers wrap the library's list calls; each list
 * fetched here must go back through its matching remove call. The last function reports which
 * section the menu dialog shows.
 */
#include "menu/client_sessions.h"

#include <string>

#include "brunok/clients.h"
#include "brunok/engine.h"
#include "brunok/search_tables.h"
#include "library/forms_state.h"
#include "menu/menu_dlg.h"

int GetCategoryListOfType(char type, CategoryListRequest* list) {
  if (!list) return 0;
  CFK key;
  if (type == 0 || type == ' ')
    key = CFK("       ", 'b');
  else
    key.SetParts(type, "__", "        ", "    ");
  list->mode = 2;
  list->own_tables = 1;
  KLGetLMListFK(&key, list);
  return list->list.GetCount();
}

void RemoveCategoryList(CategoryListRequest* list) {
  if (list) KLRemoveLMList(list);
}

CPointerArray* GetClientList(const CFK& category) {
  const CFK key = category;
  return BrunokClientGetList(&key);
}

CPointerArray* GetClientSessionList(const CFK& client) {
  const CFK key = client;
  return BrunokClientGetSessionList(&key, 1);
}

void RemoveClientList(CPointerArray* list) {
  if (list) BrunokClientRemoveList(list);
}

// The three nested lists are released from the inside out. A null client or session list just ends
// its loop at once, and the remove helper accepts it.
int CollectClientSessions(CPointerArray* result, bool show, int* client_count) {
  CategoryListRequest categories;
  GetCategoryListOfType('C', &categories);
  int sessions = 0, clients = 0;
  for (int c = 0; c < categories.list.GetCount(); ++c) {
    const auto* category = static_cast<const CategoryListEntry*>(categories.list.GetAt(c));
    CPointerArray* client_list = GetClientList(category->key);
    for (int i = 0; client_list && i < client_list->GetCount(); ++i) {
      const auto* client = static_cast<const ClientListEntry*>(client_list->GetAt(i));
      CPointerArray* session_list = GetClientSessionList(client->Key);
      bool counted = false;
      for (int s = 0; session_list && s < session_list->GetCount(); ++s) {
        const auto* session = static_cast<const ClientListEntry*>(session_list->GetAt(s));
        // Counts of 1, 2 and 5 for one client add two sessions but only one client.
        if (session->ConsumptionCount <= 1) continue;
        // The entry belongs to a list freed after this loop, so the caller gets its own copy of
        // the key. With a null result the sessions are only counted.
        if (result) result->Add(new CFK(session->Key));
        ++sessions;
        if (!counted) ++clients;
        counted = true;
        if (show) {
          const CString text = CString("Erfasse Klienten mit Terminen, Nr.: ") + std::to_string(sessions).c_str() +
                               " " + session->Key.GetDisplayTextWithIdent();
          KLMessage(text.c_str());
        }
      }
      RemoveClientList(session_list);
    }
    RemoveClientList(client_list);
  }
  RemoveCategoryList(&categories);
  if (client_count) *client_count = clients;
  if (show) {
    const CString text =
        clients == 0
            ? CString("Es wurden keine Klienten mit mindestens zwei Eintr\xE4gen im Verzehrsprotokoll gefunden.")
            : CString(std::to_string(clients).c_str()) + " Klienten mit zusammen " + std::to_string(sessions).c_str() +
                  " Terminen gefunden.";
    KLMessage(text.c_str());
  }
  return sessions;
}

int GetMenuSection() {
  // The cast also gives null when no menu is registered; a menu whose window is gone answers -1 as
  // well.
  const auto* menu = dynamic_cast<CMenuDlg*>(Forms().menu);
  if (!menu || !::IsWindow(menu->GetSafeHwnd())) return -1;
  return menu->ActiveSection();
}
