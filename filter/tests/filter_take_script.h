#pragma once
// The food filter driven as a counsellor drives it from a form's F5: a name searched in the whole table
// or in the caller's own scope (its plan, recipe or protocol), the first hit taken. For the forms' and
// the plan module's tests, which read the filter's control names from the header the build writes.

#include <gtest/gtest.h>

#include "gui_controls/control_messages.h"
#include "gui_controls/dialog_driver.h"
#include "kulbra_dialog_ids.h"
#include "window/window_model.h"

namespace filter_test {

inline void SearchAndTakeTheFirstHit(gui::DialogDriver& driver, const char* name, bool in_scope) {
  driver.Expect(IDD_SAVENO_FILTER)
      .Then([name](HWND dialog) {
        ::SendMessage(::GetDlgItem(dialog, IDC_FILTER_PATTERN), WM_SETTEXT, 0, LPARAM(name));
        if (::SendMessage(::GetDlgItem(dialog, IDC_FILTER_HAS_PATTERN), BM_GETCHECK, 0, 0) != BST_CHECKED)
          ::SendMessage(::GetDlgItem(dialog, IDC_FILTER_HAS_PATTERN), BM_CLICK, 0, 0);
      })
      .Click(in_scope ? IDC_FILTER_SCOPE : IDC_FILTER_WHOLE)
      .Click(IDC_FILTER_SEARCH)
      .Then([](HWND) {
        const HWND result = ::FindWindow(nullptr, "Lebensmittelfilter: Ergebnis");
        ASSERT_TRUE(result) << "the result list";
        const HWND list = ::GetDlgItem(result, IDC_RESULT_MULTI);
        ASSERT_GT(::SendMessage(list, LB_GETCOUNT, 0, 0), 0);
        ::SendMessage(list, LB_SETSEL, TRUE, 0);
        ::SendMessage(result, WM_COMMAND, MAKEWPARAM(IDC_RESULT_MULTI, LBN_SELCHANGE), LPARAM(list));
        ::SendMessage(result, WM_COMMAND, MAKEWPARAM(IDC_RESULT_TAKE, BN_CLICKED),
                      LPARAM(::GetDlgItem(result, IDC_RESULT_TAKE)));
      });
}

}  // namespace filter_test
