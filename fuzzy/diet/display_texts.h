#pragma once
// A client's diet selection decoded for the modules' display texts: the record (or the default record
// when the text is empty or not acceptable), and each group's and modifier's bytes in a buffer of its own.

#include <memory>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/person_info.h"
#include "framework/object.h"

class CKDGMFunc;

class CModGroupBlobBuffer : public CObject {
 public:
  CModGroupBlobBuffer(CKDGMFunc& modules, const char* text, const CKDPersonInfo& person);

  // The bytes of the group (offered to the person) or modifier with the id; null when there is none.
  CByteBuffer* GroupData(LONG group_id);
  CByteBuffer* ModifierData(LONG modifier_id);

  CByteBuffer m_selection;
  BOOL m_default = FALSE;
  int m_groupCount = 0;
  int m_modifierCount = 0;
  std::vector<int> m_offered;
  int m_entries = 0;

 private:
  CKDGMFunc& modules_;
  std::vector<std::unique_ptr<CByteBuffer>> group_data_;
  std::vector<std::unique_ptr<CByteBuffer>> modifier_data_;
};
