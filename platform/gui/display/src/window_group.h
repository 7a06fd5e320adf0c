#pragma once
// The programs of one session are one application to the window system: the plan module started by the
// shell puts its windows into the shell's window group, so that a window manager lets either raise and
// activate its windows over the other's, and a task bar counts them as one program, shown by one entry.

class QWidget;

namespace gui::detail {

// Puts the widget's window into the group of the program that started this one (named in the environment
// by that program's display), or names this program's own group for the programs it starts. Called before
// the window is mapped, when the window manager reads the group. Nothing without an X display.
void JoinTheProgramsGroup(const QWidget& widget);

// A window over another one of the program (a form, a dialog, a box, the menu) is no entry of a task bar or
// pager of its own: the program has one, its frame or the plan window. Called before the window is mapped.
void LeaveOffTheTaskBar(const QWidget& widget);

}  // namespace gui::detail
