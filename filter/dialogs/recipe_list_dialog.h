#pragma once
// CKDSavenoRecipeList (110): steps the recipe editor through the recipes the last recipe search took,
// the library's recipe selection, and CKDSavenoConditions (109): the description lines of a search.

#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"
#include "gui_controls/dialog.h"
#include "gui_controls/list_box.h"

class CKDSavenoRecipeList : public CDialog {
 public:
  // The caller's key preselects a recipe; OK leaves the chosen one there, Cancel the key it had.
  CKDSavenoRecipeList(HWND parent, CFK* caller_key);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnDestroy() override;

  // The posts that switch the editor: 7374 with 8 and 0x130001, or WM_USER 10 to an ingredient editor.
  static constexpr UINT kRecipeEditorMessage = 7374;

 private:
  void StepButtons(int index);
  void StoreSelection();
  void SwitchEditor();
  void Step(int by);

  CListBox m_list;
  BOOL m_switch_at_once = 1;
  BOOL m_editor_switches = 0;
  HWND m_parent;
  CFK* m_caller_key;
  CFK m_initial_key;
};

class CKDSavenoConditions : public CDialog {
 public:
  CKDSavenoConditions(const std::vector<CString>& lines, CWnd* parent);
  BOOL OnInitDialog() override;

 private:
  const std::vector<CString>& m_lines;
};
