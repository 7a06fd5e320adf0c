#include "common/allergy/al_flags.h"

#include <cstring>

#include "common/arrays/byte_buffer.h"

namespace {

constexpr DWORD kEmptyGroup[4] = {1, 2, 4, 8};

CString GroupText(const DWORD (&words)[4]) {
  CByteBuffer bytes;
  bytes.SetSize(16);
  for (int k = 0; k < 4; ++k)
    for (int b = 0; b < 4; ++b) bytes.GetData()[k * 4 + b] = static_cast<BYTE>(words[k] >> (8 * b));
  CHeapText text = bytes.EncodeText();
  return text ? CString(text.get()) : CString();
}

void GroupFromText(const CString& text, DWORD (&words)[4]) {
  BYTE block[16] = {};
  CByteBuffer bytes;
  bytes.DecodeText(text.c_str());
  // An empty text decodes to no block at all.
  if (bytes.GetSize() > 0) std::memcpy(block, bytes.GetData(), bytes.GetSize() < 16 ? bytes.GetSize() : 16);
  for (int k = 0; k < 4; ++k) {
    words[k] = 0;
    for (int b = 0; b < 4; ++b) words[k] |= static_cast<DWORD>(block[k * 4 + b]) << (8 * b);
  }
}

}  // namespace

CAlFlags::CAlFlags() { Clear(); }

void CAlFlags::Clear() {
  for (int k = 0; k < 4; ++k) {
    m_contains[k] = m_traces[k] = kEmptyGroup[k];
    m_contains_snapshot[k] = m_traces_snapshot[k] = 0;
  }
  m_contains_text.Empty();
  m_traces_text.Empty();
  UpdateTexts();
}

void CAlFlags::SetSelectorBits() {
  for (int k = 0; k < 4; ++k) {
    m_contains[k] |= kEmptyGroup[k];
    m_traces[k] |= kEmptyGroup[k];
  }
}

void CAlFlags::UpdateTexts() {
  SetSelectorBits();
  std::memcpy(m_contains_snapshot, m_contains, sizeof m_contains);
  std::memcpy(m_traces_snapshot, m_traces, sizeof m_traces);
  m_contains_text = GroupText(m_contains_snapshot);
  m_traces_text = GroupText(m_traces_snapshot);
}

void UnpackFlagBlocks(CAlFlags& flags) {
  GroupFromText(flags.m_contains_text, flags.m_contains);
  GroupFromText(flags.m_traces_text, flags.m_traces);
  flags.SetSelectorBits();
}
