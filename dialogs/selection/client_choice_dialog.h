#pragma once
// CDlgClientWahl: the list of clients and menu plans from which the plan module picks the plan it shows.
// OK makes the chosen key the current client (or, for a menu plan, the current menu plan) of the texts
// library and leaves it in the library's selection key.

#include <string>

#include "common/key/foodstuff_key.h"
#include "gui_controls/dialog.h"
#include "gui_controls/list_box.h"

inline constexpr int kClientChoiceTemplate = 118;
inline constexpr int kClientChoiceLabel = 1017;
inline constexpr int kClientChoiceList = 4046;
inline constexpr int kClientChoiceHelp = 1078;

// The key of a list line's key part (the text before its first tab): four words type, provider, ident and
// version, three words with a blank version, one word a consumption-type code. False for two words or
// none, and for a type or provider word that begins with a blank.
bool ClientKeyOfLine(const std::string& line, CFK& key);

class CDlgClientWahl : public CDialog {
 public:
  CDlgClientWahl(const CFK* preselected, CWnd* parent);

  int OnCreate() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnDestroy() override;

 private:
  CListBox list_;
  CWnd* parent_;
  CFK preselected_;
  CString help_file_;
};

// The dialog run: the selection key after a valid choice, else null.
const CFK* ChooseClient(const CFK* preselected, HWND parent);
