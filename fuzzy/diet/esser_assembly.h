#pragma once
// From a client's selection to an eater profile and a text, through the calculation modules: the group
// builds the profile, each modifier in record order changes it. And the files written from profiles: the
// planner's eater file and the optimisation engine's twenty reference profiles with their formula file.

#include <memory>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CKDEsser;
class CKDGMFunc;
class CKDPersonInfo;
struct CKDEsserHolder;

namespace morvax {

// The errors of the profile file writer beside those of the module set; 2303 is also the answer when the
// eater file itself cannot be written.
inline constexpr LONG kNoSelection = 2100;
inline constexpr LONG kNoProfile = 2110;
inline constexpr LONG kEmptyProfile = 2120;
inline constexpr LONG kProfileFailsCheck = 2121;
inline constexpr LONG kCannotWrite = 2303;

// The decoded selection of a text; the module set's default record for a null, empty or unacceptable text
// or one without entries (the flag says which).
void DecodeSelection(const CKDGMFunc& set, const char* text, CByteBuffer& record, bool* defaulted = nullptr);

// The caller's profile, or null. A modifier that fails puts the profile's status text into errors when
// they are given, else into the trace (without message boxes) or a box.
std::unique_ptr<CKDEsser> GetEsser(const CKDGMFunc& set, CKDPersonInfo* person, CByteBuffer& record,
                                   std::vector<CString>* errors);

// The group's and every known modifier's text, one line each; a negative code gives the entries' codes
// and lengths. found is set when the group was known (always for a negative code).
CString SelectionDisplay(const CKDGMFunc& set, CKDPersonInfo* person, CByteBuffer& record, LONG code, BOOL* found);

// The eater file of the planner from a selection text: 0 written, else kNoProfile, kEmptyProfile,
// kProfileFailsCheck or kCannotWrite. A holder address gets the profile (a holder is made when it is null).
LONG WriteProfileFile(const CKDGMFunc& set, const char* text, const char* path, CKDPersonInfo& person,
                      CKDEsserHolder** holder);

// The twenty reference profiles ("GR 0" to "GR 19") and, beside them, the formula file of the same name
// with ".for"; true only when everything was written.
bool WriteAllEsserFiles(const CKDGMFunc& set, const char* path);

// The path with its extension (if any) replaced by ".for".
CString FormulaFilePath(const char* path);

}  // namespace morvax
