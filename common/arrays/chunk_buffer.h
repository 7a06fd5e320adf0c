#pragma once
// CChunkBuffer: a long byte sequence kept in equal chunks (24000 bytes unless set), so that growing it
// never needs one large block or copies more than a chunk. Every chunk but the last is full; the last
// holds the rest, or a full chunk when the total is a multiple of the chunk size.

#include "common/arrays/byte_buffer.h"
#include "common/arrays/growable_arrays.h"
#include "framework/types.h"

class CChunkBuffer {
 public:
  static constexpr DWORD kDefaultChunkSize = 24000;

  CChunkBuffer() = default;
  CChunkBuffer(const CChunkBuffer&) = delete;
  CChunkBuffer& operator=(const CChunkBuffer&) = delete;
  ~CChunkBuffer();

  DWORD GetSize() const { return total_; }
  DWORD GetChunkSize() const { return chunk_size_; }
  // 0 falls back to the default size; takes effect at the next sizing.
  void SetChunkSize(DWORD size) { chunk_size_ = size == 0 ? kDefaultChunkSize : size; }
  int GetChunkCount() const { return chunks_.GetCount(); }
  CByteBuffer* Chunk(int index) const;
  // The block of a chunk; null for an index outside the chunks.
  BYTE* ChunkData(int index) const;

  CChunkBuffer& SetSize(DWORD total, BOOL force = FALSE);
  CChunkBuffer& Copy(const CChunkBuffer& other);
  CChunkBuffer& AssignBuffer(const CByteBuffer& buffer);
  void Append(const CByteBuffer& buffer);
  void Append(const BYTE* bytes, DWORD count);
  // n zero bytes in front, 1 <= n <= chunk size; any other n does nothing.
  void InsertFront(DWORD n);
  // Drops the first n bytes, 1 <= n <= chunk size and n <= total; any other n does nothing.
  void RemoveFront(DWORD n);

  // Any file with the framework's Write, Read, GetLength and SeekToBegin (CFile); file errors propagate.
  template <typename File>
  void WriteToFile(File& file) const {
    for (int i = 0; i < GetChunkCount(); ++i) file.Write(Chunk(i)->GetData(), Chunk(i)->GetSize());
    file.SeekToBegin();
  }
  template <typename File>
  void ReadFromFile(File& file) {
    SetSize(static_cast<DWORD>(file.GetLength()));
    file.SeekToBegin();
    for (int i = 0; i < GetChunkCount(); ++i) file.Read(Chunk(i)->GetData(), Chunk(i)->GetSize());
    file.SeekToBegin();
  }

 private:
  DWORD total_ = 0;
  DWORD chunk_size_ = kDefaultChunkSize;
  CPointerArray chunks_;
};
