#pragma once
// The basis module's objects: the groups and modifiers of its definition file, read at the first info
// request through the preprocessor and the line parser, with one info record each (handles 0, 1, 2, ...
// in file order), and how a person and a selection key are matched against them.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "common/fuzzy/module_records.h"
#include "common/fuzzy/person_info.h"
#include "framework/cstring.h"
#include "framework/types.h"
#include "modules/common/diet_object.h"

inline constexpr const char* kBasisTag = "BASIS.GMO";

// Message boxes of the module, or trace lines under its tag in the headless mode.
bool BasisIsHeadless();
void ReportBasisMessage(const CString& text);

class CObjectContainer {
 public:
  CObjectContainer() = default;
  CObjectContainer(const CObjectContainer&) = delete;
  CObjectContainer& operator=(const CObjectContainer&) = delete;
  ~CObjectContainer() { Clear(); }

  // The path of the definition file: the "F-File" setting of section "GMO:BASIS" (default "basis.f"),
  // with the module folder in front when it names no folder of its own; upper-cased.
  static CString DefinitionPath(const char* folder);

  // Reads the definition file once; every call answers the head of the info chain (null when empty).
  GMOInfoRecord* GetInfoBlock(const char* folder);
  void InitDiet(const char* folder);

  CDietObject* FindObject(void* handle) const;
  const SubObject* FindSection(void* handle, const CKDPersonInfo* person) const;
  // Completes a missing height and weight with the reference values and sets the section's PAL.
  const SubObject* MatchSection(void* handle, CKDPersonInfo* person) const;
  static SubObject* FindSection(const CDietObject& object, const CKDPersonInfo& person);
  static SubObject* MatchSection(const CDietObject& object, CKDPersonInfo* person);
  // Throws CTestException when the object's condition does not compile.
  bool TestModifier(void* handle, const CKDPersonInfo* person, const GMOKey* key) const;
  LONG CodeOfHandle(void* handle) const;
  void Clear();

  // Clears the applied flag of every atom, so that a new profile receives each one.
  void ResetAppliedAtoms();

  const std::vector<std::unique_ptr<CPresentationSet>>& PresentationSets() const { return state_.presentation_sets; }
  const CValueTableList& Tables() const { return state_.tables; }
  bool IsBuilt() const { return built_; }
  // Every object by its handle number.
  const std::map<WORD, std::unique_ptr<CDietObject>>& Objects() const { return objects_; }

  static void* HandleOf(WORD number) { return reinterpret_cast<void*>(static_cast<uintptr_t>(number)); }

 private:
  void AddObject(std::unique_ptr<CDietObject> object);
  void ReadFile(const CString& path);

  std::map<WORD, std::unique_ptr<CDietObject>> objects_;
  std::vector<std::unique_ptr<GMOInfoRecord>> records_;
  DefParseState state_;
  bool built_ = false;
};
