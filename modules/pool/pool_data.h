#pragma once
// The stored data of the pool module's modifiers, field by field and little-endian: the switch lists of
// the on/off and logo modifiers, the work-and-leisure PAL, the presentations' entries, the allergy words
// and the energy change. An empty block means no change to every reader; a block whose counts reach past
// its end is unreadable and changes nothing.

#include <array>
#include <optional>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "framework/types.h"
#include "modules/common/list_block.h"

// The tags of the switch lists' messages.
inline constexpr const char* kOnOffTag = "OFF.GMO";
inline constexpr const char* kLogoTag = "DLGLOGO.GMO";
inline constexpr const char* kLogoDisplayTag = "HeskLogo.GMO";

enum class SwitchList {
  kNone,      // no block, or one too short for an entry: the profile's own switches
  kEntries,   // read, in block order
  kRefused,   // another format version, reported
  kCutShort,  // a count reaching past the block: unreadable, it changes nothing
};
SwitchList ReadSwitchList(const CByteBuffer* data, const char* tag, std::vector<ListBlockEntry>& entries);

struct WorkLeisureData {
  static constexpr DWORD kSize = 10;
  double pal = 0;
  WORD sport = 0;  // 1: the sport allowance is taken
};
// Only a block of exactly 10 bytes holds the data.
std::optional<WorkLeisureData> ReadWorkLeisure(const CByteBuffer* data);
void WriteWorkLeisure(const WorkLeisureData& values, CByteBuffer& data);

// The packed nutrient ids of the presentation entries, in block order; none for a block whose entry runs
// past its end.
std::optional<std::vector<DWORD>> PresentationEntries(const CByteBuffer& data);

// Words 0-3 of the allergy flag set: the block's first bytes (at most 16), zero-padded, each word with
// its marker bit (1, 2, 4, 8); the markers alone without a block.
std::array<DWORD, 4> ReadAllergyWords(const CByteBuffer* data);
void WriteAllergyWords(const std::array<DWORD, 4>& words, CByteBuffer& data);

// The energy in the unit of "GJZB": 2 bytes the 16-bit value, 4 bytes thousandths; none for other sizes.
std::optional<double> ReadEnergyChange(const CByteBuffer* data);
// The 4-byte form: the value in thousandths, rounded half up.
void WriteEnergyChange(double value, CByteBuffer& data);

// The energy-change dialog's start: the stored value (choice 1) or the reference (choice 0), in kcal
// when energy is shown so, rounded half up.
struct EnergyChangeStart {
  LONG value = 0;
  int choice = 0;
};
EnergyChangeStart EnergyChangeStartOf(const CByteBuffer* data, double reference, bool calories);
// The largest dialog value in its unit that the 4-byte form holds (4294967.295 kJ at most).
LONG EnergyChangeLimit(bool calories);
// What OK stores: choice 0 empties the block; choice 1 writes the value, unless it is the stored value
// shown unchanged, which keeps the block (a kcal value written back would drift by the rounding).
void StoreEnergyChange(int choice, LONG value, const EnergyChangeStart& start, bool calories, CByteBuffer& data);

// The order of the presentation list: two presentations (CKDPresentation) by their sort keys, unsigned;
// 1, 0 or -1 as the first is greater, equal or smaller.
int ComparePresentationOrder(void* first, void* second);

// The factors between kilojoules and kilocalories.
inline double KJToKcal(double value) { return value * 0.23884589662749595; }
inline double KcalToKJ(double value) { return value * 4.1868; }
