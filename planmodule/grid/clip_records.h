#pragma once
// What the plan grid hands the main frame for the clipboard pipe: the transfer record of one exchange,
// its count, the index of the next record and the room for the records (288 bytes each).

#include <cstdint>
#include <vector>

#include "common/clip/pipe_clip_record.h"
#include "framework/types.h"

struct CPipeTransfer {
  LONG m_nCount = 0;
  LONG m_nIndex = 0;
  std::vector<std::uint8_t> m_buffer;

  // Room for that many records; false (and no room) for a count the pipe may not announce.
  bool Allocate(LONG count) {
    std::size_t bytes = 0;
    m_nCount = m_nIndex = 0;
    m_buffer.clear();
    if (!ClipRecordBytes(count, bytes)) return false;
    m_buffer.assign(bytes, 0);
    m_nCount = count;
    return true;
  }
  bool HasRoom() const { return m_nIndex >= 0 && m_nIndex < m_nCount; }
  std::uint8_t* Record(LONG index) { return m_buffer.data() + static_cast<std::size_t>(index) * kClipRecordBytes; }
  const std::uint8_t* Record(LONG index) const {
    return m_buffer.data() + static_cast<std::size_t>(index) * kClipRecordBytes;
  }
};
