#pragma once
// A form list as the undo stacks of the protocol forms see it: the grid's own operations behind
// UndoListView. The derived list adds how a row keeps its key (SetRowKey).

#include "lists/form_list.h"
#include "lists/protocol_list_style.h"
#include "undo/undo_forms.h"

class UndoFormList : public CFormList, public UndoListView {
 public:
  UndoFormList(int row_count, int column_count, COLORREF background) : CFormList(row_count, column_count, background) {}

  int FindRowByKey(const CFK& key) override { return CFormList::FindRowByKey(key); }
  void SelectRow(int row) override { CFormList::SelectRow(row); }
  void GotoCell(int column, int row) override { MoveToCell(column, row); }
  void SetRedraw(bool on) override { SetPainting(on ? 1 : 0); }
  void RedrawAll() override { RepaintAll(); }
  void RedrawCell(int column, int row) override { CCellGrid::RedrawCell(column, row); }
  void SetCellText(int column, int row, const char* text) override { CCellGrid::SetCellText(column, row, text); }
  void SetCellAlignment(int column, int row, int alignment) override {
    CCellGrid::SetCellAlignment(column, row, alignment);
  }
  void Focus() override { SetFocus(); }
};

// The buttons (WM_COMMAND) and messages (WM_USER) a protocol form answers its list's context commands with;
// 0 where the form has no such command.
struct ProtocolContextCommands {
  UINT cut = 0;
  UINT copy = 0;
  UINT paste = 0;
  UINT remove = 0;
  UINT insert_by_key = 0;
  UINT search_and_insert = 0;
  UINT nutrients = 0;
  WPARAM compare_nutrients = 0;
  UINT owner_nutrients = 0;
  WPARAM compare_owner_nutrients = 0;
};

// Posts the form's answer to a context command of its list; the heading commands and the fonts item are
// the same in every protocol form.
inline void PostProtocolContextCommand(HWND form, int command_id, const ProtocolContextCommands& commands) {
  const auto command = [form](UINT id) {
    if (id) ::PostMessage(form, WM_COMMAND, id, 0);
  };
  const auto message = [form](WPARAM code) {
    if (code) ::PostMessage(form, WM_USER, code, 0);
  };
  switch (static_cast<UINT>(command_id)) {
    case kCutRows:
      return command(commands.cut);
    case kCopyRows:
      return command(commands.copy);
    case kPasteRows:
      return command(commands.paste);
    case kDeleteRows:
      return command(commands.remove);
    case kInsertByKey:
      return command(commands.insert_by_key);
    case kSearchAndInsert:
      return command(commands.search_and_insert);
    case kShowNutrients:
      return command(commands.nutrients);
    case kCompareNutrients:
      return message(commands.compare_nutrients);
    case kShowOwnerNutrients:
      return command(commands.owner_nutrients);
    case kCompareOwnerNutrients:
      return message(commands.compare_owner_nutrients);
    case kInsertHeading:
      return command(kHeadingMenuInsert);
    case kEditHeadings:
      return command(kHeadingMenuEdit);
    case kFonts:
      return command(kSeparator);
    default:
      return;
  }
}
