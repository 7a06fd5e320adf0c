#include "clients/standard_protocol_choice.h"

#include <cstring>

#include "brunok/clients.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kStopTitle = 19100000;

bool Usable(const char* text) { return text && *text && *text != ' '; }

}  // namespace

int ChooseStandardProtocol(HWND parent, const CFK& key, ClientDataRecord* record, HWND display) {
  if (!record) return 0;
  int result = 1;
  const CFK old_key = record->StandardProtocol;
  const char type_char = old_key.GetTypeChar();
  const CString old_type = type_char ? CString(&type_char, 1) : CString(), old_provider = old_key.GetProvider();
  const CString old_name = old_type == "g" || old_type == "S" ? CString(old_key.GetLastPart()) : CString();
  SavenoStddPlanStart start;
  const char* chosen = SavenoStddPlanWahlFrom(old_key, parent, start);
  if (!chosen || !*chosen) return 0;
  const CString name = chosen;
  const CString type = start.type, provider = start.provider;
  // Only a plan of type S with a provider of two characters is taken, and only when it is another one.
  if (type != "S" || provider.GetLength() != 2) return result;
  if (name == old_name && type == old_type && provider == old_provider) return result;
  CFK made;
  if (Usable(type) && Usable(provider))
    made.SetParts(type[0], provider, name, "    ");
  else
    made.SetFromText(name, 'b');
  record->StandardProtocol = made;
  record->StandardProtocolChanged = 1;
  if (!BrunokClientPutData(&key, record, 2)) {
    // A choice the session did not take is no choice: the form keeps showing what is stored.
    record->StandardProtocol = old_key;
    record->StandardProtocolChanged = 0;
    KAMsgStop(T(kStopTitle), "Das Standardprotokoll konnte nicht gespeichert werden.");
    return 0;
  }
  if (display) {
    if (made.IsIdentEmpty()) {
      result = 0;
      SetWindowText(display, "");
    } else {
      SetWindowText(display, made.GetDisplayText());
    }
  }
  return result;
}
