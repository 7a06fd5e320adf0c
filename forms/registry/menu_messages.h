#pragma once
// The menu dialog hands the registry of open forms the WM_USER codes and the timers it does not answer
// itself: those of the shell, the forms and their lists.

#include "framework/types.h"

class MenuDialog;

// True when the code was answered; result then holds the message's result.
bool HandleFormsCode(MenuDialog& menu, WPARAM code, LPARAM argument, LRESULT& result);
// True when the timer is one of the registry's.
bool HandleFormsTimer(MenuDialog& menu, UINT_PTR timer_id);
