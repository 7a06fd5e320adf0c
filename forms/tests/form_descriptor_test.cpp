// A form made from its descriptor and template alone: the menu's button opens it through the registry,
// and its modeless window registers itself as the owner of the boxes and takes back only what it did.

#include "registry/form_descriptor.h"

#include <memory>
#include <vector>

#include "controls/bound_fields.h"
#include "controls/form_button.h"
#include "forms_fixture.h"
#include "menu/menu_dlg.h"

namespace {

constexpr UINT kProbeTemplate = 9303;
// An id without a template, so that creating the window fails and the cleanup after a failure can
// be tested.
constexpr UINT kMissingTemplate = 9399;
constexpr int kRecipesButton = 1242;

class ProbeForm : public CFormDlg {
 public:
  explicit ProbeForm(UINT template_id, const char* faces = nullptr) : CFormDlg(template_id, nullptr), faces_(faces) {}
  int Refresh() override { return 0; }
  BOOL OnInitDialog() override {
    CFormDlg::OnInitDialog();
    // The result is not looked at and OnInitDialog answers TRUE in any case. Even so,
    // CreateModeless has to fail when the faces do not exist, as the case "BTN_NO_SUCH" below
    // expects.
    if (faces_) CFormButton(this).LoadFaces(faces_, false);
    return TRUE;
  }

 private:
  const char* faces_;
};

// The unique_ptr deletes the form when its window cannot be made, and the null answer tells the
// caller so. On success release() gives up ownership, because the form has to live on after this
// function.
CFormDlg* MakeProbe(const FormPlace& place) {
  auto form = std::make_unique<ProbeForm>(kProbeTemplate);
  if (!form->CreateModeless(CWnd::FromHandle(place.parent))) return nullptr;
  return form.release();
}

// Built anew for each call. Installing and uninstalling therefore work with separate but equal
// descriptors, not with one shared object.
FormDescriptor ProbeDescriptor() {
  FormDescriptor descriptor;
  descriptor.slot = FormSlot::kRecipes;
  descriptor.menu_buttons = {{kRecipesButton}};
  descriptor.kind.make = MakeProbe;
  return descriptor;
}

// A data form made from the descriptor, the template and a binding table alone.
struct ProbeRecord {
  CString Name;
  // Every value has a marker beside it that BoundFields sets when it takes a new value from the
  // control; the tests read it to see what was written.
  LONG NameChanged = 0;
  SHORT Days = 0;
  LONG DaysChanged = 0;
};

// Ties a control id to a value, its marker and a part number. The part (1 for the name, 2 for the
// days) is what the form notes down when a field is written back.
constexpr ControlBinding<ProbeRecord> kProbeBindings[] = {
    BindText(1037, &ProbeRecord::Name, &ProbeRecord::NameChanged, 1),
    BindInteger(1038, &ProbeRecord::Days, &ProbeRecord::DaysChanged, 2, FieldGuard::Digits(3, 0)),
};

// Values go from record_ to the controls in Refresh and come back one field at a time, when a
// control reports that it lost the focus.
class BoundProbeForm : public CFormDlg {
 public:
  BoundProbeForm() : CFormDlg(kProbeTemplate, nullptr) {}
  int Refresh() override {
    fields_.Show(record_);
    return 0;
  }
  BOOL OnInitDialog() override {
    CFormDlg::OnInitDialog();
    Refresh();
    return TRUE;
  }
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    // The high word is the notification and the low word the control id. Take answers null when
    // nothing was written, so written_parts_ grows only by real changes. The command goes on to
    // the base class in either case.
    if (HIWORD(wparam) == EN_KILLFOCUS)
      if (const auto* binding = fields_.Take(LOWORD(wparam), record_)) written_parts_.push_back(binding->part);
    return CFormDlg::OnCommand(wparam, lparam);
  }

  ProbeRecord record_{"Probe", 0, 7, 0};
  std::vector<LONG> written_parts_;
  int programmatic_ = 0;
  // Stands last because members are initialised in the order of their declaration, and this one is
  // handed programmatic_.
  BoundFields<ProbeRecord> fields_{*this, kProbeBindings, programmatic_};
};

CFormDlg* MakeBoundProbe(const FormPlace& place) {
  auto form = std::make_unique<BoundProbeForm>();
  if (!form->CreateModeless(CWnd::FromHandle(place.parent))) return nullptr;
  return form.release();
}

class FormDescriptorTest : public ShellFormsTest {
 protected:
  void SetUp() override {
    ShellFormsTest::SetUp();
    // A fatal failure inside a helper ends only that helper. The macro makes it end SetUp as well,
    // so that no menu is set up without a database.
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    InstallMenuDialog();
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(0, 0, 1024, 700));
  }
  void TearDown() override {
    // Runs after every test, also after the first one, which has uninstalled the descriptor
    // itself; a second call must do no harm.
    UninstallForm(ProbeDescriptor());
    CloseShell();
  }
};

}  // namespace

TEST_F(FormDescriptorTest, TheMenuButtonOpensTheFormOfTheDescriptor) {
  InstallForm(ProbeDescriptor());
  EXPECT_TRUE(CanOpen(FormSlot::kRecipes));
  // ProbeDescriptor sets no template, yet the descriptor names one. The form made by MakeProbe
  // uses its own template 9303 regardless.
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
  // Although the click came from the menu, the parent is the shell frame.
  EXPECT_EQ(frame_.m_hWnd, ::GetParent(form->m_hWnd));
  EXPECT_EQ(form->m_hWnd, KAGetFormWnd());
  EXPECT_EQ(form->m_hWnd, KAGetPARADOXWnd());
  EXPECT_EQ(ProbeDescriptor().HelpId(), OpenFormHelpId());

  // Without the descriptor the slot opens nothing and the button has no command.
  CloseAllForms(false);
  // The form has taken its entry back, so the menu's window below it is on top again.
  EXPECT_EQ(menu->m_hWnd, KAGetPARADOXWnd());
  UninstallForm(ProbeDescriptor());
  EXPECT_FALSE(CanOpen(FormSlot::kRecipes));
  EXPECT_FALSE(TheMenuCommand(kRecipesButton));
}

TEST_F(FormDescriptorTest, ABoundFormShowsItsRecordAndTakesBackOnlyTheFieldTheUserLeft) {
  FormDescriptor descriptor = ProbeDescriptor();
  descriptor.kind.make = MakeBoundProbe;
  InstallForm(descriptor);
  ASSERT_TRUE(OpenSlot(FormSlot::kRecipes, FormPlace{frame_.m_hWnd}));
  auto* form = dynamic_cast<BoundProbeForm*>(Slot(FormSlot::kRecipes).form);
  ASSERT_NE(nullptr, form);
  CString text;
  form->GetDlgItem(1037)->GetWindowText(text);
  EXPECT_EQ(CString("Probe"), text);
  form->GetDlgItem(1038)->GetWindowText(text);
  EXPECT_EQ(CString("7"), text);
  // Filling the controls from the record must not count as input by the user.
  EXPECT_TRUE(form->written_parts_.empty());

  ::SetFocus(::GetDlgItem(form->m_hWnd, 1038));
  form->GetDlgItem(1038)->SetWindowText("42");
  ::SetFocus(::GetDlgItem(form->m_hWnd, 1037));
  Pump();
  // The text "42" is taken when the focus moves from 1038 to 1037, which makes Days 42 and notes
  // part 2. The name stays unmarked, although its field now has the focus.
  EXPECT_EQ(42, form->record_.Days);
  EXPECT_EQ(1, form->record_.DaysChanged);
  EXPECT_EQ(0, form->record_.NameChanged);
  EXPECT_EQ(std::vector<LONG>{2}, form->written_parts_);
  // Leaving the name unchanged writes nothing.
  ::SetFocus(::GetDlgItem(form->m_hWnd, 1038));
  Pump();
  EXPECT_EQ(std::vector<LONG>{2}, form->written_parts_);
  CloseAllForms(false);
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
  // A handle from before the form. All three registrations start with it, so one that was wrongly
  // cleared or overwritten shows up at once.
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
      // A form that was made stands on top of the window stack. One that failed, even after its
      // window had begun to exist, must leave the earlier handle in place.
      const HWND expected = c.made ? form.m_hWnd : other;
      EXPECT_EQ(expected, KAGetPARADOXWnd());
      // The role decides which single registration changes: a form leaves the menu's handle alone,
      // and a menu the form's.
      EXPECT_EQ(c.role == FormRole::kForm ? expected : other, KAGetFormWnd());
      EXPECT_EQ(c.role == FormRole::kMenu ? expected : other, KAGetMenuWnd());
      if (form.GetSafeHwnd()) form.DestroyWindow();
    }
    // The entry below the form's stays on top.
    EXPECT_EQ(other, KAGetPARADOXWnd());
    // Takes off the entry pushed at the start of the case, so the stack does not grow from case to
    // case.
    KAPopPARADOXWnd();
    KASetFormWnd(0);
    KASetMenuWnd(0);
  }
}
