#pragma once
// The database library: every table of the system through its record classes, on the database engine
// of platform/dbengine; the texts library gives it table paths, settings and error reports. Forms,
// dialogs and the other libraries reach the data only through these exports.

#include "framework/types.h"

#define BRUNOK_API extern "C" __attribute__((visibility("default")))

// ---- Engine start and end ----

// Starts the engine and opens the standard database with the data folder as network control folder;
// 1 when the database is open.
BRUNOK_API LONG KLBDEInit(LONG start_engine, LONG close_database_on_exit);
BRUNOK_API LONG KLBDEInit2(const char* working_directory, SHORT force_local, LONG start_engine,
                           LONG close_database_on_exit);
BRUNOK_API void KLBDEExit();
BRUNOK_API void KLBDEExitSpezial();

// Writes the allergy text with every allergen and trace flag set into a buffer holding 24 or more characters.
BRUNOK_API void KLSetAllFlagsInBuffer(char* buffer);

// ---- Table files ----
// The completeness of the table files that lie in the folder of an alias (":DATEN:"), for the start-up
// check of the data folders: each table defined there needs its file, that file every index its
// definition names, and the search table of foods at least one record. A missing file outweighs a lacking
// index, which outweighs an empty search table.

inline constexpr LONG kTableFilesComplete = 0;
inline constexpr LONG kTableFileLacksIndex = 1;
inline constexpr LONG kTableFileMissing = 2;  // also: the alias is not set or names no folder
inline constexpr LONG kSearchTableEmpty = 3;

BRUNOK_API LONG BrunokCheckTableFolder(const char* alias);

// ---- Foodstuff energy and optimisation strength ----

// Grams of a macronutrient for an energy, and the energy of a mass, by the kilojoules per gram that the
// settings give its energy code (GBF, GBK, GBE, GBA, GBO, GBKA, GBZB); 0 for any other code.
BRUNOK_API double KLMasse_Aus_Energie(const char* code, double energy);
BRUNOK_API double KLEnergie_Aus_Masse(const char* code, double mass);
// The optimisation strength of a Hamming distance: 0 weak, 1 normal, 2 strong, by the three distance
// settings.
BRUNOK_API LONG Brunok_H_Dist_To_Switch(LONG distance);
