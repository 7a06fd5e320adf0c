/*
 * Converts between a client's stored sports and the activities held by the sports of a list.
 * Reading empties the list's activities first, then walks the bytes with a Reader whose every Take
 * must follow a successful Has, and matches sports and variants by their ids. Writing goes the
 * other way, skips sports without activities and fills in the block count last. Both sides must
 * agree on the packed field order and sizes.
 */
#include "modules/sport/sport_buffer.h"

#include <cstring>

namespace {

constexpr DWORD kBlockHead = 6;
// 4 bytes of variant id, 2 of minutes and 8 of speed, packed without padding.
constexpr DWORD kActivitySize = 14;

class Reader {
 public:
  explicit Reader(const CByteBuffer& buffer) : data_(buffer.GetData()), size_(buffer.GetSize()) {}
  // The subtraction is unsigned: it holds only while at_ has not passed size_, which testing
  // before each Take ensures.
  bool Has(DWORD bytes) const { return size_ - at_ >= bytes; }
  template <typename T>
  T Take() {
    T value{};
    // Copied rather than cast because fields fall on unaligned offsets: the second activity of a
    // first block has its speed at byte 30.
    std::memcpy(&value, data_ + at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  void Skip(DWORD bytes) { at_ += bytes; }

 private:
  const BYTE* data_;
  DWORD size_;
  DWORD at_ = 0;
};

template <typename T>
void Put(CByteBuffer& buffer, DWORD& at, T value) {
  std::memcpy(buffer.GetData() + at, &value, sizeof value);
  at += sizeof value;
}

CSport* FindSport(const SportList& sports, LONG id) {
  for (CSport* sport : sports)
    if (sport->m_id == id) return sport;
  return nullptr;
}

}  // namespace

void ReadSportBuffer(const CByteBuffer& buffer, const SportList& sports, SHORT& period) {
  DeleteActivities(sports);
  if (buffer.GetSize() == 0) return;
  Reader reader(buffer);
  if (!reader.Has(2)) return;
  SHORT first = reader.Take<SHORT>();
  SHORT count = first;
  if (first < 0) {
    // -14 gives 14 days; -32768 has no positive SHORT, so it becomes 32767. The period is
    // therefore at least 1 after any successful read of it.
    period = static_cast<SHORT>(first == -32768 ? 32767 : -first);
    if (!reader.Has(2)) return;
    count = reader.Take<SHORT>();
  } else {
    period = 1;
  }
  for (SHORT block = 0; block < count; ++block) {
    if (!reader.Has(kBlockHead)) return;
    const LONG id = reader.Take<LONG>();
    const SHORT activities = reader.Take<SHORT>();
    CSport* sport = FindSport(sports, id);
    for (SHORT i = 0; i < activities; ++i) {
      if (!reader.Has(kActivitySize)) return;
      const LONG variant_id = reader.Take<LONG>();
      const SHORT minutes = reader.Take<SHORT>();
      const double speed = reader.Take<double>();
      // Skipped only after all three fields are taken, so that the reader stands at the next
      // activity even for an unknown sport.
      if (!sport) continue;
      SHORT variant = 0;
      if (sport->HasVariants()) {
        variant = -1;
        for (size_t v = 0; v < sport->m_variantIds.size(); ++v)
          if (sport->m_variantIds[v] == variant_id) {
            variant = static_cast<SHORT>(v);
            break;
          }
        // A variant id the catalogue no longer has drops this activity alone. A sport without
        // variants uses index 0 whatever id is stored.
        if (variant < 0) continue;
      }
      sport->AddActivity(variant, minutes, speed);
    }
  }
}

void WriteSportBuffer(CByteBuffer& buffer, const SportList& sports, SHORT period) {
  buffer.SetSize(4);
  DWORD at = 0;
  // The period must be at least 1: a stored 0 would be read back as a block count.
  Put(buffer, at, static_cast<SHORT>(-period));
  Put(buffer, at, SHORT{0});
  SHORT blocks = 0;
  for (const CSport* sport : sports) {
    if (sport->m_activities.empty()) continue;
    const DWORD count = static_cast<DWORD>(sport->m_activities.size());
    // Grows by one whole block before its fields are put, since Put checks no bounds: two
    // activities need 6 + 28 = 34 bytes.
    buffer.SetSize(at + kBlockHead + kActivitySize * count);
    Put(buffer, at, sport->m_id);
    Put(buffer, at, static_cast<SHORT>(count));
    for (const auto& activity : sport->m_activities) {
      Put(buffer, at, sport->VariantId(activity->m_variant));
      Put(buffer, at, activity->m_minutes);
      Put(buffer, at, activity->m_speed);
    }
    ++blocks;
  }
  // The count's place behind the period was reserved with 0, because the number of blocks with
  // activities is known only now.
  DWORD count_at = 2;
  Put(buffer, count_at, blocks);
}
