#pragma once
// What the pool module's tests share: stored blocks written byte by byte, small profiles of a few
// nutrients, and the module's texts read back from its malloc'ed answers.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "modules/common/tests/block_bytes.h"
#include "modules/pool/pool_module.h"

namespace pool_test {

using Bytes = BlockBytes;

inline std::vector<BYTE> Contents(const CByteBuffer& buffer) {
  return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

struct Nutrient {
  const char* code;
  double ref, low, upper, bad;
};

// A profile of NORM definitions, each with its default presentation.
inline std::unique_ptr<CKDEsser> Profile(std::initializer_list<Nutrient> nutrients, LONG group = 10001) {
  auto profile = std::make_unique<CKDEsser>();
  profile->m_group = group;
  for (const Nutrient& n : nutrients) {
    auto definition = std::make_unique<CKDFuzzy>();
    definition->m_code = n.code;
    definition->m_ref = n.ref, definition->m_low = n.low, definition->m_upper = n.upper, definition->m_bad = n.bad;
    definition->m_owner = profile.get();
    profile->m_definitions.push_back(std::move(definition));
  }
  return profile;
}

// The module's text, "<null>" for none.
inline std::string Text(char* answer) {
  if (!answer) return "<null>";
  std::string text(answer);
  std::free(answer);
  return text;
}

inline std::string Display(const CPoolModule& module, int modifier, const CByteBuffer* data, LONG mode) {
  return Text(module.GetDisplay(PoolHandle(modifier), nullptr, const_cast<CByteBuffer*>(data), mode));
}

}  // namespace pool_test
