// The input box exports.

#include "dialogs/input_box.h"
#include "library/application.h"
#include "morvax/morvax.h"

namespace {

// Common body of both exports; export_name is passed in because __func__ here would name this
// helper.
LONG RunInputBox(const char* export_name, const char* title, const char* prompt, HWND parent, char* buffer,
                 DWORD buffer_size, const char* initial, const char* allowed, SHORT min_length, SHORT max_length,
                 SHORT upper_case, const CInputBoxDlg::Options& options) {
  // The lambda captures by reference and the dialog it builds lives on the stack until DoModal
  // returns, so the buffer and the option texts need to stay valid only for the length of this
  // call.
  return morvax::RunModalExport(export_name, LONG{IDCANCEL}, [&]() -> LONG {
    CInputBoxDlg dialog(CWnd::FromHandle(parent), title, prompt, buffer, buffer_size, initial, allowed, min_length,
                        max_length, upper_case, options);
    return static_cast<LONG>(dialog.DoModal());
  });
}

}  // namespace

LONG K0InputBox(const char* title, const char* prompt, HWND parent, char* buffer, DWORD buffer_size,
                const char* initial, const char* allowed, SHORT min_length, SHORT max_length, SHORT upper_case,
                SHORT /*unused*/) {
  // Empty braces leave the four option pointers null.
  return RunInputBox(__func__, title, prompt, parent, buffer, buffer_size, initial, allowed, min_length, max_length,
                     upper_case, {});
}

LONG K0InputBoxOption(const char* title, const char* prompt, HWND parent, char* buffer, DWORD buffer_size,
                      const char* initial, const char* allowed, SHORT min_length, SHORT max_length, SHORT upper_case,
                      SHORT /*unused*/, LONG* persons, const char* convert_caption, const char* only_set_caption,
                      const char* second_label) {
  // Stands in when the caller passes no count, so persons is non-null on this route. Being static,
  // it is shared by the calls that need it and keeps its value between them.
  static LONG ignored_persons = 0;
  CInputBoxDlg::Options options{persons ? persons : &ignored_persons, convert_caption, only_set_caption, second_label};
  return RunInputBox(__func__, title, prompt, parent, buffer, buffer_size, initial, allowed, min_length, max_length,
                     upper_case, options);
}
