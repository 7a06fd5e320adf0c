#include "common/clip/pipe_clip_record.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

void PutField(const CString& text, std::uint8_t* field, std::size_t size) {
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), size - 1);
  std::memcpy(field, text.c_str(), length);
}

CString TakeField(const std::uint8_t* field, std::size_t size) {
  const auto* text = reinterpret_cast<const char*>(field);
  return CString(std::string(text, strnlen(text, size - 1)).c_str());
}

}  // namespace

void WriteClipRecord(const CString& key_text, const CString& name, std::uint8_t* record) {
  std::memset(record, 0, kClipRecordBytes);
  PutField(key_text, record, kClipKeyBytes);
  PutField(name, record + kClipKeyBytes, kClipNameBytes);
}

void ReadClipRecord(const std::uint8_t* record, CString& key_text, CString& name) {
  key_text = TakeField(record, kClipKeyBytes);
  name = TakeField(record + kClipKeyBytes, kClipNameBytes);
}

namespace {

// The words of a key text, at most three; false when one is longer than a key's word.
bool KeyWords(const CString& text, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  for (const char c : text.str() + ' ') {
    if (c != ' ') {
      word += c;
      continue;
    }
    if (word.empty()) continue;
    if (word.size() > static_cast<std::size_t>(kMaxClipKeyWord)) return false;
    if (words.size() < 3) words.push_back(word);
    word.clear();
  }
  return true;
}

CFK KeyOfWords(const std::vector<std::string>& words) {
  CFK key(nullptr, 'b');
  if (words.size() == 1) key.SetFromText(words[0].c_str(), 'B');
  if (words.size() == 3) key.SetParts(words[0][0], words[1].c_str(), words[2].c_str(), "    ");
  return key;
}

}  // namespace

bool KeyFromClipText(const CString& text, CFK& key) {
  key = CFK(nullptr, 'b');
  std::vector<std::string> words;
  if (!KeyWords(text, words)) return false;
  if (words.size() != 1 && words.size() != 3) return true;
  // The programs write a key as its shown text: a key whose shown text would not read back as itself
  // (one without provider, or of a type that shows no ident) would arrive as another.
  const CFK made = KeyOfWords(words);
  std::vector<std::string> again;
  if (!KeyWords(made.GetDisplayText(), again) || KeyOfWords(again) != made) return false;
  key = made;
  return true;
}

void WriteClipCount(LONG count, std::uint8_t* bytes) {
  const auto value = static_cast<std::uint32_t>(count);
  for (std::size_t i = 0; i < kClipCountBytes; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

LONG ReadClipCount(const std::uint8_t* bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < kClipCountBytes; ++i) value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  return static_cast<LONG>(value);
}

bool IsClipCountValid(LONG count) { return count >= 0 && count <= kMaxClipRecords; }

bool ClipRecordBytes(LONG count, std::size_t& bytes) {
  bytes = 0;
  if (!IsClipCountValid(count)) return false;
  bytes = static_cast<std::size_t>(count) * kClipRecordBytes;
  return true;
}
