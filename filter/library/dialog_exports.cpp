// The exports that open the filter dialog and the recipe selection.

#include <algorithm>
#include <cstring>

#include "dialogs/filter_dialog_run.h"
#include "dialogs/recipe_list_dialog.h"
#include "gui/wnd.h"
#include "kulbra/kulbra.h"
#include "library/export_frame.h"
#include "library/library_state.h"
#include "tamsil/tamsil.h"

namespace {

// Writes at most room characters and a terminator, so a buffer needs room + 1 bytes: 8 for a key
// tail cut at 7, 3 for a provider, 2 for a type letter. A null buffer is skipped, which makes each
// output optional.
void CopyText(char* buffer, const CString& text, int room) {
  if (buffer == nullptr) return;
  const int length = std::min(text.GetLength(), room);
  std::memcpy(buffer, text.c_str(), std::size_t(length));
  buffer[length] = '\0';
}

// Only the first character is looked at, so a text that starts with a blank counts as not given,
// like null and an empty one.
bool GivenPart(const char* text) { return text != nullptr && text[0] != '\0' && text[0] != ' '; }

// The context key of the short-key entry: the space chooses the type letter.
CFK ShortContextKey(SHORT search_space, const char* text) {
  // Stays as constructed when no case fills it: for space 3 or any other unlisted value, and for
  // space 4 with a null text.
  CFK key;
  switch (search_space) {
    case 0:
      key.SetFromText(text, 'd');
      break;
    case 1:
      key.SetFromText(text, 'g');
      break;
    case 2:
      key.SetFromText(text, 'b');
      break;
    case 4:
      if (text != nullptr) {
        // The plan's name ends at position 10, or fills 3 to 14 when it is longer than eight characters.
        key.SetFromText(nullptr, 'h');
        // Positions 1 to 14 start as blanks, so whatever the loop below does not reach stays blank
        // in front of the name.
        std::memset(key.m_text, ' ', 15);
        key.m_text[15] = '\0';
        key.m_text[0] = 'h';
        // n is the name's length, but at most 8, and fixes the start at 11 - n. A name of 4
        // characters starts at 7 and fills 7 to 10, and 11 to 14 become zero bytes. One of 12
        // starts at 3 and fills 3 to 14; anything beyond the twelfth character is dropped.
        const int n = int(std::min<std::size_t>(std::strlen(text), 8));
        const std::size_t length = std::strlen(text);
        for (int i = 0; i < n + 4; ++i) key.m_text[11 - n + i] = std::size_t(i) < length ? text[i] : '\0';
      }
      break;
    default:
      break;
  }
  return key;
}

// Type and provider count only as a pair: if either is missing, the other is ignored and the key
// text is read with the type letter 'b'.
CFK FullContextKey(const char* type_text, const char* provider_text, const char* key_text) {
  CFK key;
  if (GivenPart(type_text) && GivenPart(provider_text))
    key.SetParts(type_text[0], provider_text, key_text, "    ");
  else
    key.SetFromText(key_text, 'b');
  return key;
}

}  // namespace

// Answers the dialog's result, or 0 when an exception was caught. The tail buffer is written only
// after IDOK and otherwise keeps what the caller had in it.
KULBRA_API LONG KDFoodStuffFilterDialog(SHORT search_space, const char* key_text, char* chosen_tail, HWND parent) {
  return TracedExport("KDFoodStuffFilterDialog", LONG(0), [&] {
    CFK context = ShortContextKey(search_space, key_text);
    FilterDialogRequest request;
    request.search_space = search_space;
    request.context_key = &context;
    request.key_format = 1;
    request.parent = parent;
    const FilterDialogOutcome outcome = RunFilterDialog(request);
    if (outcome.result == IDOK) CopyText(chosen_tail, outcome.chosen.GetKeyTail(), 7);
    return LONG(outcome.result);
  });
}

KULBRA_API LONG KDFoodStuffFilterDialog2(SHORT search_space, const char* type_text, const char* provider_text,
                                         const char* key_text, char* chosen_type, char* chosen_provider,
                                         char* chosen_tail, HWND parent) {
  return TracedExport("KDFoodStuffFilterDialog2", LONG(0), [&] {
    CFK context = FullContextKey(type_text, provider_text, key_text);
    FilterDialogRequest request;
    request.search_space = search_space;
    request.context_key = &context;
    request.key_format = 2;
    request.parent = parent;
    const FilterDialogOutcome outcome = RunFilterDialog(request);
    // The three parts are handed out together: without a tail buffer, type and provider are not
    // written either.
    if (outcome.result == IDOK && chosen_tail != nullptr) {
      CopyText(chosen_type, CString(outcome.chosen.GetTypeChar()), 1);
      CopyText(chosen_provider, outcome.chosen.GetProvider(), 2);
      CopyText(chosen_tail, outcome.chosen.GetKeyTail(), 7);
    }
    return LONG(outcome.result);
  });
}

KULBRA_API LONG KDFoodStuffFilterDialogMulti(LONG search_space, const CFK* context_key, LONG* count, char*** key_texts,
                                             HWND parent, KulbraTakeCallback callback, LPARAM context) {
  return TracedExport("KDFoodStuffFilterDialogMulti", LONG(0), [&] {
    // The request takes a pointer to a key that is not const, so it gets this copy and the
    // caller's key stays unchanged.
    CFK key;
    if (context_key != nullptr) key = *context_key;
    FilterDialogRequest request;
    request.search_space = search_space;
    request.context_key = context_key != nullptr ? &key : nullptr;
    // Having no context key counts as complete. A given key gets format 2 only if KTTestIfNewFK
    // accepts its type letter and provider, otherwise format 1.
    const bool complete = context_key == nullptr || KTTestIfNewFK(CString(key.GetTypeChar()), key.GetProvider()) != 0;
    request.key_format = complete ? 2 : 1;
    request.parent = parent;
    request.multi_selection = 1;
    request.count = count;
    request.key_texts = key_texts;
    request.callback = callback;
    request.context = context;
    return LONG(RunFilterDialog(request).result);
  });
}

// type_letter and provider are read as input and may be overwritten with the choice, so they must
// be writable buffers of 2 and 3 bytes when both are given.
KULBRA_API const char* KulbraRecipeSelection2(HWND parent, char* type_letter, char* provider, const char* key_text) {
  return QuietExport("KulbraRecipeSelection", static_cast<const char*>(""), [&] {
    const ExportTrace trace("KulbraRecipeSelection2");
    KulbraGlobals& globals = Globals();
    globals.recipe_result = CString();
    CFK key = FullContextKey(type_letter, provider, key_text);
    // Must be settled before the copies below, because they overwrite the very buffers it tests.
    const bool complete = GivenPart(type_letter) && GivenPart(provider);
    CKDSavenoRecipeList dialog(parent, &key);
    dialog.DoModal();
    // The result of DoModal is not looked at; the tail the key holds afterwards decides. If it is
    // empty, the caller gets the empty text set above and its buffers stay as they were.
    const CString tail = key.GetKeyTail();
    if (!tail.IsEmpty()) {
      globals.recipe_result = tail;
      if (complete) {
        CopyText(type_letter, CString(key.GetTypeChar()), 1);
        CopyText(provider, key.GetProvider(), 2);
      }
    }
    return globals.recipe_result.c_str();
  });
}

// With null for type and provider the key text is read with the letter 'b', and only the tail
// comes back, through the same recipe_result as the longer form.
KULBRA_API const char* KulbraRecipeSelection(HWND parent, const char* key_text) {
  return QuietExport("KulbraRecipeSelection", static_cast<const char*>(""), [&] {
    if (win::TraceEnabled()) J(kKulbraModule, "KulbraRecipeSelection:begin");
    return KulbraRecipeSelection2(parent, nullptr, nullptr, key_text);
  });
}
