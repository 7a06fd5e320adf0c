#pragma once
// The plot settings of the foodstuff variation mode as one process keeps them, and their file: read when
// the library starts, merged into the file when it ends, so that the clients another process changed in
// the meantime keep that process's state.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "brunok/plot_values.h"

class PlotMarks {
 public:
  PlotMarks() = default;
  ~PlotMarks();
  PlotMarks(const PlotMarks&) = delete;
  PlotMarks& operator=(const PlotMarks&) = delete;

  AOVDZPEClientMenu* GetOrCreate(const CFK& client);
  AOVDZPEClientMenu* Find(const CFK& client) const;
  int Count() const { return static_cast<int>(clients_.size()); }

  // Replaces the records by those of the file; a missing file leaves none.
  void Load(const std::string& path);
  // Writes the file anew from its present content with this process's changed and new records, through a
  // temporary file, under a lock of the folder; false (the old file whole) when that failed.
  bool Save(const std::string& path);
  void Clear();

  // The records of a file's text; malformed ones are dropped with a trace line. The number dropped.
  int Parse(std::string_view text);
  // The lines of every record, in order.
  std::string Text() const;
  // The lines of one record as the file holds them.
  static std::string LinesOf(const AOVDZPEClientMenu& client);

 private:
  struct Client {
    std::unique_ptr<AOVDZPEClientMenu> record;
    std::string as_loaded;  // its lines when loaded or made; a differing record was changed here
  };
  std::vector<Client> clients_;
};

void FreeFoodstuffs(AOVDZPEClientMenu& client);
