#pragma once
// The heading rule of protocols built from a standard protocol.

#include <vector>

// Of headings that follow each other without a food between them only the first stays, and headings at
// the end go: a heading is kept only when a food follows it.
template <typename Entry, typename IsHeading>
void CleanUpHeadings(const std::vector<Entry>& entries, std::vector<Entry>& cleaned, IsHeading is_heading) {
  cleaned.clear();
  std::size_t last_food_end = 0;
  for (const Entry& entry : entries) {
    const bool heading = is_heading(entry);
    if (heading && !cleaned.empty() && is_heading(cleaned.back())) continue;
    cleaned.push_back(entry);
    if (!heading) last_food_end = cleaned.size();
  }
  cleaned.resize(last_food_end);
}
