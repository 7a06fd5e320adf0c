#pragma once
// The library's single application object: its start when the library is loaded and its end when the
// process is done with it.

#include "framework/cstring.h"
#include "framework/types.h"

class CDLL {
 public:
  explicit CDLL(const char* application_name) : m_pszAppName(application_name) {}

  BOOL InitInstance();
  int ExitInstance();

  bool Started() const { return m_started; }
  bool Ended() const { return m_ended; }

  CString m_pszAppName;

 private:
  bool m_started = false;
  bool m_ended = false;
};

CDLL& TheLibrary();
