/*
 * Checks the path of a dialog template from its text to the lookup by id or name. The parser turns
 * the text into a template or an error that names the line, and the registry keeps templates per
 * module and searches the current module before others. The CMake step that embeds template files
 * is run as a real process, and the C++ text it writes is searched for the expected lines.
 * Registrations outlast a single test within the process, so the tests use ids of their own or
 * register the same content again.
 */
#include "gui_controls/dialog_template.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "controls_fixture.h"
#include "framework/ansi_literal.h"
#include "test_paths.h"

TEST(DialogTemplate, ReadsTheDialogAndItsControlsInTheirOrder) {
  gui::DialogTemplate t;
  std::string error;
  ASSERT_TRUE(gui::ParseDialogTemplate(ReadFixture("every_control.dlg"), t, &error)) << error;
  EXPECT_EQ(t.id, kEveryControl);
  EXPECT_EQ(t.name, "IDD_EVERY_CONTROL");
  // The parser converts the file's UTF-8 to single-byte text: the dash becomes 0x96 and the u
  // umlaut 0xFC. The literal is split after \xFC because the f that follows is a hex digit and
  // would be read as part of the escape.
  EXPECT_EQ(t.caption, CString("Alle Steuerelemente \x96 Pr\xFC"
                               "fung"));
  EXPECT_EQ(t.rect.width, 300);
  EXPECT_EQ(t.rect.height, 200);
  EXPECT_EQ(t.style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  EXPECT_EQ(t.font_face, CString("MS Sans Serif"));
  // Stops the test here if controls are missing, since index 1 is read next without a check.
  ASSERT_GE(t.controls.size(), 3u);
  const gui::DialogControlTemplate& edit = t.controls[1];
  EXPECT_EQ(edit.class_name, "EDIT");
  EXPECT_EQ(edit.id, 101);
  EXPECT_EQ(edit.style, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP);
  EXPECT_EQ(edit.rect.x, 50);
  EXPECT_EQ(edit.rect.y, 7);
  const auto hidden = std::find_if(t.controls.begin(), t.controls.end(), [](const auto& c) { return c.id == 115; });
  ASSERT_NE(hidden, t.controls.end());
  // Visibility is not forced on every control: the template can leave one hidden.
  EXPECT_EQ(hidden->style & WS_VISIBLE, 0u);
  EXPECT_EQ(t.controls.back().text, CString("Abbrechen"));
  // The standard classes are recognised in any case ("Edit" in the file).
  const auto number = std::find_if(t.controls.begin(), t.controls.end(), [](const auto& c) { return c.id == 104; });
  ASSERT_NE(number, t.controls.end());
  EXPECT_EQ(number->class_name, "EDIT");
}

TEST(DialogTemplate, NamesTheLineOfAFault) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"CAPTION \"x\"\n", "line 1: the template must begin with its DIALOG line"},
      {"DIALOG 5 X\nSTYLE WS_POPUP|WS_NOSUCH\n", "line 2: unknown style flag WS_NOSUCH"},
      {"DIALOG 5 X\n# comment\nBUTTON 1 \"OK\" BS_PUSHBUTTON 1 2 3\n", "line 3: a control line needs x, y"},
      {"DIALOG 5 X\nEDIT 1 \"open 0 1 2 3 4\n", "line 2: a control line needs class"},
      {"DIALOG 5\n", "line 1: DIALOG needs an id and a name"},
      {"", "no DIALOG line"},
  };
  for (const Case& c : cases) {
    gui::DialogTemplate t;
    std::string error;
    EXPECT_FALSE(gui::ParseDialogTemplate(c.text, t, &error)) << c.text;
    // rfind with position 0 matches only at the start, so a message may go on after the expected
    // words.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

TEST(DialogTemplate, AControlMayNameItsIdInOneWord) {
  struct Case {
    const char* line;
    const char* name;  // null: the line is refused
  };
  // The name is an optional bare word between id and text. In quotes the same word is the text and
  // the name stays empty. It may begin with an underscore but not a digit, may not hold a hyphen,
  // and does not replace the text, so the last line is refused.
  const Case cases[] = {
      {"EDIT 7 IDC_NAME \"\" 0 1 2 3 4", "IDC_NAME"}, {"EDIT 7 \"IDC_NAME\" 0 1 2 3 4", ""},
      {"EDIT -1 _x2 \"\" 0 1 2 3 4", "_x2"},          {"EDIT 7 2ND \"\" 0 1 2 3 4", nullptr},
      {"EDIT 7 IDC-NAME \"\" 0 1 2 3 4", nullptr},    {"EDIT 7 IDC_NAME 0 1 2 3 4", nullptr},
  };
  for (const Case& c : cases) {
    gui::DialogTemplate t;
    std::string error;
    const BOOL parsed = gui::ParseDialogTemplate(std::string("DIALOG 5 X\n") + c.line + "\n", t, &error);
    ASSERT_EQ(parsed == TRUE, c.name != nullptr) << c.line << ": " << error;
    if (c.name) {
      EXPECT_EQ(t.controls.at(0).name, c.name) << c.line;
    } else {
      EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    }
  }
}

TEST(DialogTemplate, ACodeLineNamesAnIdAndMakesNoControl) {
  struct Case {
    const char* line;
    const char* name;  // null: the line is refused
  };
  // CODE takes exactly an id and an unquoted name; a missing, quoted or additional word is
  // refused.
  const Case cases[] = {
      {"CODE 1408 IDC_LIST", "IDC_LIST"}, {"CODE 1408", nullptr},          {"CODE IDC_LIST", nullptr},
      {"CODE 1408 \"IDC_LIST\"", nullptr}, {"CODE 1408 IDC_LIST 1", nullptr},
  };
  for (const Case& c : cases) {
    gui::DialogTemplate t;
    std::string error;
    const BOOL parsed =
        gui::ParseDialogTemplate(std::string("DIALOG 5 X\nBUTTON 1 \"OK\" 0 1 2 3 4\n") + c.line + "\n", t, &error);
    ASSERT_EQ(parsed == TRUE, c.name != nullptr) << c.line << ": " << error;
    if (c.name) {
      ASSERT_EQ(1u, t.code_controls.size());
      EXPECT_EQ(1408, t.code_controls[0].id);
      EXPECT_EQ(c.name, t.code_controls[0].name);
      EXPECT_EQ(1u, t.controls.size()) << "no control made";
    } else {
      EXPECT_EQ(error.rfind("line 3: CODE needs", 0), 0u) << error;
    }
  }
}

TEST(DialogTemplate, RegistryFindsByIdAndNameAndRefusesAMismatchedId) {
  ASSERT_TRUE(gui::RegisterDialogTemplate(77, "IDD_SMALL", "DIALOG 77 IDD_SMALL\nPOSITION 0 0 40 16\n"));
  ASSERT_NE(gui::FindDialogTemplate(77), nullptr);
  // Names are matched without regard to case, and both lookups return the same object, not equal
  // copies.
  EXPECT_EQ(gui::FindDialogTemplate("idd_small"), gui::FindDialogTemplate(77));
  // The id passed in must agree with the one in the DIALOG line; 78 against 77 is refused and
  // nothing is stored under 78.
  EXPECT_FALSE(gui::RegisterDialogTemplate(78, "IDD_OTHER", "DIALOG 77 IDD_OTHER\n"));
  EXPECT_EQ(gui::FindDialogTemplate(78), nullptr);
  EXPECT_NE(gui::LastDialogTemplateError().find("names 77"), std::string::npos);
}

TEST(DialogTemplate, DialogUnitsUseTheBaseUnitsSixByThirteen) {
  // Horizontal units are multiplied by 6/4 and vertical ones by 13/8, with fractions dropped: 220
  // * 13 / 8 is 357.5 and gives 357.
  EXPECT_EQ(gui::DialogUnitsToPixels(RECT{4, 8, 512, 220}), CRect(6, 13, 768, 357));
  // The edges are converted, not the size: the right edge is (433 + 67) * 6 / 4 = 750, while
  // converting 433 and 67 separately would give 649 + 100 = 749.
  EXPECT_EQ(gui::DialogUnitsToPixels(gui::DialogUnitRect{433, 5, 67, 14}), CRect(649, 8, 750, 30));
}

namespace {

// The build step that compiles a deliverable's template files in (cmake/embed_dialog_templates.cmake).
int RunEmbedding(const std::string& inputs, const std::string& output) {
  const std::string script = std::string(quillar_test::kFixtures) + "/../../cmake/embed_dialog_templates.cmake";
  // The inputs are joined with a bar, so the single quotes are needed to keep the shell from
  // reading it as a pipe. The output is discarded, which leaves the exit status as the only sign
  // of failure.
  const std::string command = "cmake -DOUTPUT='" + output + "' -DTARGET=sample-lib '-DINPUTS=" + inputs + "' -P '" +
                              script + "' > /dev/null 2>&1";
  return std::system(command.c_str());
}

TEST(DialogTemplateEmbedding, WritesOneRegistrationPerFileWithTheIdAndNameOfItsDialogLine) {
  // The generated files go into the directory this variable names; without it the test cannot run.
  const char* root = std::getenv("QUILLAR_ROOT");
  ASSERT_NE(root, nullptr);
  const std::string output = std::string(root) + "/templates.cpp";
  const std::string second = std::string(root) + "/second.dlg";
  // The temporary stream closes at the end of the statement, so the file is complete before cmake
  // reads it. The comment and the indentation check that the DIALOG line is found behind both.
  std::ofstream(second) << "# comment\n  DIALOG 12 IDD_SECOND\nPOSITION 0 0 10 10\n";
  ASSERT_EQ(RunEmbedding(std::string(quillar_test::kFixtures) + "/every_control.dlg|" + second, output), 0);
  const std::string generated = [&] {
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  // The number in kTemplate0 and kTemplate1 follows the order of the inputs.
  EXPECT_NE(generated.find("gui::RegisterDialogTemplate(4711, \"IDD_EVERY_CONTROL\", kTemplate0);"), std::string::npos);
  EXPECT_NE(generated.find("gui::RegisterDialogTemplate(12, \"IDD_SECOND\", kTemplate1);"), std::string::npos);
  // The hyphen of sample-lib becomes an underscore to make a valid identifier. The constructor
  // attribute runs the registration when the binary is loaded, without a call from the program.
  EXPECT_NE(generated.find("__attribute__((constructor)) void RegisterDialogTemplatesOf_sample_lib()"),
            std::string::npos);
  // The bytes stay as the file has them (UTF-8; the parser converts).
  EXPECT_NE(generated.find("'\\xe2','\\x80','\\x93'"), std::string::npos);

  const std::string broken = std::string(root) + "/broken.dlg";
  std::ofstream(broken) << "CAPTION \"x\"\n";
  // A file without a DIALOG line gives no id or name to register, so the step has to fail rather
  // than write a file without it.
  EXPECT_NE(RunEmbedding(broken, std::string(root) + "/broken.cpp"), 0);
}

TEST(DialogTemplateEmbedding, WritesTheNamesOfTheTemplatesAndTheirControlsAndRefusesANameGivenTwice) {
  const char* root = std::getenv("QUILLAR_ROOT");
  ASSERT_NE(root, nullptr);
  const std::string first = std::string(root) + "/named.dlg";
  const std::string second = std::string(root) + "/other.dlg";
  // Covers a named control, one without a name, the id -1 and a CODE line, which makes no control
  // but still has its name written to the header.
  std::ofstream(first) << "DIALOG 21 IDD_NAMED\nBUTTON 1056 IDC_NEW \"Neu\" 0 0 0 1 1\nSTATIC 7 \"x\" 0 0 0 1 1\n"
                          "EDIT -1 IDC_NONE \"\" 0 0 0 1 1\nCODE 1408 IDC_MADE\n";
  std::ofstream(second)
      << "DIALOG 22 IDD_OTHER\n# BUTTON 9 IDC_COMMENTED \"\" 0 0 0 1 1\nEDIT 9 IDC_TEXT \"\" 0 0 0 1 1\n";
  const std::string ids = std::string(root) + "/names.h";
  const std::string command = "cmake -DOUTPUT='" + std::string(root) + "/named.cpp' -DIDS='" + ids +
                              "' -DTARGET=sample-lib '-DINPUTS=" + first + "|" + second + "' -P '" +
                              quillar_test::kFixtures + "/../../cmake/embed_dialog_templates.cmake' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::stringstream header;
  header << std::ifstream(ids).rdbuf();
  // Template ids are written as UINT but control ids as int, because a control may have the id -1.
  // A row of the name table holds the dialog id, the control name and the control id.
  for (const char* expected : {"inline constexpr UINT IDD_NAMED = 21;\n", "inline constexpr int IDC_NEW = 1056;\n",
                               "inline constexpr int IDC_NONE = -1;\n", "inline constexpr UINT IDD_OTHER = 22;\n",
                               "inline constexpr int IDC_TEXT = 9;\n", "inline constexpr int IDC_MADE = 1408;\n",
                               "kDialogControlNamesOf_sample_lib[] = {\n    {21, \"IDC_NEW\", 1056},\n"})
    EXPECT_NE(header.str().find(expected), std::string::npos) << expected;
  EXPECT_EQ(header.str().find("IDC_COMMENTED"), std::string::npos);

  // Opening the file again replaces its content, and the unchanged command then reads IDC_NEW as
  // 1056 in one file and 9 in the other.
  std::ofstream(second) << "DIALOG 22 IDD_OTHER\nEDIT 9 IDC_NEW \"\" 0 0 0 1 1\n";
  EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace

// Looks the id up from inside the probe library, so the result shows which template that module
// finds, not the program.
extern "C" const char* ProbeCaptionOf(int id);
extern "C" HMODULE ProbeModule();

// The probe library registers its own 4711; the program registers the test dialog under that id.
class ModuleTemplates : public ControlsTest {};

TEST_F(ModuleTemplates, EachModuleFindsItsOwnTemplateFirstAndThenTheProgramsOne) {
  // The rest of the test says something only if the library and the program are different modules.
  ASSERT_NE(ProbeModule(), framework::ProgramModule());
  EXPECT_EQ(framework::CurrentResourceModule(), framework::ProgramModule());
  EXPECT_EQ(gui::FindDialogTemplate(kEveryControl)->name, "IDD_EVERY_CONTROL");
  EXPECT_STREQ(ProbeCaptionOf(kEveryControl), "Eigener Dialog der Bibliothek");
  ASSERT_TRUE(gui::RegisterDialogTemplate(4712, "IDD_PROGRAM_ONLY", "DIALOG 4712 IDD_PROGRAM_ONLY\nCAPTION \"P\"\n"));
  // The library has no 4712 of its own, so its lookup goes on to the program's template.
  EXPECT_STREQ(ProbeCaptionOf(4712), "P");
  // A registration of the program leaves the library's template as it is.
  ASSERT_TRUE(
      gui::RegisterDialogTemplate(kEveryControl, "IDD_EVERY_CONTROL", ReadFixture("every_control.dlg").c_str()));
  EXPECT_STREQ(ProbeCaptionOf(kEveryControl), "Eigener Dialog der Bibliothek");
  // This lookup stays within the given module: the 4712 that the library found above through the
  // program is not found here.
  EXPECT_EQ(gui::FindModuleDialogTemplate(ProbeModule(), 4712), nullptr);
}

TEST_F(ModuleTemplates, AnEnteredStateEndsWithItsScopeAndStatesNest) {
  {
    // While this scope lives, a lookup made from the program's own code searches as if it came
    // from the library.
    const framework::ModuleStateScope outer(ProbeModule());
    EXPECT_EQ(std::string(gui::FindDialogTemplate(kEveryControl)->caption.c_str()), "Eigener Dialog der Bibliothek");
    {
      const framework::ModuleStateScope inner(framework::ProgramModule());
      EXPECT_EQ(gui::FindDialogTemplate(kEveryControl)->name, "IDD_EVERY_CONTROL");
    }
    // Leaving the inner scope brings back the module that was current before it, the library, and
    // not the program by default.
    EXPECT_EQ(framework::CurrentResourceModule(), ProbeModule());
  }
  EXPECT_EQ(framework::CurrentResourceModule(), framework::ProgramModule());
}

TEST_F(ModuleTemplates, ASharedModulesTemplatesComeAfterTheProgramsOwn) {
  // A module of no loaded object stands for a platform layer here.
  static const char layer_anchor = 0;
  // The address of a static object is unique in the process and stays valid, which is all a module
  // handle needs for this test.
  const HMODULE layer = &layer_anchor;
  ASSERT_TRUE(gui::RegisterModuleDialogTemplate(layer, 4713, "IDD_LAYER", "DIALOG 4713 IDD_LAYER\nCAPTION \"L\"\n"));
  ASSERT_TRUE(gui::RegisterModuleDialogTemplate(layer, kEveryControl, "IDD_LAYER_SAME",
                                                "DIALOG 4711 IDD_LAYER_SAME\nCAPTION \"L2\"\n"));
  EXPECT_EQ(gui::FindDialogTemplate(4713), nullptr);  // not shared yet
  // From here on a lookup from the program or the library also reaches the layer, after their own
  // templates.
  framework::MarkSharedResourceModule(layer);
  EXPECT_STREQ(ProbeCaptionOf(4713), "L");
  EXPECT_EQ(gui::FindDialogTemplate("idd_layer")->id, 4713);
  // The layer has a 4711 too, but sharing it does not displace the program's own.
  EXPECT_EQ(gui::FindDialogTemplate(kEveryControl)->name, "IDD_EVERY_CONTROL");
  // Removes the layer's templates, so that later tests in the same process do not find them
  // through the shared module.
  gui::ForgetModuleDialogTemplates(layer);
  EXPECT_EQ(gui::FindDialogTemplate(4713), nullptr);
}
