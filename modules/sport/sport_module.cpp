/*
 * Carries out the module's entry points on one catalogue of sports. GetInfoBlock loads the sports
 * file; the later calls read a client's buffer into the activities of that catalogue and then
 * total, edit or apply them. That working state is shared, so each call has to read its own buffer
 * first and can't rely on activities left by another. Lists requested through GetDisplay either
 * borrow the catalogue's sports or receive copies that the module owns until they are released.
 */
#include "modules/sport/sport_module.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/numbers/format_number.h"
#include "framework/exceptions.h"
#include "modules/sport/sport_report.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kNameText = 2700000;
constexpr LONG kSurchargeText = 2701001;
constexpr LONG kSportsFileText = 2710000;
constexpr LONG kMissingFileText = 2000806;
constexpr LONG kAllSports = 99, kClientSports = 98, kReleaseSports = 91;
constexpr LONG kWholeSet = 4, kScale = 6, kShift = 7;

constexpr const char* kEnergyCode = "GJZB";
// The energy code is not among these: Adjust shifts it by the surcharge instead of scaling it.
constexpr const char* kScaled[] = {"ZE",  "ZW", "VB1", "VB2", "VB3A", "VB5", "VB6", "VB7", "VB9", "VB9G", "VB12", "VC",
                                   "MNA", "MK", "MCA", "MMG", "MP",   "MFE", "MZN", "MCU", "MMN", "MF",   "MJ"};

SportDialogRunner& DialogRunner() {
  static SportDialogRunner runner = nullptr;
  return runner;
}

// Texts go to the caller on the C heap, which frees them with free().
char* HeapCopy(const char* text) {
  const size_t length = std::strlen(text);
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

// The result points into the profile, which keeps ownership; null when no code matches.
CKDFuzzy* FindNoCase(CKDEsser& profile, const char* code) {
  for (const auto& definition : profile.m_definitions)
    if (definition->m_code.CompareNoCase(code) == 0) return definition.get();
  return nullptr;
}

void Command(CKDEsser& profile, const CKDFuzzy& definition, LONG operation, const CString& value) {
  CKDOperand command;
  command.m_code = definition.m_code;
  command.m_target = kWholeSet;
  command.m_operation = operation;
  command.m_text = value;
  // A default-made person accompanies the command, so no client data reaches it from here.
  const CKDPersonInfo command_person;
  profile.ApplyLine(command, command_person);
}

// The profile's symbol table of the call, gone with it; the profile's value tables stay the profile's.
class CallSymbolTable {
 public:
  explicit CallSymbolTable(CKDEsser& profile) : profile_(profile) {
    profile_.m_symbols = std::make_unique<CEvaluatingSymbolTableWithEsser>(&profile_.m_definitions);
  }
  // Runs on an exception too, so the profile isn't left with a table from a call that has ended.
  ~CallSymbolTable() { profile_.m_symbols.reset(); }
  CallSymbolTable(const CallSymbolTable&) = delete;
  CallSymbolTable& operator=(const CallSymbolTable&) = delete;

 private:
  CKDEsser& profile_;
};

// m_info carries no type: the caller must have set it to a SportList or to null.
SportList* ListOf(const CKDPersonInfo* person) { return person ? static_cast<SportList*>(person->m_info) : nullptr; }

}  // namespace

void SetSportDialogRunner(SportDialogRunner runner) { DialogRunner() = runner; }

CSportModule::CSportModule() {
  record_.m_kind = kGMOInfoKind;
  record_.m_version = 0;
  record_.m_code = kSportModifierId;
  record_.m_sort = 10000;
  record_.m_handle = nullptr;
  record_.m_modifier = 1;
  record_.m_hasDialog = 1;
  record_.m_needsProfile = 0;
  std::strncpy(record_.m_name, T(kNameText), kGMONameSize - 1);
}

GMOInfoRecord* CSportModule::GetInfoBlock(const char* /*folder*/) {
  char path[261] = {};
  KTGetTrueTableName(kSportsFileText, path);
  ReadCatalogue(path);
  return &record_;
}

void CSportModule::ReadCatalogue(const char* path) {
  // Without its sports the module still offers itself: a client's stored sports then count nothing.
  try {
    ReadSportsFile(path, sports_);
  } catch (const CFileException&) {
    CString text;
    text.Format(T(kMissingFileText), path);
    ReportSportMessage(text);
    sports_.clear();
  } catch (const CUserException&) {
    CString text;
    text.Format("%s: Sportart fehlt vor der ersten Anweisung ID1", path);
    ReportSportMessage(text);
    // Sports read before the error are dropped as well, so a faulty file gives an empty catalogue
    // rather than part of one.
    sports_.clear();
  }
  // catalogue_ only borrows pointers from sports_, so it is rebuilt after a read and after a
  // reported failure. Pointers given out earlier don't survive the replacement of the sports they
  // name.
  catalogue_.clear();
  for (const auto& sport : sports_) catalogue_.push_back(sport.get());
}

LONG CSportModule::IsOKWith(const CKDPersonInfo* person) {
  // Both limits are included, and a missing person is accepted.
  return !person || (person->m_weight >= 45000 && person->m_weight <= 200000) ? 1 : 0;
}

void CSportModule::ReleaseList(SportList& list) {
  for (CSport* sport : list) {
    // A list may hold borrowed catalogue sports as well as copies. Only those found in copies_ are
    // destroyed; the others stay with the catalogue.
    const auto copy = std::find_if(copies_.begin(), copies_.end(), [&](const auto& own) { return own.get() == sport; });
    if (copy != copies_.end()) copies_.erase(copy);
  }
  // Swapping with an empty list also gives back the list's storage, which clear() need not do.
  SportList().swap(list);
}

char* CSportModule::GetDisplay(CKDPersonInfo* person, CByteBuffer* buffer, LONG code) {
  try {
    SportList* list = ListOf(person);
    if (code == kAllSports && list) {
      // Appends to what the list already holds, so asking twice without a release enters each
      // sport twice. The entries are the catalogue's own sports, not copies.
      list->insert(list->end(), catalogue_.begin(), catalogue_.end());
      return HeapCopy("all availible sports.");
    }
    if (code == kClientSports) {
      if (!person) return nullptr;
      // Copies are made only for an empty list; a later call with the same list reuses them and
      // just reloads the activities. They keep the client's activities apart from the catalogue's
      // working ones.
      if (list && list->empty())
        for (const CSport* sport : catalogue_) {
          copies_.push_back(std::make_unique<CSport>(*sport));
          list->push_back(copies_.back().get());
        }
      if (list && buffer) {
        SHORT period = kDefaultPeriod;
        // Only the activities are wanted here; the period read with them is dropped. A null result
        // is normal for this code, as the list is the answer.
        ReadSportBuffer(*buffer, *list, period);
      }
      return nullptr;
    }
    if (code == kReleaseSports && list) {
      ReleaseList(*list);
      return HeapCopy("all availible sports removed from pointer.");
    }
    CString text;
    // Codes above 0 name the module; the lists' codes without a list and the others only the surcharge.
    if (code > 0 && code != kAllSports && code != kReleaseSports) text = CString(T(kNameText)) + ": ";
    text += T(kSurchargeText);
    if (person && buffer) {
      SHORT period = kDefaultPeriod;
      ReadSportBuffer(*buffer, catalogue_, period);
      // The total covers the whole period, so it is divided into a daily value: 1764000 J over 7
      // days shows as 252000 J. The divisor can't be 0, because the period is 7 by default and at
      // least 1 once read.
      text += EnergyText(TotalEnergy(catalogue_, person) / period);
    }
    return HeapCopy(text);
  } catch (const CException& error) {
    ReportException(kSportTag, "GetDisplay", &error);
    return nullptr;
  }
}

LONG CSportModule::DoDialog(CKDPersonInfo* person, CByteBuffer* buffer, HWND parent) {
  LONG result = 3;
  try {
    SHORT period = kDefaultPeriod;
    // The runner edits the activities in catalogue_ directly, so they must hold the client's data
    // before it starts. Without a buffer, activities from an earlier call are still there.
    if (buffer) ReadSportBuffer(*buffer, catalogue_, period);
    if (!DialogRunner()) return 3;
    result = DialogRunner()(catalogue_, person, period, parent);
    // Only result 1 stores the edits and the period. After any other result the buffer keeps its
    // old contents, and the next read discards what the catalogue still holds.
    if (result == 1 && buffer) WriteSportBuffer(*buffer, catalogue_, period);
  } catch (const CException& error) {
    ReportException(kSportTag, "DoDialog", &error);
  }
  return result;
}

INT_PTR CSportModule::Esser(CKDPersonInfo* person, CByteBuffer* buffer, CKDEsser* profile) {
  try {
    if (person && buffer && profile) Adjust(*person, *buffer, *profile);
  } catch (const CException& error) {
    ReportException(kSportTag, "Esser", &error);
  }
  // Returns 0 whether or not anything was applied; the effect is in the profile.
  return 0;
}

void CSportModule::Adjust(const CKDPersonInfo& person, const CByteBuffer& buffer, CKDEsser& profile) {
  SHORT period = kDefaultPeriod;
  ReadSportBuffer(buffer, catalogue_, period);
  // Joules for the period become thousands of joules per day, to be added to the energy reference.
  const double surcharge = TotalEnergy(catalogue_, &person) * 0.001 / period;
  double factor = 1.0;
  const CKDFuzzy* energy = FindNoCase(profile, kEnergyCode);
  // A requirement of 0 has no relative increase: the nutrients stay as they are.
  if (energy && energy->m_ref > 0) factor = (energy->m_ref + surcharge) / energy->m_ref;
  char value[64] = {};
  const CString factor_text = FormatNumber(value, factor, 6, 0, 0);
  // Must stay in scope until the last Command below has run.
  CallSymbolTable symbols(profile);
  for (const char* code : kScaled)
    if (const CKDFuzzy* definition = FindNoCase(profile, code)) Command(profile, *definition, kScale, factor_text);
  const CString shift_text = FormatNumber(value, surcharge, 6, 0, 0);
  if (const CKDFuzzy* definition = FindNoCase(profile, kEnergyCode)) Command(profile, *definition, kShift, shift_text);
}
