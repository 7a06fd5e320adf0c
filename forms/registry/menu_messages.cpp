#include "registry/menu_messages.h"

// No form answers a code or timer of the menu yet.
bool HandleFormsCode(MenuDialog&, WPARAM, LPARAM, LRESULT&) { return false; }

bool HandleFormsTimer(MenuDialog&, UINT_PTR) { return false; }
