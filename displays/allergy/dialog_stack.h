#pragma once
// The open dialogs of one kind while their exports run them, the innermost last: a dialog opened inside
// another (through a partner window) does not hide the outer one from the exports that reach it.

#include <algorithm>
#include <memory>
#include <vector>

template <typename Dialog>
class DialogStack {
 public:
  static Dialog* Innermost() { return Open().empty() ? nullptr : Open().back(); }
  // Runs the dialog modally while it is on the stack; answers its result.
  static LONG Run(Dialog& dialog) {
    Open().push_back(&dialog);
    struct Pop {
      Dialog* dialog;
      ~Pop() { Open().erase(std::remove(Open().begin(), Open().end(), dialog), Open().end()); }
    } pop{&dialog};
    return static_cast<LONG>(dialog.DoModal());
  }

 private:
  static std::vector<Dialog*>& Open() {
    static std::vector<Dialog*> dialogs;
    return dialogs;
  }
};
