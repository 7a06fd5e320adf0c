#pragma once
// The shared class library's amount checker and quantities take the settings of the texts library: the
// decimal character, each nutrient's default unit prefix and fixed decimals, and whether energy shows in
// calories. Each program installs them once, at its start, into its own copy of the library.

void InstallSettingsAmountHooks();
