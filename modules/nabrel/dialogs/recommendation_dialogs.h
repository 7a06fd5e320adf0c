#pragma once
// The screen side of the recommendation values module: the display dialog (template 101) over the
// listing, and the configuration of the display and of the Word exports (template 102).

#include <vector>

#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "framework/cstring.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/dialog.h"
#include "modules/nabrel/recommendation_listing.h"
#include "modules/nabrel/recommendation_settings.h"
#include "nabrel_dialog_ids.h"

class CRecommendationConfigDialog : public CDialog {
 public:
  static constexpr int kTemplate = IDD_RECOMMENDATION_CONFIG;
  explicit CRecommendationConfigDialog(CWnd* parent) : CDialog(kTemplate, parent) {}

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnOK() override;
  void OnDestroy() override;

  CRecommendationDisplaySettings m_settings = RecommendationSettings();

 private:
  void ShowChecks();
  gui::WindowControls controls_{*this};
  bool pushed_ = false;
};

class CRecommendationDialog : public CDialog {
 public:
  static constexpr int kTemplate = IDD_RECOMMENDATION;
  static constexpr int kList = IDC_RECOMMENDATION_LIST;

  CRecommendationDialog(CKDEsser& profile, CKDPersonInfo* person, const char* selection, CWnd* parent)
      : CDialog(kTemplate, parent), profile_(profile), person_(person), selection_(selection) {}

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnOK() override;
  void OnDestroy() override;

  // The listing's lines as shown, and the clipboard's text of them.
  const std::vector<CRecommendationLine>& Lines() const { return lines_; }
  CString CopyText() const;
  int m_selected = -1;
  CString m_selectedKey;

 private:
  void FillList();
  void SelectRemembered();
  void PlaceWindow();
  void PlaceButtons();
  void Remember();

  CKDEsser& profile_;
  CKDPersonInfo* person_;
  const char* selection_;
  CKDPersonInfo default_person_;
  std::vector<CRecommendationLine> lines_;
  gui::WindowControls controls_{*this};
  int pushed_ = 0;
};

// The display dialog as the module's DoDialog runs it.
LONG RunRecommendationDialog(CKDEsser& profile, CKDPersonInfo* person, CByteBuffer* buffer, const char* selection,
                             HWND parent);
