#pragma once
// A group or modifier of a client's diet lists, made and freed by the diet library; the database layer
// reads the ids of a client's chosen modifiers.

#include "framework/cstring.h"
#include "framework/types.h"

// A group or modifier of a client's diet lists, made and freed by the library.
struct KDDietEntry {
  LONG m_index = 0;  // in the module set
  DWORD m_sort = 0;
  LONG m_id = 0;
  LONG m_index2 = 0;
  LONG m_zero1 = 0, m_zero2 = 0;
  LONG m_hasDialog = 0;
  LONG m_needsProfile = 0;
  CString m_name;
};
