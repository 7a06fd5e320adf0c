#pragma once
// The tables of the settings by id: which key of which section each id stands for, its kind, its default
// and what may be done with it.

#include <span>

#include "framework/types.h"

namespace tamsil {

struct IntegerSetting {
  LONG id;
  const char* section;
  const char* key;
  bool yes_no;
  LONG start_default;
  bool settable;
  bool rereadable;
  LONG reread_default;
  bool read_at_start;
  bool written_by_write_all;
};

enum class TextKind {
  plain,
  trimmed,    // working texts: blanks, tabs and line ends go at both ends
  flag_word,  // a number kept as text: atol on the way in, signed decimal on the way out
  decimal,    // the decimal character of WIN.INI
};

struct TextSetting {
  LONG id;
  const char* section;
  const char* key;
  const char* default_value;
  int read_size;  // the profile buffer: at most read_size - 1 characters count
  TextKind kind;
  bool settable;
  bool read_at_start;
};

struct DoubleSetting {
  LONG id;
  const char* section;
  const char* key;
  double default_value;
};

enum class ListKind { text, color, number };

struct ListSetting {
  LONG id;
  ListKind kind;
  const char* section;
  const char* prefix;
};

inline constexpr LONG kOsId = 10072;

std::span<const IntegerSetting> IntegerSettings();
std::span<const TextSetting> TextSettings();
std::span<const DoubleSetting> DoubleSettings();
std::span<const ListSetting> ListSettings();

const IntegerSetting* FindIntegerSetting(LONG id);
const TextSetting* FindTextSetting(LONG id);
const DoubleSetting* FindDoubleSetting(LONG id);
const ListSetting* FindListSetting(LONG id);

}  // namespace tamsil
