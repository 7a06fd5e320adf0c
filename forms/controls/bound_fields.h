#pragma once
// A form's bound fields over its window: the binding table's controls show a record, and a control
// whose input is complete (its focus left) is read back into the record. The form writes the record's
// part the binding names; the notifications of its own rewrites are quiet under the programmatic flag.

#include <span>

#include "controls/field_bindings.h"
#include "gui_controls/dialog.h"

template <class Record>
class BoundFields {
 public:
  BoundFields(CDialog& form, std::span<const ControlBinding<Record>> table, int& programmatic)
      : form_(form), table_(table), programmatic_(programmatic) {}

  void Show(const Record& record) {
    ProgrammaticChangeScope quiet(programmatic_);
    for (const ControlBinding<Record>& binding : table_)
      if (CWnd* control = form_.GetDlgItem(binding.id)) control->SetWindowText(BoundText(record, binding));
  }

  // The binding whose member took the control's text, null when nothing changed (or the id is unbound,
  // or the form itself is rewriting its controls).
  const ControlBinding<Record>* Take(int id, Record& record) const {
    const ControlBinding<Record>* binding = FindBinding(table_, id);
    CWnd* control = binding && !programmatic_ ? form_.GetDlgItem(id) : nullptr;
    if (!control) return nullptr;
    CString text;
    control->GetWindowText(text);
    return StoreBoundText(record, *binding, text) ? binding : nullptr;
  }

  const ControlBinding<Record>* Find(int id) const { return FindBinding(table_, id); }

 private:
  CDialog& form_;
  std::span<const ControlBinding<Record>> table_;
  int& programmatic_;
};
