#pragma once
// Message numbers registered by name: one number per name (compared without case) for the life of the
// process, handed out from 0xC000 upwards, so that windows of different libraries agree on a message
// without a shared header. The common find/replace dialog talks to its owner through one of them.

#include "framework/types.h"
#include "gui_dialogs/api.h"

inline constexpr UINT kFirstRegisteredMessage = 0xC000;
inline constexpr UINT kLastRegisteredMessage = 0xFFFF;

// 0 for a null or empty name, and when every number is taken.
GUI_DIALOGS_API UINT RegisterWindowMessage(LPCSTR name);
