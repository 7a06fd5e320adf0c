/*
 * Writes an eater profile as a named text block and checks the names given to the block and its
 * file. WriteProfileBlock first builds the person and code lines, because the frame around them
 * takes its width from the longer one. It then writes the banner, the fuzzy sets and the
 * presentations between BLOCK and END BLOCK. The two name tests write nothing and are not called
 * by the writer, so a caller has to run them beforehand.
 */
#include "modules/pool/save_block.h"

#include <algorithm>

#include "common/files/out_file.h"
#include "framework/ansi_literal.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

// Letters beyond ASCII are left out: the definition files that include the block are read in another
// code page, where an umlaut of the name would no longer match.
bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_';
}

void Line(COutFile& file, const CString& text) { file << text.c_str() << NewLine; }

// The width must be at least the text's length, as the padding count would otherwise be negative.
CString Framed(const CString& text, int width) { return "' | " + text + CString(' ', width - text.GetLength()) + " |"; }

}  // namespace

bool IsValidBlockName(const CString& name) {
  if (name.IsEmpty()) return false;
  for (int i = 0; i < name.GetLength(); ++i)
    if (!IsNameCharacter(name[i])) return false;
  return true;
}

// Expects the name without its extension: BASIS is found in any case, BASIS.F is not. Empty names
// and names that could lead to another folder or drive count as reserved too.
bool IsReservedBlockFile(const CString& file_name) {
  if (file_name.IsEmpty() || file_name.FindOneOf("/\\:") >= 0 || file_name.Find("..") >= 0) return true;
  // The definition file the basis module is told to read, as its settings name it.
  char setting[261] = {};
  GetPrivateProfileString("GMO:BASIS", "F-File", "basis.f", setting, sizeof setting, KTGetLocalProfileFile());
  CString basis(setting);
  // Cuts the extension so that a setting of basis.f compares as basis; a setting of just .f stays
  // whole.
  if (basis.GetLength() > 2 && basis.Right(2).CompareNoCase(".F") == 0) basis = basis.Left(basis.GetLength() - 2);
  for (const char* reserved : {"BASIS", "SPORT", "LAST", "POOL", "NABREL"})
    if (file_name.CompareNoCase(reserved) == 0) return true;
  return file_name.CompareNoCase(basis) == 0;
}

void WriteProfileBlock(COutFile& file, const CKDEsser& profile, const CKDPersonInfo& person, const CString& name,
                       const CString& date, const CString& time) {
  const CString header = " BLOCK WRITTEN BY SAVE.GMO ON " + date + " " + time + ">";
  CString person_line;
  // A sex outside 0 to 2 is written as 0, which keeps the text number within 2800011 to 2800013.
  const LONG sex = person.m_sex >= 0 && person.m_sex <= 2 ? person.m_sex : 0;
  // Age is held in months and weight in grams: 408 becomes 34 years and 70000 becomes 70 kg.
  person_line.Format(T(2800010), T(2800011 + sex), person.m_age / 12, static_cast<int>(person.m_height),
                     static_cast<int>(person.m_weight / 1000));
  CString codes;
  codes.Format("%s G%lu", T(2800020), static_cast<DWORD>(profile.m_group));
  for (const DWORD modifier : profile.m_modifiers) {
    CString code;
    code.Format(" M%lu", modifier);
    codes += code;
  }
  const int width = std::max(person_line.GetLength(), codes.GetLength());
  const CString frame = "' +-" + CString('-', width) + "-+";
  CString block_name = name;
  // Blanks pass IsValidBlockName, but the name has to be one word after BLOCK.
  block_name.Replace(' ', '_');

  Line(file, "' <BEGIN" + header);
  Line(file, "");
  Line(file, frame);
  Line(file, Framed(person_line, width));
  Line(file, Framed(codes, width));
  Line(file, frame);
  Line(file, "");
  Line(file, "BLOCK " + block_name);
  Line(file, "");
  Line(file, "' +-------------+");
  Line(file, "' | Fuzzy-Sets: |");
  Line(file, "' +-------------+");
  // Both sections go through this filter, so they leave out the same codes starting with @ and
  // keep the same order.
  const auto nutrients = [&](auto write) {
    for (const auto& definition : profile.m_definitions)
      if (definition->m_code.Left(1) != "@") write(*definition);
  };
  nutrients([&](const CKDFuzzy& definition) {
    // Sets shown through a formula of their own keep more digits than the plain ones.
    const bool plain = definition.GetPresentationFormula(definition.GetSelectedPresentation()) == "X";
    definition.WriteText(file, plain ? 2 : 4);
  });
  Line(file, "");
  Line(file, "' +----------------+");
  Line(file, "' | Presentations: |");
  Line(file, "' +----------------+");
  nutrients([&](const CKDFuzzy& definition) { definition.WritePresentations(file); });
  Line(file, "");
  Line(file, "END BLOCK");
  Line(file, "");
  Line(file, "' <END" + header);
}
