#pragma once
// The class procedures of the standard controls, made by the factories RegisterStandardControls registers.

#include <memory>

#include "gui/wnd.h"

namespace gui::controls {

std::unique_ptr<WindowProcedure> MakeButtonProcedure();
std::unique_ptr<WindowProcedure> MakeEditProcedure();
std::unique_ptr<WindowProcedure> MakeStaticProcedure();
std::unique_ptr<WindowProcedure> MakeListBoxProcedure();
std::unique_ptr<WindowProcedure> MakeComboListProcedure();
std::unique_ptr<WindowProcedure> MakeComboBoxProcedure();
std::unique_ptr<WindowProcedure> MakeDateTimeProcedure();
std::unique_ptr<WindowProcedure> MakeDropCalendarProcedure();
std::unique_ptr<WindowProcedure> MakeToolTipProcedure();
std::unique_ptr<WindowProcedure> MakeUpDownProcedure();

}  // namespace gui::controls
