/*
 * Builds and destroys the flat sports records the host reads. Building copies the texts into fixed
 * fields and allocates a separate object for each text row and level, so the record no longer
 * depends on its source. The record's arrays hold bare pointers, so it has to be destroyed through
 * the delete function here, which frees those objects first.
 */
#include "sports/sports_record.h"

#include <algorithm>
#include <cstring>

namespace {

// Copying at most size - 1 characters into a zeroed field keeps the last byte zero: "Tennis" in a
// field of 4 becomes "Ten".
void CopyCut(char* field, std::size_t size, const char* text) {
  std::memset(field, 0, size);
  if (text) std::strncpy(field, text, size - 1);
}

}  // namespace

SportsDisplayRecord* NewSportsRecord(const SportsDisplayEntry* entry) {
  auto* record = new SportsDisplayRecord;
  if (!entry) return record;
  record->m_id = entry->id;
  // A longer name than the field holds is cut: the host reads a zero-ended field.
  CopyCut(record->m_name, sizeof record->m_name, entry->name);
  record->m_single = entry->single;
  std::copy(std::begin(entry->values), std::end(entry->values), record->m_ranges);
  // The longest list sets the number of rows. With 2 numbers, 3 first texts and 1 second text
  // there are 3 rows, the last with number -1 and an empty second text.
  const std::size_t count = std::max({entry->numbers.size(), entry->texts1.size(), entry->texts2.size()});
  for (std::size_t i = 0; i < count; ++i) {
    auto* text = new SportsTextEntry;
    text->m_number = i < entry->numbers.size() ? entry->numbers[i] : -1;
    CopyCut(text->m_text1, sizeof text->m_text1, i < entry->texts1.size() ? entry->texts1[i] : nullptr);
    CopyCut(text->m_text2, sizeof text->m_text2, i < entry->texts2.size() ? entry->texts2[i] : nullptr);
    record->m_texts.Add(text);
  }
  for (const SportsLevelSource* source : entry->levels) {
    if (!source) {
      // The null keeps later levels at their source index, and deleting it later does nothing.
      record->m_levels.Add(nullptr);
      continue;
    }
    auto* level = new SportsLevelEntry;
    level->m_word1 = source->word1;
    level->m_word2 = source->word2;
    level->m_value = source->value;
    CopyCut(level->m_text, sizeof level->m_text, source->text);
    record->m_levels.Add(level);
  }
  return record;
}

// Leaves m_activities alone; DeleteSportsRecord frees those links before calling this.
void ClearSportsRecord(SportsDisplayRecord& record) {
  for (int i = 0; i < record.m_texts.GetCount(); ++i) delete static_cast<SportsTextEntry*>(record.m_texts[i]);
  record.m_texts.RemoveAll();
  for (int i = 0; i < record.m_levels.GetCount(); ++i) delete static_cast<SportsLevelEntry*>(record.m_levels[i]);
  record.m_levels.RemoveAll();
  record.m_pointer = nullptr;
  record.m_id = 0;
  std::memset(record.m_name, 0, 4);
  record.m_single = 0;
  std::fill(std::begin(record.m_ranges), std::end(record.m_ranges), 0.0);
}

void DeleteSportsRecord(SportsDisplayRecord* record) {
  if (!record) return;
  for (int i = 0; i < record->m_activities.GetCount(); ++i)
    delete static_cast<SportsActivityLink*>(record->m_activities[i]);
  record->m_activities.RemoveAll();
  ClearSportsRecord(*record);
  delete record;
}
