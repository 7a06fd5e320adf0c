#pragma once
// Field bindings: a data form names its fields once, in a table of bindings (control, record member,
// changed flag, kind, input guard, record part). The table shows a record in the controls, reads a
// control's text back into its member with only that field's changed flag set, and builds each field's
// input guard. ProgrammaticChangeScope marks a form rewriting its own controls, so that the notifications
// this causes write and record nothing.

#include <memory>
#include <span>

#include "framework/cstring.h"
#include "framework/types.h"

class CNumberFormat;

// Text as typed; a 16-bit integer; a quantity with three significant digits; a parameter with two
// decimals in a field of the binding's width.
enum class BoundKind { kText, kInteger, kQuantity, kParameter };

struct FieldGuard {
  enum Kind { kNone, kCharacters, kDigits };
  Kind kind = kNone;
  int first = 0, second = 0;  // the length, or the integer digits and decimals

  static constexpr FieldGuard Characters(int length) { return {kCharacters, length, 0}; }
  static constexpr FieldGuard Digits(int integer_digits, int decimals) { return {kDigits, integer_digits, decimals}; }
};

template <class Record>
struct ControlBinding {
  int id = 0;
  BoundKind kind = BoundKind::kText;
  CString Record::*text = nullptr;
  SHORT Record::*integer = nullptr;
  double Record::*decimal = nullptr;
  LONG Record::*changed = nullptr;
  LONG part = 0;
  FieldGuard guard;
  int width = 0;
  // The most characters the table's field holds: the control takes no more (0 no limit, as a memo).
  int length = 0;

  bool Numeric() const { return kind != BoundKind::kText; }
  constexpr ControlBinding Limited(int characters) const {
    ControlBinding binding = *this;
    binding.length = characters;
    return binding;
  }
};

template <class R>
constexpr ControlBinding<R> BindText(int id, CString R::*text, LONG R::*changed, LONG part, FieldGuard guard = {}) {
  return {id, BoundKind::kText, text, nullptr, nullptr, changed, part, guard, 0, 0};
}
template <class R>
constexpr ControlBinding<R> BindInteger(int id, SHORT R::*value, LONG R::*changed, LONG part, FieldGuard guard) {
  return {id, BoundKind::kInteger, nullptr, value, nullptr, changed, part, guard, 0, 0};
}
template <class R>
constexpr ControlBinding<R> BindQuantity(int id, double R::*value, LONG R::*changed, LONG part, FieldGuard guard) {
  return {id, BoundKind::kQuantity, nullptr, nullptr, value, changed, part, guard, 0, 0};
}
template <class R>
constexpr ControlBinding<R> BindParameter(int id, double R::*value, LONG R::*changed, LONG part, int width,
                                          FieldGuard guard) {
  return {id, BoundKind::kParameter, nullptr, nullptr, value, changed, part, guard, width, 0};
}

template <class R>
const ControlBinding<R>* FindBinding(std::span<const ControlBinding<R>> table, int id) {
  for (const ControlBinding<R>& binding : table)
    if (binding.id == id) return &binding;
  return nullptr;
}

// The number readers of the fields: a 16-bit integer (non-digits end it, empty gives 0) and a decimal
// number (the first '.' kept, else the first ',' read as one; not a number gives 0).
SHORT ReadFieldInteger(const char* text);
double ReadFieldDecimal(const char* text);
// A decimal value as its kind shows it, with the settings' decimal character; a quantity of 0 is empty.
CString DecimalFieldText(BoundKind kind, double value, int width);
// The guard of the rule, none without one.
std::unique_ptr<CNumberFormat> MakeFieldGuard(const FieldGuard& guard);

// The record member's value as its control shows it.
template <class R>
CString BoundText(const R& record, const ControlBinding<R>& binding) {
  switch (binding.kind) {
    case BoundKind::kText:
      return record.*binding.text;
    case BoundKind::kInteger: {
      CString text;
      text.Format("%d", record.*binding.integer);
      return text;
    }
    default:
      return DecimalFieldText(binding.kind, record.*binding.decimal, binding.width);
  }
}

// Reads the control's text into the member; sets the changed flag and answers true when the value changed.
template <class R>
bool StoreBoundText(R& record, const ControlBinding<R>& binding, const CString& text) {
  switch (binding.kind) {
    case BoundKind::kText:
      if (text == record.*binding.text) return false;
      record.*binding.text = text;
      break;
    case BoundKind::kInteger: {
      const SHORT value = ReadFieldInteger(text);
      if (value == record.*binding.integer) return false;
      record.*binding.integer = value;
      break;
    }
    default: {
      const double value = ReadFieldDecimal(text);
      if (value == record.*binding.decimal) return false;
      record.*binding.decimal = value;
      break;
    }
  }
  record.*binding.changed = 1;
  return true;
}

// The programmatic-change flag for a scope, put back as it was: an undo replay may already hold it.
class ProgrammaticChangeScope {
 public:
  explicit ProgrammaticChangeScope(int& flag) : flag_(flag), saved_(flag) { flag_ = 1; }
  ~ProgrammaticChangeScope() { flag_ = saved_; }
  ProgrammaticChangeScope(const ProgrammaticChangeScope&) = delete;
  ProgrammaticChangeScope& operator=(const ProgrammaticChangeScope&) = delete;

 private:
  int& flag_;
  int saved_;
};
