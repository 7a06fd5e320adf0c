#pragma once
// The choice of copied columns and options that the shared copy dialog edits: one definition at a time,
// stored per caller in its own group of the local settings file.

#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

namespace morvax {

struct CopyColumn {
  CString name;  // the stored key, compared without regard to case
  CString caption;
  LONG order = 0;  // sort key of the left-out list
  LONG id = 0;
  LONG user = 0;
  BOOL on_by_default = FALSE;
};

class CCopyDefinition {
 public:
  static constexpr int kMaxOptions = 16;

  CCopyDefinition(LONG orientation_id, LONG list_id, LONG option_id)
      : orientation_id_(orientation_id), list_id_(list_id), option_id_(option_id) {}

  void AddColumn(CopyColumn column) { columns_.push_back(std::move(column)); }
  void AddOptionName(const CString& name);
  void SetHorizontalDefault(LONG value) { horizontal_default_ = value; }

  // Reads the group's stored choice; without a stored list the columns' defaults hold.
  void Load();
  // Writes the choice to the group.
  void Store() const;

  void SwitchOn(int off_index);
  void SwitchOff(int on_index);
  void MoveUp(int on_index);
  void MoveDown(int on_index);

  const CopyColumn& Column(int index) const { return columns_[static_cast<std::size_t>(index)]; }
  // Copy order and the left-out columns, as indexes into the columns.
  const std::vector<int>& on() const { return on_; }
  const std::vector<int>& off() const { return off_; }
  // The column of the on-list position, null outside it.
  const CopyColumn* ColumnOn(LONG index) const;

  int insertion_point() const { return insertion_; }
  void set_insertion_point(int point) { insertion_ = point; }
  LONG horizontal() const { return horizontal_; }
  void set_horizontal(LONG value) { horizontal_ = value; }
  const std::vector<CString>& option_names() const { return option_names_; }
  DWORD option_bits() const { return option_bits_; }
  void set_option_bits(DWORD bits) { option_bits_ = bits; }
  BOOL Option(LONG index) const;

 private:
  void SortOff();

  LONG orientation_id_;
  LONG list_id_;
  LONG option_id_;
  LONG horizontal_ = 0;
  LONG horizontal_default_ = 0;
  std::vector<CopyColumn> columns_;
  std::vector<int> on_;
  std::vector<int> off_;
  int insertion_ = -1;
  std::vector<CString> option_names_;
  DWORD option_bits_ = 0;
};

}  // namespace morvax
