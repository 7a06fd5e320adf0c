// The pool modifiers' stored data, as a client's selection brings it (a backup or exchange archive too):
// the first byte picks the modifier (modulo ten), the rest is its block. Each block is described in both
// forms and applied to a small profile; a block its reader refuses (another version, counts past its end,
// a size of no form) gives "refused", and a refused block of the switches, presentations, energy change
// or further nutrients must leave the profile as it was.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/fuzzy/fuzzy.h"
#include "common/fuzzy/nutrient_texts.h"
#include "fuzz_target.h"
#include "modules/common/list_block.h"
#include "modules/common/stored_directory.h"
#include "modules/pool/pool_data.h"
#include "modules/pool/pool_module.h"
#include "modules/pool/relation.h"
#include "tests/pool_fixture.h"
#include "win/interaction.h"

namespace fuzz {

namespace {

// What a refused block may not have changed: the definitions' codes, limits, switches and presentations.
std::string Fingerprint(const CKDEsser& profile) {
  // The limits are appended as raw bytes, so a change in the last bit of a double shows too. The
  // string is only compared, never read as text.
  std::string text;
  for (const auto& definition : profile.m_definitions) {
    text += definition->m_code.c_str();
    const double values[] = {definition->m_ref, definition->m_low, definition->m_upper, definition->m_bad};
    text.append(reinterpret_cast<const char*>(values), sizeof values);
    text += definition->m_switch;
    CByteBuffer presentations;
    definition->SavePresentations(presentations);
    text.append(reinterpret_cast<const char*>(presentations.GetData()), presentations.GetSize());
  }
  return text;
}

// Judges the block by its size or form without touching a profile, so Run can compare this verdict
// with what the module did. Modifiers without a case of their own count as readable for any bytes.
bool Readable(int modifier, const CByteBuffer& block) {
  const DWORD size = block.GetSize();
  std::vector<ListBlockEntry> entries;
  switch (modifier) {
    case OnOff:
    case HeskLogo: {
      const SwitchList read = ReadSwitchList(&block, modifier == OnOff ? kOnOffTag : kLogoTag, entries);
      // A list that breaks off early counts as refused, just like one rejected outright.
      return read != SwitchList::kRefused && read != SwitchList::kCutShort;
    }
    case WorkLeisure:
      return size == 0 || size == WorkLeisureData::kSize;
    case Presentations:
      return PresentationEntries(block).has_value();
    case NutrientRelation:
      return size == 0 || size == CKDRelation::kOlderSize || size == CKDRelation::kStoredSize;
    case EnergyChange:
      return size == 0 || size == 2 || size == 4;
    case FurtherNutrients: {
      const StoredForm form = StoredDirectory(block).Form();
      // An ignored block counts as refused here although the holder of the further nutrients
      // returns from it without an exception; in both cases the profile has to stay as it was.
      return form != StoredForm::kIgnored && form != StoredForm::kBroken;
    }
    default:
      return true;
  }
}

}  // namespace

// Runs one input through display and application: a first byte of 23 picks modifier 3, and the
// bytes after it form the block. The verdict of Readable becomes the result, and a refused block
// that still changed the profile ends the process.
const char* Run(const std::uint8_t* data, std::size_t size) {
  // The sink is built once and shared by the runs, while the scoped object installs it for this
  // run only. Message boxes go there instead of waiting for a user.
  static win::HeadlessSink unattended;
  win::ScopedInteractionSink boxes(unattended);
  win::SetHeadless(true);
  // Without a first byte there is no modifier to pick, and size - 1 below would wrap around.
  if (size == 0) return kAccepted;
  const int modifier = data[0] % kPoolModifierCount;
  CByteBuffer block;
  block.SetSize(static_cast<DWORD>(size - 1));
  // An input of one byte leaves the block empty, and the copy is skipped.
  if (size > 1) std::memcpy(block.GetData(), data + 1, size - 1);
  // Judged before the module gets the block, which is handed over through a non-const pointer.
  const bool readable = Readable(modifier, block);

  static const CPoolModule module;
  // Both display modes run without a person. The returned text is owned here, and free accepts a
  // null result.
  for (const LONG mode : {0, 1}) std::free(module.GetDisplay(PoolHandle(modifier), nullptr, &block, mode));
  // Built anew for each input, so no run sees the changes of an earlier one. VC, VD and MFE are
  // there for the seeds to change or remove, while ZB is missing so that one seed can add it.
  const std::unique_ptr<CKDEsser> profile = pool_test::Profile({{"GJZB", 8000, 5600, 11000, 16000},
                                                                {"ZF", 64000, 45000, 90000, 130000},
                                                                {"ZK", 250000, 180000, 350000, 500000},
                                                                {"ZE", 48000, 34000, 67000, 96000},
                                                                {"VC", 100, 30, 200, 300},
                                                                {"VD", 5, 2, 10, 20},
                                                                {"KDS", 10, 5, 20, 30},
                                                                {"MFE", 10, 7, 14, 20}});
  // Has to be taken between building the profile and calling Esser, which may change it.
  const std::string before = Fingerprint(*profile);
  CKDPersonInfo person(kSexFemale, 400, 165, 60000, 0, 1, nullptr);
  // Activity is in hundredths, so this is a PAL of 1.4.
  person.m_activity = 140;
  module.Esser(PoolHandle(modifier), &person, &block, profile.get());
  const bool must_stay =
      modifier == OnOff || modifier == Presentations || modifier == EnergyChange || modifier == FurtherNutrients;
  // The abort turns a broken promise into a crash, which is what a fuzzer records.
  if (!readable && must_stay && Fingerprint(*profile) != before) std::abort();
  return readable ? kAccepted : kRefused;
}

// Makes its starting inputs with the same writers and save functions the modifiers' data uses, so
// mutation begins from well-formed blocks and not from random bytes.
std::vector<Seed> WriterSeeds() {
  // Puts the modifier number in front as the byte Run reads; being below ten, it survives the
  // modulo unchanged. The bytes are copied into the seed, so one block buffer can be reused for
  // the next writer.
  const auto seed = [](const char* name, int modifier, const CByteBuffer& block) {
    return Seed{name, std::string(1, static_cast<char>(modifier)) +
                          std::string(reinterpret_cast<const char*>(block.GetData()), block.GetSize())};
  };
  std::vector<Seed> seeds;
  CByteBuffer block;
  WriteListBlock({{"VC", 0}, {"VD", 1}}, block);
  seeds.push_back(seed("switches", OnOff, block));
  seeds.push_back(seed("logo", HeskLogo, block));
  WriteWorkLeisure({1.75, 1}, block);
  seeds.push_back(seed("work-and-leisure", WorkLeisure, block));
  // Empties the buffer so that nothing of the work and leisure block is left in front of the
  // presentations.
  block.SetSize(0);
  CKDFuzzy named;
  named.m_code = "VC";
  named.m_presentations[0].SetName("pro Tag");
  named.SavePresentations(block);
  seeds.push_back(seed("presentations", Presentations, block));
  CKDRelation relation;
  // The three shares add up to 1.
  relation.m_fat = 0.3, relation.m_carbohydrate = 0.55, relation.m_protein = 0.15;
  relation.Write(block);
  seeds.push_back(seed("relation", NutrientRelation, block));
  WriteAllergyWords({0xF0, 2, 4, 8}, block);
  seeds.push_back(seed("allergies", Allergies, block));
  WriteEnergyChange(9500, block);
  seeds.push_back(seed("energy-change", EnergyChange, block));
  // Covers the three kinds of entry in one block: VD is removed, ZB added and MFE, which the
  // profile has, changed.
  StoredChanges changes;
  changes.removed = {NutrientId("VD")};
  changes.added = {NutrientId("ZB")};
  CKDFuzzy set;
  set.m_code = "MFE";
  set.m_ref = 40, set.m_low = 30, set.m_upper = 50, set.m_bad = 60;
  StoredSet record{};
  set.SaveRecord(record.data());
  changes.sets.push_back(record);
  WriteStoredDirectory(changes, block);
  seeds.push_back(seed("further-nutrients", FurtherNutrients, block));
  return seeds;
}

}  // namespace fuzz
