#pragma once
// The choice of a session's standard protocol, shared by the client data form and the consumption forms:
// the plan choice of the dialogs library, preset with the record's standard protocol (type "S" and
// provider "__" when it has none). A new choice goes into the record and the session (mode 2) and, when a
// display is given, its text into the display. 0 when nothing was chosen, the chosen key is empty or the
// write failed (the record then keeps its old key); else 1.

#include "brunok/clients.h"
#include "framework/types.h"

int ChooseStandardProtocol(HWND parent, const CFK& key, ClientDataRecord* record, HWND display);
