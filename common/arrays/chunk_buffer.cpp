/*
 * Splits a long byte sequence over heap-allocated CByteBuffer chunks whose pointers sit in one
 * array. SetSize makes, drops and resizes the chunks and keeps total_ in step; the other changing
 * methods go through it. The order matters: growing happens before bytes are moved in, shrinking
 * after the bytes to keep have been moved forward.
 */
#include "common/arrays/chunk_buffer.h"

#include <cstring>
#include <memory>

namespace {

// The chunk objects are owned through the pointer array; these two are the only places that make and
// destroy them.
CByteBuffer* NewChunk() { return std::make_unique<CByteBuffer>().release(); }
// The array holds plain void pointers, so the cast back is what lets the chunk's destructor run.
void DeleteChunk(void* chunk) { std::unique_ptr<CByteBuffer>(static_cast<CByteBuffer*>(chunk)).reset(); }

}  // namespace

CChunkBuffer::~CChunkBuffer() {
  for (int i = 0; i < chunks_.GetCount(); ++i) DeleteChunk(chunks_.GetData()[i]);
}

CByteBuffer* CChunkBuffer::Chunk(int index) const {
  if (index < 0) return nullptr;
  return static_cast<CByteBuffer*>(chunks_.GetAtOrNull(index));
}

BYTE* CChunkBuffer::ChunkData(int index) const {
  CByteBuffer* chunk = Chunk(index);
  return chunk == nullptr ? nullptr : chunk->GetData();
}

CChunkBuffer& CChunkBuffer::SetSize(DWORD total, BOOL force) {
  // force is for callers that have changed chunk_size_: the total may be the same while the chunks
  // need another layout.
  if (total == total_ && !force) return *this;
  const DWORD c = chunk_size_;
  // Rounds up: 50000 bytes in chunks of 24000 need 2 + 1 = 3 chunks, the last with 2000 bytes.
  const int needed = static_cast<int>(total / c + (total % c > 0 ? 1 : 0));
  for (int i = chunks_.GetCount() - 1; i >= needed; --i) {
    DeleteChunk(chunks_.GetData()[i]);
    // The array keeps slots between count and capacity as they were, so a deleted chunk's pointer
    // would linger there.
    chunks_.GetData()[i] = nullptr;
  }
  const int old = chunks_.GetCount() < needed ? chunks_.GetCount() : needed;
  chunks_.SetSize(needed);
  for (int i = old; i < needed; ++i) chunks_[i] = NewChunk();
  for (int i = 0; i < needed; ++i) {
    const bool last = i == needed - 1;
    // Old chunks are sized too: a formerly short last chunk must become full once others follow
    // it.
    Chunk(i)->SetSize(last && total % c != 0 ? total % c : c);
  }
  total_ = total;
  return *this;
}

CChunkBuffer& CChunkBuffer::Copy(const CChunkBuffer& other) {
  if (this == &other) return *this;
  // The chunk size comes first, so that both buffers have the same layout and can be copied chunk
  // by chunk.
  chunk_size_ = other.chunk_size_;
  SetSize(other.total_, TRUE);
  for (int i = 0; i < GetChunkCount(); ++i) Chunk(i)->Copy(*other.Chunk(i));
  return *this;
}

CChunkBuffer& CChunkBuffer::AssignBuffer(const CByteBuffer& buffer) {
  // With the source's size as chunk size, the whole content lands in a single chunk.
  chunk_size_ = buffer.GetSize() == 0 ? kDefaultChunkSize : buffer.GetSize();
  SetSize(0, TRUE);
  Append(buffer);
  return *this;
}

void CChunkBuffer::Append(const CByteBuffer& buffer) { Append(buffer.GetData(), buffer.GetSize()); }

void CChunkBuffer::Append(const BYTE* bytes, DWORD n) {
  if (n == 0 || bytes == nullptr) return;
  const int k = GetChunkCount();
  const DWORD s = k > 0 ? Chunk(k - 1)->GetSize() : 0;
  // Must be taken before SetSize, which fills up the last chunk. With 50000 bytes in chunks of
  // 24000, s is 2000 and free 22000; appending 30000 puts 22000 there and 8000 into a new chunk.
  const DWORD free = k > 0 ? chunk_size_ - s : 0;
  SetSize(total_ + n);
  DWORD done = 0;
  if (free > 0) {
    done = n < free ? n : free;
    std::memcpy(Chunk(k - 1)->GetData() + s, bytes, done);
  }
  for (int i = k; done < n; ++i) {
    CByteBuffer* chunk = Chunk(i);
    std::memcpy(chunk->GetData(), bytes + done, chunk->GetSize());
    done += chunk->GetSize();
  }
}

void CChunkBuffer::InsertFront(DWORD n) {
  const DWORD c = chunk_size_;
  if (n < 1 || n > c) return;
  const int k = GetChunkCount();
  SetSize(total_ + n);
  // From the old last chunk down: the bytes that no longer fit go to the start of the next chunk, whose
  // own bytes have already moved on; the rest move back by n within the chunk.
  for (int i = k - 1; i >= 0; --i) {
    BYTE* data = Chunk(i)->GetData();
    // total_ has already grown, so n is taken off again to get the old length of the last chunk.
    // With chunks of 10, 25 bytes and n = 3, that is 25 - 20 = 5.
    const DWORD size = i == k - 1 ? (total_ - n) - DWORD(k - 1) * c : c;
    if (size + n > c) {
      const DWORD spill = size + n - c;
      std::memcpy(Chunk(i + 1)->GetData(), data + (size - spill), spill);
      std::memmove(data + n, data, size - spill);
    } else {
      std::memmove(data + n, data, size);
    }
  }
  std::memset(Chunk(0)->GetData(), 0, n);
}

void CChunkBuffer::RemoveFront(DWORD n) {
  const DWORD c = chunk_size_;
  if (n < 1 || n > c || n > total_) return;
  const int k = GetChunkCount();
  for (int i = 0; i < k; ++i) {
    CByteBuffer* chunk = Chunk(i);
    const DWORD size = chunk->GetSize();
    if (size > n) std::memmove(chunk->GetData(), chunk->GetData() + n, size - n);
    if (i + 1 < k) {
      CByteBuffer* next = Chunk(i + 1);
      const DWORD moved = next->GetSize() < n ? next->GetSize() : n;
      // The next chunk has not been shifted yet, so its first bytes are still the ones that belong
      // here; this is why the loop runs upwards. With chunks of 10, 23 bytes and n = 4, the last 3
      // bytes move to offset 6 of the second chunk, and SetSize(19) drops the third.
      std::memcpy(chunk->GetData() + (c - n), next->GetData(), moved);
    }
  }
  SetSize(total_ - n);
}
