/*
 * Declares a modal prompt for one line of text that works on a buffer supplied by its caller.
 * K0InputBox and K0InputBoxOption construct it on the stack and hand back the result of DoModal as
 * their own return value.
 */
#pragma once
// CInputBoxDlg: the one-line input box (dialog 112, with the persons choice 131).

#include <initializer_list>

#include "common/numbers/number_format.h"
#include "framework/cstring.h"
#include "gui_controls/dialog.h"

class CInputBoxDlg : public CDialog {
 public:
  struct Options {
    // The dialog keeps the caller's pointer, so the count must outlive it. K0InputBoxOption
    // replaces a null one, so of the two exports only K0InputBox leaves it null.
    LONG* persons = nullptr;
    const char* convert_caption = nullptr;
    const char* only_set_caption = nullptr;
    const char* second_label = nullptr;
  };

  // max_length 0 (or more than the buffer holds) takes the buffer's capacity.
  CInputBoxDlg(CWnd* parent, const char* title, const char* prompt, char* buffer, DWORD buffer_size,
               const char* initial, const char* allowed, int min_length, int max_length, BOOL upper_case,
               const Options& options);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void DoDataExchange(CDataExchange* dx) override;

  static constexpr int kPlainTemplate = 112;
  static constexpr int kPersonsTemplate = 131;

 private:
  void CopyToBuffer(const CString& text);
  void FitLabelHeight(int label, const CString& text, std::initializer_list<int> below);
  void FilterEdit();

  CString title_;
  CString prompt_;
  CString initial_;
  CString text_;
  char* buffer_;
  DWORD buffer_size_;
  int min_length_;
  int max_length_;
  Options options_;
  CNumberFormat filter_;
  bool filtering_ = false;
};
