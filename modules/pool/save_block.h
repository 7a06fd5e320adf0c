#pragma once
// The profile saved as a block of the definition language: its nutrient definitions and presentations,
// framed by comment lines that name the person and the group and modifiers the profile came from, in a
// file of the module folder that a definition file can include.

#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "framework/cstring.h"

class COutFile;

// ASCII letters, digits, blanks and "_": what a block name may hold, so that the block reads back.
bool IsValidBlockName(const CString& name);

// The file name (setting 2, without extension) names a file a module reads, or is no plain name.
bool IsReservedBlockFile(const CString& file_name);

// The date (MM/DD/YY) and time (HH:MM:SS) of the header come from the caller.
void WriteProfileBlock(COutFile& file, const CKDEsser& profile, const CKDPersonInfo& person, const CString& name,
                       const CString& date, const CString& time);
