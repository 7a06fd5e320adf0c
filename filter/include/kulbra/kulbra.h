#pragma once
// The filter library: named foodstuff filters in one pool kept in ":DATEN:FILTER.BIN" and exchanged as
// text filter files, the result lists that the database library fills through the callbacks below, and
// the recipe selection. It uses the texts library for texts, settings, paths and error reports.

#include "framework/types.h"

#define KULBRA_API extern "C" __attribute__((visibility("default")))
