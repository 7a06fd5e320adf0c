// The copy family: one definition at a time, the dialog over it and the choice handed back.

#include "copy/copy_exports.h"

#include <memory>
#include <string>

#include "copy/copy_dialog.h"
#include "library/application.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"

namespace {

// Keeps one copy definition for the process and offers it through plain exported functions. A
// caller begins with the ids of its group, adds columns and option names, then loads the stored
// choice or runs the dialog, reads the result by index and ends. Between Begin and End the calls
// share the definition held in this function's static pointer, and WithDefinition hands it to
// their work. Until a load or the dialog, the on list is empty, so the column getters answer 0.
std::unique_ptr<morvax::CCopyDefinition>& Definition() {
  static std::unique_ptr<morvax::CCopyDefinition> definition;
  return definition;
}

// Every export of the family traces its begin and end and answers 0 without a definition.
template <typename Result, typename Work>
Result WithDefinition(const char* name, Result none, Work&& work) {
  return win::GuardExport(kMorvaxModule, name, none, [&]() -> Result {
    J(kMorvaxModule, (std::string(name) + " Begin").c_str());
    // The destructor writes the End line on each way out, including the early return without a
    // definition and an exception leaving the work.
    struct Traced {
      const char* name;
      ~Traced() { J(kMorvaxModule, (std::string(name) + " End").c_str()); }
    } traced{name};
    if (!Definition()) return none;
    return work(*Definition());
  });
}

}  // namespace

namespace morvax {

// Resetting an empty pointer does nothing, so this may follow SavenoConfigCopyEnd.
void EndCopyDefinition() { Definition().reset(); }

}  // namespace morvax

// Does not go through WithDefinition, which would return before a first definition could be made.
void SavenoConfigCopyBegin(LONG orientation_id, LONG list_id, LONG option_id) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    J(kMorvaxModule, "SavenoConfigCopyBegin Begin");
    // A second Begin without End starts afresh for the new group.
    Definition() = std::make_unique<morvax::CCopyDefinition>(orientation_id, list_id, option_id);
    J(kMorvaxModule, "SavenoConfigCopyBegin End");
  });
}

void SavenoConfigCopyAddColumn(const char* name, const char* caption, LONG order, LONG id, LONG user,
                               LONG on_by_default) {
  WithDefinition(__func__, 0, [&](morvax::CCopyDefinition& definition) {
    // The values fill CopyColumn by position. Order, id and user have the same type, so a changed
    // field order there would swap them without a compile error.
    definition.AddColumn({name ? name : "", caption ? caption : "", order, id, user, on_by_default != 0});
    return 0;
  });
}

void SavenoConfigCopyAddOptionName(const char* text) {
  WithDefinition(__func__, 0, [&](morvax::CCopyDefinition& definition) {
    definition.AddOptionName(text ? text : "");
    return 0;
  });
}

void SavenoConfigCopySetNutrientsHorizontalDefault(LONG value) {
  WithDefinition(__func__, 0, [&](morvax::CCopyDefinition& definition) {
    definition.SetHorizontalDefault(value != 0 ? 1 : 0);
    return 0;
  });
}

// Answers 6, IDOK or IDCANCEL from the dialog, or 0 without a definition. The dialog loads the
// stored choice itself, so no separate load is needed before it.
LONG SavenoConfigCopyDoModal(LONG show_close, LONG show_copy, HWND parent, LONG caption_prefix_id) {
  return WithDefinition(__func__, LONG{0}, [&](morvax::CCopyDefinition& definition) {
    // Lives until the dialog has returned its result.
    const ShellWindowsDisabled disabled;
    return morvax::RunCopyDialog(definition, show_close != 0, show_copy != 0, parent, caption_prefix_id);
  });
}

void SavenoConfigCopyLoad() {
  WithDefinition(__func__, 0, [](morvax::CCopyDefinition& definition) {
    definition.Load();
    return 0;
  });
}

// Setting the horizontal default does not by itself change this answer, since default and current
// value are separate fields.
LONG SavenoConfigCopyGetNutrientsHorizontal() {
  return WithDefinition(__func__, LONG{0}, [](morvax::CCopyDefinition& definition) { return definition.horizontal(); });
}

LONG SavenoConfigCopyGetOption(LONG index) {
  return WithDefinition(__func__, LONG{0},
                        [&](morvax::CCopyDefinition& definition) -> LONG { return definition.Option(index); });
}

LONG SavenoConfigCopyGetNumberOfColumnsOn() {
  return WithDefinition(__func__, LONG{0},
                        [](morvax::CCopyDefinition& definition) { return static_cast<LONG>(definition.on().size()); });
}

// An index outside 0 to count - 1 answers 0.
LONG SavenoConfigCopyGetColumnOnID(LONG index) {
  return WithDefinition(__func__, LONG{0}, [&](morvax::CCopyDefinition& definition) -> LONG {
    const morvax::CopyColumn* column = definition.ColumnOn(index);
    // A column whose id is 0 gives the same answer as an index out of range, so callers should
    // take the bound from SavenoConfigCopyGetNumberOfColumnsOn.
    return column ? column->id : 0;
  });
}

LONG SavenoConfigCopyGetColumnOnUser(LONG index) {
  return WithDefinition(__func__, LONG{0}, [&](morvax::CCopyDefinition& definition) -> LONG {
    const morvax::CopyColumn* column = definition.ColumnOn(index);
    return column ? column->user : 0;
  });
}

void SavenoConfigCopyEnd() {
  win::GuardExport(kMorvaxModule, __func__, [] {
    J(kMorvaxModule, "SavenoConfigCopyEnd Begin");
    // Later getters find no definition and answer 0 until the next Begin.
    Definition().reset();
    J(kMorvaxModule, "SavenoConfigCopyEnd End");
  });
}
