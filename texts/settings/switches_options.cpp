// Named switches of sections "input options", "output options" and "general", the headless mode's
// settings, the machine id, and the constant key types and provider codes.

#include <cstring>

#include "common/key/foodstuff_key.h"
#include "settings/alias_table.h"
#include "settings/settings_store.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// The section for the direct key writes of the input switches below.
constexpr const char* kInput = "input options";

// For ids whose stored value may be something other than 0 or 1: -1 and 5 both answer 1.
LONG Flag(LONG id) { return KTGetIniIntegerSimple(id) != 0 ? 1 : 0; }
// Only the lower 16 bits decide: 0xFFFF and -1 give 1, but 0x10000 gives 0.
LONG Low16(LONG flag) { return (flag & 0xFFFF) != 0 ? 1 : 0; }
// Stores the id (store and file), then writes the named key once more; the last write's result.
LONG SetAndWrite(LONG id, const char* key, LONG flag) {
  // The setter's result is dropped; the caller learns only how the second write went.
  KTSetIniInteger(id, flag);
  return tamsil::WriteYesNoKey(kInput, key, flag);
}

// A text of the store handed out by pointer: valid until the next call for the same id.
const char* StoreText(LONG id, CString& keep) {
  // The text is copied into the caller's keep, and the pointer leads into that copy rather than
  // into the store. A later SetText therefore does not disturb a pointer already handed out.
  tamsil::Settings().GetText(id, keep);
  return keep.c_str();
}

// The dump file name with "-" and the part inserted before its last point (no part: the name alone).
char* DumpFileWith(char* out, const char* part) {
  if (!out) return out;
  CString name;
  tamsil::Settings().GetText(10184, name);
  // With the name "plan.txt" and the part "03", the point is at 4 and the result is "plan-03.txt".
  // A name without a point gives -1 and stays as it is, so the part is then not used.
  const int point = name.ReverseFind('.');
  if (part && point >= 0) name = name.Left(point) + "-" + part + name.Mid(point);
  // A longer name is cut to kMaxPath - 1 characters plus the terminator, so the caller's buffer
  // must hold kMaxPath bytes.
  const int length = name.GetLength() < tamsil::kMaxPath - 1 ? name.GetLength() : tamsil::kMaxPath - 1;
  std::memcpy(out, name.c_str(), static_cast<size_t>(length));
  out[length] = '\0';
  return out;
}

}  // namespace

// ---- input options ----
TAMSIL_API LONG KTResolveXYRecipes() {
  // Hands out the stored value as it is, without the reduction to 0 or 1 that Flag makes.
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTGetIniIntegerSimple(10207); });
}
TAMSIL_API LONG KTWriteResolveXYRecipes(LONG flag) {
  // The setter answers 0 for success, while the KTWrite functions answer non-zero, so the result
  // is turned round here.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return KTSetIniInteger(10207, flag) == 0 ? 1 : 0; });
}
TAMSIL_API LONG KTGetNewFeatures() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return Flag(10203); });
}
TAMSIL_API LONG KTWriteNewFeatures(LONG flag) {
  // Writes only the key in the file. The store's value of id 10203 stays as it was, unlike with
  // the switches that go through SetAndWrite.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::WriteYesNoKey(kInput, "with new features", flag); });
}
TAMSIL_API LONG KTGetHelperFuncs() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return Flag(10206); });
}
TAMSIL_API LONG KTWriteHelperFuncs(LONG flag) {
  // File only, as in KTWriteNewFeatures: id 10206 in the store is not changed by this call.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::WriteYesNoKey(kInput, "with helper functions", flag); });
}
TAMSIL_API LONG KTGetWithNuvessaFS() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return Flag(10202); });
}
TAMSIL_API LONG KTWriteNuvessaFS(LONG flag) {
  // Also a write to the file alone; the result is that of the profile write, non-zero on success.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::WriteYesNoKey(kInput, "with nuvessa foodstuffs", flag); });
}
TAMSIL_API LONG KTGetACOF() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return Flag(10204); });
}
TAMSIL_API LONG KTWriteACOF(LONG flag) {
  // Changes the store too, so that KTGetACOF can answer with the new value in the same process.
  // The key named here has to be the one in the row of id 10204, or the two writes would end up in
  // different keys.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return SetAndWrite(10204, "with coffein", flag); });
}
TAMSIL_API LONG KTGetMSE() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return Flag(10205); });
}
TAMSIL_API LONG KTWriteMSE(LONG flag) {
  // As with the caffeine switch, id and key text belong together and must be changed together.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return SetAndWrite(10205, "with selenium", flag); });
}
TAMSIL_API LONG KTGetSI30() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return Flag(10201); });
}
TAMSIL_API LONG KTWriteSI30(LONG flag) {
  // The key text is what links this switch to existing files. A change of wording would leave the
  // value written earlier behind under the old key.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return SetAndWrite(10201, "Special nutrients 30 allowed", flag); });
}
TAMSIL_API LONG KTGetHCO3() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return Flag(10179); });
}
TAMSIL_API LONG KTWriteHCO3(LONG flag) {
  // Answers non-zero on success, the result of the second write, and not the code of the id
  // setter.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return SetAndWrite(10179, "HCO3 values allowed", flag); });
}
TAMSIL_API LONG KTGetCO2Aequivalent() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return Flag(10168); });
}
TAMSIL_API LONG KTWriteCO2Aequivalent(LONG flag) {
  // The id reaches the store and the file, then the key is written again by name.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return SetAndWrite(10168, "CO2 equivalent", flag); });
}
TAMSIL_API LONG KTGetOekozahlen() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return Flag(10169); });
}
TAMSIL_API LONG KTWriteOekoNumbers(LONG flag) {
  // Store and file both change here, whereas the two "allow" switches further down write the file
  // only.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return SetAndWrite(10169, "oeko numbers", flag); });
}
TAMSIL_API LONG KTGetAllowLPOperator() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return Flag(10170); });
}
TAMSIL_API LONG KTWriteAllowLPOperator(LONG flag) {
  // The store keeps its value of id 10170, so KTGetAllowLPOperator is not changed by the write
  // itself.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::WriteYesNoKey(kInput, "allow LP operator", flag); });
}
TAMSIL_API LONG KTGetAllowFSVariationMode() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return Flag(10178); });
}
TAMSIL_API LONG KTWriteAllowFSVariationMode(LONG flag) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // File only as well; id 10178 in the store stays as it was.
    return tamsil::WriteYesNoKey(kInput, "allow foodstuff variation mode", flag);
  });
}
TAMSIL_API LONG KTEditProtCategorys() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return Flag(10012); });
}
TAMSIL_API LONG KTWriteEditProtCategorys(LONG flag) {
  // The key must stay exactly as spelled here, because files already written by this function hold
  // it in this form.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::WriteYesNoKey(kInput, "edit proteced categorys", flag); });
}
TAMSIL_API LONG KTGetAllowNewPortSize() {
  // A constant: no setting is read, so nothing in the file can switch this off.
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return 1; });
}
TAMSIL_API LONG KTGetMyWindowsVersion() {
  // A fixed answer that does not depend on the system the program runs on.
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return 5; });
}

// ---- output and general switches ----
TAMSIL_API LONG KTGetCalories() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTGetIniIntegerSimple(10000); });
}
TAMSIL_API void KTSetCalories(LONG flag) {
  // The flag is reduced to 0 or 1 by its lower 16 bits before it is stored, so the getter can hand
  // out the stored value without Flag.
  win::GuardExport(kTamsilModule, __func__, [&] { KTSetIniInteger(10000, Low16(flag)); });
}
TAMSIL_API LONG KTGetPrintBack() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTGetIniIntegerSimple(10058); });
}
TAMSIL_API void KTSetPrintBack(LONG flag) {
  // Same reduction as for the calories: a caller's 0xFFFF is stored as 1. The setter's result is
  // not reported.
  win::GuardExport(kTamsilModule, __func__, [&] { KTSetIniInteger(10058, Low16(flag)); });
}
TAMSIL_API LONG KTGetKestilMark() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTGetIniIntegerSimple(10059); });
}
TAMSIL_API void KTSetKestilMark(LONG flag) {
  // Nothing is returned, so a caller cannot tell here that the file was not written.
  win::GuardExport(kTamsilModule, __func__, [&] { KTSetIniInteger(10059, Low16(flag)); });
}
TAMSIL_API LONG KTEndOnBDEError() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTGetIniIntegerSimple(10034); });
}
TAMSIL_API LONG KTSetEndOnBDEError(LONG flag) {
  // The lower 16 bits are taken as a signed number: 65535 is passed on as -1, and 0x10001 as 1.
  // The result is the setter's own code, where 0 means success, the reverse of the KTWrite
  // functions.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return KTSetIniInteger(10034, static_cast<SHORT>(flag & 0xFFFF)); });
}
TAMSIL_API LONG KTOutputClientData() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return Flag(10036); });
}
TAMSIL_API LONG KTFullScreenAnalysis() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTGetIniIntegerSimple(10030); });
}
TAMSIL_API LONG KTScreenModeAnaOptModule() {
  // Reads the same id as KTFullScreenAnalysis, so the two answers cannot be set apart from each
  // other.
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTGetIniIntegerSimple(10030); });
}
TAMSIL_API LONG KTFullScreenOptimization() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTGetIniIntegerSimple(10035); });
}
TAMSIL_API LONG KTGetIniBatchAnalysis() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTGetIniIntegerSimple(10037); });
}
TAMSIL_API LONG KTSetSerOutVersion(LONG flag) {
  // The flag is passed on unreduced, and the setter's code comes back, with 0 for success.
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTSetIniInteger(10032, flag); });
}
TAMSIL_API LONG KTSerOutLowerVersion() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return KTGetIniIntegerFromIniSimple(10032); });
}
TAMSIL_API LONG KTGetSerOutQLSVersion() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    const LONG version = KTGetIniIntegerFromIniSimple(10185);
    // Kept within 2 to 6 on reading as well, since the file can hold any number: 0 answers 2, 4
    // stays 4, and 9 answers 6.
    return version < 2 ? 2 : version > 6 ? 6 : version;
  });
}
TAMSIL_API LONG KTSetSerOutQLSVersion(LONG version) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // The same limits as in the getter, applied before storing, so that the stored version is the
    // one the getter will report. Both places must be changed together.
    return KTSetIniInteger(10185, version < 2 ? 2 : version > 6 ? 6 : version);
  });
}
TAMSIL_API LONG KTGetWordVersion() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::ReadIntKey("general", "word version", 8); });
}
TAMSIL_API LONG KTIsWordInRecipeAllowed() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    const tamsil::CAlias& aliases = tamsil::FilledAliases();
    // All three must hold: a version of at least 3 and a path for both aliases. One alias without
    // a path is enough for the answer 0.
    return KTGetWordVersion() > 2 && !aliases.GetAliasPath("WINWORD").IsEmpty() &&
                   !aliases.GetAliasPath("WORD").IsEmpty()
               ? 1
               : 0;
  });
}
TAMSIL_API LONG KTGetWordOption() {
  // The member starts at 0 and ReadAll does not set it itself; until other code fills it in, the
  // answer is 0.
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return tamsil::Settings().wordAvailable; });
}
TAMSIL_API LONG KTGetDebugProgStart() {
  // Goes to the file directly, so an edit of the key takes effect without a new read of the whole
  // store. A missing key means off.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::ReadYesNoKey("general", "debug program start", 0); });
}
TAMSIL_API LONG KTGetOS() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTGetIniIntegerSimple(10072); });
}
TAMSIL_API LONG KTGetHammingDistance(LONG* values, LONG n) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // The limit of 4 matches the four ids below. On a refusal the caller's array is left
    // untouched.
    if (!values || n < 1 || n > 4) return 0;
    // The order decides which value lands in which slot: with n = 2, values[0] comes from 10068
    // and values[1] from 10069, and the rest of the array is not written.
    constexpr LONG kIds[] = {10068, 10069, 10070, 10071};
    for (LONG i = 0; i < n; ++i) values[i] = KTGetIniIntegerSimple(kIds[i]);
    return 1;
  });
}

// ---- headless mode and the planner's dump files ----
TAMSIL_API LONG KTGetNTSQLSupressMessages() {
  // This and the next two exports give the stored value as it is, so a caller should test for
  // non-zero and not for 1.
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTGetIniIntegerSimple(10181); });
}
TAMSIL_API LONG KTGetNTSQLAllowDumpFile() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTGetIniIntegerSimple(10182); });
}
TAMSIL_API LONG KTGetNTSQLAllowLogFile() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTGetIniIntegerSimple(10183); });
}
TAMSIL_API const char* KTGetNTSQLConnectString() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* {
    // Static so that the text outlives the call. Each export has a keep of its own, so fetching
    // the dump file name does not overwrite the connect string a caller still holds.
    static CString keep;
    return StoreText(10180, keep);
  });
}
TAMSIL_API const char* KTGetNTOZMPlanDumpfile() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* {
    // The next call assigns to this string again, so a caller who needs the name for longer must
    // copy it.
    static CString keep;
    return StoreText(10184, keep);
  });
}
TAMSIL_API char* KTGetNTOZMPlanDumpfilePlusNum(char* out, LONG n) {
  return win::GuardExport(kTamsilModule, __func__, out, [&]() -> char* {
    CString number;
    // At least two digits with a leading zero: 3 gives "03" and 12 gives "12", while 123 keeps all
    // three.
    number.Format("%02ld", n);
    return DumpFileWith(out, number);
  });
}
TAMSIL_API char* KTGetNTOZMPlanDumpfilePlusText(char* out, const char* text) {
  // Here the caller chooses the part. A null text gives the plain name, while an empty one still
  // inserts the "-": "plan.txt" becomes "plan-.txt".
  return win::GuardExport(kTamsilModule, __func__, out, [&]() -> char* { return DumpFileWith(out, text); });
}

// ---- machine id ----
// The caller's buffer holds 256 bytes, the most a settings value has.
TAMSIL_API LONG KTGetMachineId(char* out) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    const tamsil::CIniSettings& store = tamsil::Settings();
    // Without a machine id the buffer is not touched, not even emptied, so the caller must look at
    // the result first.
    if (!store.hasMachineId) return 0;
    // A null buffer is allowed and turns the call into a mere question whether there is an id.
    if (out) {
      const int length = store.machineId.GetLength() < 255 ? store.machineId.GetLength() : 255;
      std::memcpy(out, store.machineId.c_str(), static_cast<size_t>(length));
      out[length] = '\0';
    }
    return 1;
  });
}
TAMSIL_API LONG KTIsMultiUser() {
  // The presence of a machine id is the whole test; no server or database is contacted.
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return tamsil::Settings().hasMachineId; });
}
TAMSIL_API LONG KTGetDatabaseServer(char* host, char* port, char* database, char* user) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // The two arrays go together by index, and the final test relies on "database" standing at
    // position 2.
    const char* keys[] = {"host", "port", "database", "user"};
    char* outs[] = {host, port, database, user};
    CString values[4];
    for (int i = 0; i < 4; ++i) {
      // Read before the pointer is looked at: the database name is needed for the result even when
      // the caller passes null for it.
      values[i] = tamsil::ReadStringKey("server", keys[i]);
      if (!outs[i]) continue;
      // Each buffer that is passed must hold 256 bytes, 255 characters and the terminator.
      const int length = values[i].GetLength() < 255 ? values[i].GetLength() : 255;
      std::memcpy(outs[i], values[i].c_str(), static_cast<size_t>(length));
      outs[i][length] = '\0';
    }
    // Answers 1 only with both a machine id and a database name. Host, port and user may be empty,
    // and the buffers are filled even when the answer is 0.
    return tamsil::Settings().hasMachineId && !values[2].IsEmpty() ? 1 : 0;
  });
}

// ---- key types and provider codes ----
TAMSIL_API const char* KTGetTypeClient() {
  // The type functions return string literals, which last as long as the module is loaded; the
  // caller must neither free nor change them.
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return "C"; });
}
TAMSIL_API const char* KTGetTypeGV() {
  // "F" lies between 'C' and 'H', so KTGetSaveSessionFromClient looks for a session number in such
  // keys, as it does for "C".
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return "F"; });
}
TAMSIL_API const char* KTGetTypeStddRec() {
  // "S" lies outside that range, as do "B", "R" and "X" below; keys of these types get the session
  // "0000".
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return "S"; });
}
TAMSIL_API const char* KTGetTypeBLS() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return "B"; });
}
TAMSIL_API const char* KTGetTypeRecipe() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return "R"; });
}
TAMSIL_API const char* KTGetTypeBLSExt() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return "X"; });
}
TAMSIL_API const char* KTGetDefaultProviderBLS() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return "LS"; });
}
TAMSIL_API const char* KTGetDefaultProviderBLSEXT() {
  // The client, recipe, StddRec and GV functions below all call this one, so a change of the code
  // here changes theirs as well.
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return "A0"; });
}
TAMSIL_API const char* KTGetDefaultProviderClient() {
  // Forwards instead of repeating the literal, so the five codes cannot drift apart.
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return KTGetDefaultProviderBLSEXT(); });
}
TAMSIL_API const char* KTGetDefaultProviderRecipe() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return KTGetDefaultProviderBLSEXT(); });
}
TAMSIL_API const char* KTGetDefaultProviderStddRec() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return KTGetDefaultProviderBLSEXT(); });
}
TAMSIL_API const char* KTGetDefaultProviderGV() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return KTGetDefaultProviderBLSEXT(); });
}
TAMSIL_API const char* KTGetDefaultSessionNoClient() {
  // The same text that KTGetSaveSessionFromClient gives for a key without a session number; the
  // two have to stay equal for a comparison to work.
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return "0000"; });
}

// The session number of a client or menu-plan key, as a pointer into the key ("0000" when it has none).
TAMSIL_API const char* KTGetSaveSessionFromClient(const CFK* key) {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* {
    // A null key and a type outside 'C' to 'H' are sorted out before the text is looked at.
    if (!key || key->GetType() < 'C' || key->GetType() > 'H') return "0000";
    // The session number begins at position 11 of the key text. No copy is made: the pointer is
    // good only while the key exists unchanged, and what it shows runs on to the end of the key
    // text.
    const char* session = key->m_text + 11;
    // One look at the first character decides: a blank or the end of the text there means that the
    // key has no session number.
    return session[0] == '\0' || session[0] == ' ' ? "0000" : session;
  });
}
