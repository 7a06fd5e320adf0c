#pragma once
// CDlgOwnerData: the practice's or company's own data in the section "owner data" of the local settings
// file. The dialog keeps nothing of its own: it shows the stored texts and OK writes all seven back.

#include "gui_controls/dialog.h"

inline constexpr int kOwnerDataTemplate = 128;
// The longest text a field keeps; longer input is stored cut.
inline constexpr int kOwnerTextMax = 1023;

class CDlgOwnerData : public CDialog {
 public:
  explicit CDlgOwnerData(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
};

// The section and the settings key of each field, in the order they are written. "surname" holds the
// first name (next to "Vorname:"), "name" the family name, as the stored files have it.
struct OwnerField {
  int label;
  const char* caption;
  int edit;
  const char* key;
};
inline constexpr const char* kOwnerSection = "owner data";
extern const OwnerField kOwnerFields[7];
