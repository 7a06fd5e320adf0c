/*
 * Starts and stops the application object and holds helpers for the exports; in headless mode a
 * box becomes a trace line with an automatic answer.
 */
#include "frame/library.h"

#include <cstring>

#include "morvax/morvax.h"
#include "orvenal/orvenal.h"
#include "session/planning_session.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

COrvenalApp& TheApp() {
  // Built on the first call, so it is ready whatever the order of static construction.
  static COrvenalApp app;
  return app;
}

void OrvenalTrace(const char* text) {
  KX_Hier_Das_Semaphore_Freigeben_Test();
  J(kOrvenalModule, text);
  KX_Hier_Das_Semaphore_Freigeben_Test();
}

bool Headless() { return KTGetNTSQLSupressMessages() != 0; }

int OrvenalBox(const char* text, UINT style) {
  if (Headless()) {
    OrvenalTrace(text);
    return win::UnattendedAnswer(style);
  }
  return win::ShowMessageBox(0, text, kOrvenalModule, style);
}

BOOL COrvenalApp::InitInstance() {
  OrvenalTrace("Init Instance begin ----------");
  // The library offers no COM classes, so there is nothing to register.
  OrvenalTrace("Init Instance end   ----------");
  return TRUE;
}

int COrvenalApp::ExitInstance() {
  OrvenalTrace("Exit Instance begin ----------");
  EndAllSessions();
  KX_Hier_DB_Zugriff_Anfordern();
  KZGMORemoveAllClients();
  KDFuzzyDietFreeLibrary(nullptr);
  KX_Hier_DB_Zugriff_Freigeben();
  OrvenalTrace("Exit Instance end   ----------");
  return 0;
}

// Comparing instead of subtracting avoids overflow for ids far apart.
int CompareNutrientIds(LONG a, LONG b) { return a > b ? 1 : a < b ? -1 : 0; }

LONG PackNutrientId(const char* code) {
  DWORD word = 0;
  // The unsigned cast keeps characters above 127 from sign-extending into the higher bytes. "GJ"
  // gives 0x47 | 0x4A << 8 = 0x4A47; null gives 0, and a fifth character is ignored.
  for (int i = 0; i < 4 && code && code[i]; ++i) word |= DWORD(static_cast<unsigned char>(code[i])) << (8 * i);
  return static_cast<LONG>(word);
}
