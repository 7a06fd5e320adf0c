/*
 * Hands a status text to the main frame by a blocking window message, with one process-wide copy
 * of the text behind both that message and LastStatusText.
 */
#include "frame/status_text.h"

#include <cstdlib>
#include <string>

#include "common/arrays/growable_arrays.h"
#include "core/module_tag.h"
#include "tamsil/tamsil.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

std::string& StatusCopy() {
  static std::string copy;
  return copy;
}

}  // namespace

void ShowStatusText(const char* text) {
  const char* shown = text ? text : "";
  if (KTGetNTSQLSupressMessages() != 0) {
    J(kBrunokModule, (std::string("status: ") + shown).c_str());
    return;
  }
  const HWND frame = KAGetMainFrameWnd();
  if (!frame || !IsWindow(frame)) return;
  // Copied before sending because the message carries a bare pointer, which must outlive the
  // caller's buffer.
  StatusCopy() = shown;
  SendMessage(frame, WM_USER, KM_STATUS_TEXT, reinterpret_cast<LPARAM>(StatusCopy().c_str()));
}

const char* LastStatusText() { return StatusCopy().c_str(); }

void FreeMemory(void* block) { std::free(block); }

CPointerArray* ClearPtrArray(CPointerArray* array) {
  if (array) array->Forget();
  return array;
}
