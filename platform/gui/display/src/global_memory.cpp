// Global memory blocks: owned byte buffers behind handles, as the clipboard's callers hand them over.

#include <limits>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "gui_display/clipboard.h"
#include "gui_display/global_memory_limit.h"

struct GlobalBlock {
  std::vector<char> bytes;
  int locks = 0;
};

namespace {

std::map<GlobalBlock*, std::unique_ptr<GlobalBlock>>& Blocks() {
  static std::map<GlobalBlock*, std::unique_ptr<GlobalBlock>> blocks;
  return blocks;
}

std::size_t g_limit = std::numeric_limits<std::size_t>::max();

GlobalBlock* Valid(HGLOBAL block) {
  const auto it = Blocks().find(block);
  return it == Blocks().end() ? nullptr : it->second.get();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT /*flags*/, std::size_t bytes) {
  if (bytes > g_limit) return nullptr;
  try {
    auto block = std::make_unique<GlobalBlock>();
    // One byte more, so that even an empty block has an address and a terminating zero.
    block->bytes.assign(bytes + 1, '\0');
    block->bytes.resize(bytes + 1);
    const HGLOBAL handle = block.get();
    Blocks()[handle] = std::move(block);
    return handle;
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
}

void* GlobalLock(HGLOBAL block) {
  GlobalBlock* data = Valid(block);
  if (!data) return nullptr;
  ++data->locks;
  return data->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
  GlobalBlock* data = Valid(block);
  if (!data || data->locks == 0) return FALSE;
  return --data->locks > 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL block) {
  const GlobalBlock* data = Valid(block);
  return data ? data->bytes.size() - 1 : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (!Valid(block)) return block;
  Blocks().erase(block);
  return nullptr;
}

namespace gui {

void SetGlobalMemoryLimit(std::size_t bytes) { g_limit = bytes; }

}  // namespace gui
