// A form made from its descriptor and template alone: the menu's button opens it through the registry,
// and its modeless window registers itself as the owner of the boxes and takes back only what it did.

#include "registry/form_descriptor.h"

#include <memory>

#include "controls/form_button.h"
#include "forms_fixture.h"
#include "menu/menu_dlg.h"

namespace {

constexpr UINT kProbeTemplate = 9303;
constexpr UINT kMissingTemplate = 9399;
constexpr int kRecipesButton = 1242;

class ProbeForm : public CFormDlg {
 public:
  explicit ProbeForm(UINT template_id, const char* faces = nullptr) : CFormDlg(template_id, nullptr), faces_(faces) {}
  int Refresh() override { return 0; }
  BOOL OnInitDialog() override {
    CFormDlg::OnInitDialog();
    if (faces_) CFormButton(this).LoadFaces(faces_, false);
    return TRUE;
  }

 private:
  const char* faces_;
};

CFormDlg* MakeProbe(const FormPlace& place) {
  auto form = std::make_unique<ProbeForm>(kProbeTemplate);
  if (!form->CreateModeless(CWnd::FromHandle(place.parent))) return nullptr;
  return form.release();
}

FormDescriptor ProbeDescriptor() {
  FormDescriptor descriptor;
  descriptor.slot = FormSlot::kRecipes;
  descriptor.menu_buttons = {{kRecipesButton}};
  descriptor.kind.make = MakeProbe;
  return descriptor;
}

class FormDescriptorTest : public ShellFormsTest {
 protected:
  void SetUp() override {
    ShellFormsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    InstallMenuDialog();
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(0, 0, 1024, 700));
  }
  void TearDown() override {
    UninstallForm(ProbeDescriptor());
    CloseShell();
  }
};

}  // namespace

TEST_F(FormDescriptorTest, TheMenuButtonOpensTheFormOfTheDescriptor) {
  InstallForm(ProbeDescriptor());
  EXPECT_TRUE(CanOpen(FormSlot::kRecipes));
  EXPECT_EQ(104, ProbeDescriptor().TemplateId());
  OpenMenu();
  Pump();
  auto* menu = dynamic_cast<CMenuDlg*>(Forms().menu);
  ASSERT_NE(nullptr, menu);
  const HWND button = ::GetDlgItem(menu->m_hWnd, kRecipesButton);
  ::SendMessage(menu->m_hWnd, WM_COMMAND, MAKEWPARAM(kRecipesButton, BN_CLICKED), static_cast<LPARAM>(button));
  Pump();

  CFormDlg* form = Slot(FormSlot::kRecipes).form;
  ASSERT_NE(nullptr, dynamic_cast<ProbeForm*>(form));
  EXPECT_EQ(frame_.m_hWnd, ::GetParent(form->m_hWnd));
  EXPECT_EQ(form->m_hWnd, KAGetFormWnd());
  EXPECT_EQ(form->m_hWnd, KAGetPARADOXWnd());
  EXPECT_EQ(ProbeDescriptor().HelpId(), OpenFormHelpId());

  // Without the descriptor the slot opens nothing and the button has no command.
  CloseAllForms(false);
  EXPECT_EQ(menu->m_hWnd, KAGetPARADOXWnd());
  UninstallForm(ProbeDescriptor());
  EXPECT_FALSE(CanOpen(FormSlot::kRecipes));
  EXPECT_FALSE(TheMenuCommand(kRecipesButton));
}

TEST_F(FormDescriptorTest, AModelessFormTakesBackOnlyTheRegistrationItMade) {
  const struct Case {
    const char* what;
    UINT template_id;
    FormRole role;
    const char* faces;
    bool made;
  } cases[] = {
      {"a form", kProbeTemplate, FormRole::kForm, "BTN_BLANK_L", true},
      {"the menu", kProbeTemplate, FormRole::kMenu, nullptr, true},
      {"a form whose window cannot be made", kMissingTemplate, FormRole::kForm, nullptr, false},
      {"a menu whose window cannot be made", kMissingTemplate, FormRole::kMenu, nullptr, false},
      {"a form whose buttons have no faces", kProbeTemplate, FormRole::kForm, "BTN_NO_SUCH", false},
  };
  const HWND other = frame_.m_hWnd;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KAPushPARADOXWnd(other);
    KASetFormWnd(other);
    KASetMenuWnd(other);
    {
      ProbeForm form(c.template_id, c.faces);
      EXPECT_EQ(c.made, form.CreateModeless(&frame_, c.role) == TRUE);
      EXPECT_EQ(c.made, form.GetSafeHwnd() != 0);
      const HWND expected = c.made ? form.m_hWnd : other;
      EXPECT_EQ(expected, KAGetPARADOXWnd());
      EXPECT_EQ(c.role == FormRole::kForm ? expected : other, KAGetFormWnd());
      EXPECT_EQ(c.role == FormRole::kMenu ? expected : other, KAGetMenuWnd());
      if (form.GetSafeHwnd()) form.DestroyWindow();
    }
    // The entry below the form's stays on top.
    EXPECT_EQ(other, KAGetPARADOXWnd());
    KAPopPARADOXWnd();
    KASetFormWnd(0);
    KASetMenuWnd(0);
  }
}
