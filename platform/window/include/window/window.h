#pragma once
// The window layer: the toolkit-free window model (handles, classes, the queue, timers, modal loops,
// enabled and visible state) and its message loop, so that libraries which only register, post and send
// are tested without a display. It sits on the win layer; the gui layers show its windows on Qt, and the
// bus carries its messages to the other program.

#include "window/message_loop.h"
#include "window/messages.h"
#include "window/window_model.h"
