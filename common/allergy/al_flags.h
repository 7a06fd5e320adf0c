#pragma once
// CAlFlags: the allergen flags of one food, recipe or client in two groups (contains, traces possible),
// each four 32-bit words and the 24-character text in which the tables store and the libraries pass it.
// Word k of a group always carries its selector bit 1 << k; the flags proper are bits 4 to 31.

#include "framework/cstring.h"
#include "framework/types.h"

class CAlFlags {
 public:
  CAlFlags();

  void Clear();
  void SetSelectorBits();
  // Selector bits, snapshots and both texts from the words; call before storing or handing on the texts.
  void UpdateTexts();

  DWORD m_contains[4] = {};
  DWORD m_traces[4] = {};
  DWORD m_contains_snapshot[4] = {};
  DWORD m_traces_snapshot[4] = {};
  CString m_contains_text;
  CString m_traces_text;
};

// The words of both groups from the two texts just read: each decoded into a 16-byte block (zeros when
// shorter), then the selector bits.
void UnpackFlagBlocks(CAlFlags& flags);
