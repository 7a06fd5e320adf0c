// The plot data file of the variation mode, as another process or a person may have left it: every
// record through the reader, which drops the malformed ones. What it keeps must write and read back
// unchanged.
#include <cstdlib>
#include <string>
#include <vector>

#include "brunok/plot_values.h"
#include "clients/plot_values.h"
#include "fuzz_target.h"

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  PlotMarks marks;
  const int dropped = marks.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string text = marks.Text();
  PlotMarks again;
  if (again.Parse(text) != 0 || again.Text() != text) std::abort();
  return dropped ? "dropped" : kAccepted;
}

std::vector<Seed> WriterSeeds() {
  PlotMarks marks;
  CFK client;
  client.SetParts('C', "A0", "1234", "0001");
  AOVDZPEClientMenu* record = marks.GetOrCreate(client);
  record->End = 500;
  record->Steps = 20;
  record->StartGiven = record->EndGiven = 1;
  auto* entry = new AOVDZPEFoodstuff;
  entry->Key.SetParts('B', "LS", "1234567", nullptr);
  entry->Mark3D = 1;
  entry->End = 1e31;
  record->Foodstuffs.Add(entry);
  return {{"writer-plot-data", PlotMarks::LinesOf(*record)}};
}

}  // namespace fuzz
