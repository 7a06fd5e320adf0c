// The eater file "ESSER.ESS" and the nutrient formula file for the outside planner: CR LF line ends and
// numbers with a point.
#include "common/files/out_file.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/nutrient_texts.h"

namespace {

// Creates or truncates, runs the writer and closes, also when the writing failed.
template <typename Writer>
int WriteWholeFile(const char* path, Writer&& write) {
  COutFile file;
  file.Open(path);
  if (file.error) {
    file.Close();
    return 1;
  }
  write(file);
  // The error is taken before Close, so that a write failure gives 1 and a failure that first
  // shows on closing gives -1.
  const bool failed = file.error != 0;
  file.Close();
  if (failed) return 1;
  return file.error ? -1 : 0;
}

}  // namespace

void CKDShift::Write(COutFile& file) const { file << ("SH " + m_code + " " + m_text).c_str() << NewLine; }

void CKDEsser::WriteHistoryLine(COutFile& file, CString& text) {
  file << ("RE HISTORY" + text).c_str() << NewLine;
  // Emptied for the caller, which goes on collecting the next line in the same string.
  text.Empty();
}

namespace {

// The energy-share lines written after these definitions in the in-unit form.
const char* ShareCode(const CString& code) {
  static const struct {
    const char* code;
    const char* share;
  } kShares[] = {{"KA", "GBKA"}, {"ZA", "GBA"}, {"ZE", "GBE"}, {"ZF", "GBF"}, {"ZK", "GBK"}, {"ZO", "GBO"}};
  for (const auto& share : kShares)
    if (code == share.code) return share.share;
  return nullptr;
}

}  // namespace

void CKDEsser::WriteEsserFile(COutFile& file, BOOL in_unit) {
  // Runs before anything is written, so that a shifted code gets its SH line without the coupling
  // it replaces. The coupling is removed from the profile itself, not just from the output.
  KillOverlappingCouplings();
  CString history;
  history.Format(" G%lu", static_cast<DWORD>(m_group));
  for (DWORD modifier : m_modifiers) {
    CString item;
    item.Format(" M%lu", modifier);
    history += item;
    // Breaks the history after the item that takes it past 60 characters: " G5" and modifiers of
    // two digits make 3 + 15 * 4 = 63, so the fifteenth modifier ends the first line.
    if (history.GetLength() > 60) WriteHistoryLine(file, history);
  }
  // Written even when the loop has just emptied the text, so the history can end with a line that
  // has no items.
  WriteHistoryLine(file, history);
  file << "ES . 0" << NewLine << "MA A" << NewLine << "DI 1 LIMIT 25 1 0 0" << NewLine;
  if (in_unit) {
    for (const auto& definition : m_definitions) {
      // Codes starting with @ are left out of both forms, XGP out of this one only.
      if (definition->m_code.Left(1) == "@" || definition->m_code == "XGP") continue;
      definition->WriteEsserLineInUnit(file, nullptr);
      if (const char* share = ShareCode(definition->m_code)) {
        definition->m_owner = this;
        definition->WriteEsserLineInUnit(file, share);
      }
    }
    for (const CKDCouple& couple : m_couplings)
      if (couple.m_code1 != "XGP" || couple.m_code2 != "XGP")
        file << ("VK " + couple.m_code1 + " " + couple.m_code2).c_str() << NewLine;
  } else {
    for (const auto& definition : m_definitions)
      if (definition->m_code.Left(1) != "@") definition->WriteEsserLine(file);
    for (const CKDCouple& couple : m_couplings)
      file << ("VK " + TranslateCalcNutrients(couple.m_code1) + " " + TranslateCalcNutrients(couple.m_code2)).c_str()
           << NewLine;
  }
  for (const CKDShift& shift : m_shifts) shift.Write(file);
}

int CKDEsser::WriteEsserFile(const char* path, BOOL in_unit) {
  return WriteWholeFile(path, [&](COutFile& file) { WriteEsserFile(file, in_unit); });
}

int CKDEsser::WriteNutFormula(const char* path, BOOL derived_only) {
  return WriteWholeFile(path, [&](COutFile& file) {
    for (const auto& definition : m_definitions) {
      if (definition->m_code.Left(1) == "@") continue;
      const CString formula = TranslateCalcNutrients(definition->m_code);
      // With derived_only a code whose translation is the code itself is left out; otherwise it
      // gives a line such as A=A.
      if (derived_only && formula == definition->m_code) continue;
      file << (definition->m_code + "=" + formula).c_str() << NewLine;
    }
  });
}
