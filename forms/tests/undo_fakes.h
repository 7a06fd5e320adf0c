#pragma once
// Stand-ins for the forms whose histories the undo tests drive: a list that keeps its rows, keys and
// cell texts, and the button states a form would show. Every fake routine that a step calls notes when
// the stack was recording at that moment, so a test can show that an execution records nothing.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui_controls/fake_controls.h"
#include "undo/undo_forms.h"

class FakeList : public UndoListView {
 public:
  struct Row {
    CFK key = BlankKey();
    std::map<int, std::string> cells;
  };

  int FindRowByKey(const CFK& key) override {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].key == key) return static_cast<int>(i);
    return -1;
  }
  void SelectRow(int row) override { selected = row; }
  void GotoCell(int column, int row) override { cursor = {column, row}; }
  void SetRedraw(bool on) override { redraw = on; }
  void RedrawAll() override {}
  void RedrawCell(int, int) override {}
  void SetCellText(int column, int row, const char* text) override {
    if (row >= 0 && row < static_cast<int>(rows.size())) rows[row].cells[column] = text;
  }
  void SetCellAlignment(int column, int row, int alignment) override { alignments[{column, row}] = alignment; }
  void SetRowKey(int row, const CFK& key) override {
    if (row >= 0 && row < static_cast<int>(rows.size())) rows[row].key = key;
  }
  void Focus() override { ++focused; }
  // The row moves so that it stands before the row that was at before.
  void Move(int from, int before) {
    const Row row = rows[from];
    rows.insert(rows.begin() + before, row);
    rows.erase(rows.begin() + (before <= from ? from + 1 : from));
  }
  std::string Cell(int column, int row) const {
    const auto& cells = rows.at(row).cells;
    const auto it = cells.find(column);
    return it == cells.end() ? std::string() : it->second;
  }

  std::vector<Row> rows;
  int selected = -1;
  std::pair<int, int> cursor{-1, -1};
  bool redraw = true;
  int focused = 0;
  std::map<std::pair<int, int>, int> alignments;
};

// Counts the routines a step called while its stack was still recording.
struct RecordingWatch {
  template <class Stack>
  void Called(const Stack& stack) {
    ++calls;
    if (stack.IsRecording()) ++while_recording;
  }
  int calls = 0;
  int while_recording = 0;
};
