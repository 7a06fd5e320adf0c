#pragma once
// The tables of the user's data folders (":DATEN:" and ":REZEPTE:") whose files are missing while others
// are there. They are made anew, empty, from their definitions: the rows of every table that is there stay
// as they are, and nothing of the folders is deleted or overwritten.

#include <string>
#include <vector>

#include "framework/types.h"

// The ids of the user's tables whose file is missing.
std::vector<LONG> MissingDataTables();
// Makes each table empty from its definition; false when one could not be made (those made stay).
bool MakeTables(const std::vector<LONG>& ids);
// Removes the tables again that MakeTables made: they hold nothing yet.
void RemoveMadeTables(const std::vector<LONG>& ids);
// The file names of the tables, joined by ", ".
std::string TableFileNames(const std::vector<LONG>& ids);
