/*
 * Ties the members of the user's food records to numbered columns and keeps paired members in
 * step. Each constructor settles the layout first, because the column numbers depend on it, then
 * fills m_groups. Some values exist in two forms: allergen texts beside the unpacked flags, and
 * 16-bit columns beside LONG copies. A read derives the second form from the first and BeforeWrite
 * goes the other way, so callers change the flags and the LONGs.
 */
#include "records/food_extension_recs.h"

CBlsExtSRec::CBlsExtSRec(BOOL writable) : CTableRec(100000, writable) {
  SetLayoutAbove(10);
  if (m_layout == 2)
    m_groups = {{0,
                 0,
                 {Text(1, FKType), Text(2, FKProvider), Text(3, Code), Text(4, FoodName), Text(5, SourceType),
                  Text(6, SourceProvider), Text(7, SourceCode), Number(8, PortionAmount), Text(9, Kind),
                  Text(10, Group), Text(11, Flags.m_contains_text)}},
                {0, 0, {Text(12, Flags.m_traces_text)}}};
  else
    m_groups = {{0, 0, {Text(1, Code), Text(2, FoodName), Number(3, PortionAmount), Text(4, Kind), Text(5, Group)}},
                {6, 0, {Text(6, Flags.m_contains_text)}}};
}

BOOL CBlsExtSRec::GetFields() {
  if (!IsOpen()) return 0;
  BOOL ok = 1;
  if (m_layout == 1) {
    for (const FieldBinding& binding : m_groups[0].fields)
      if (!ReadField(binding)) return 0;
  }
  // A group without a column, or whose text is not reached or read, is empty: never the text of the
  // row read before or the one last built for writing.
  const CAlFlags empty;
  Flags.m_contains_text = empty.m_contains_text;
  Flags.m_traces_text = empty.m_traces_text;
  if (m_layout == 2) {
    for (const FieldBinding& binding : m_groups[0].fields)
      if (!(ok = ReadField(binding))) break;
    // The result stays out of ok: a newer table may end at column 11, and its rows still count as
    // read, with no traces.
    if (!ReadField(m_groups[1].fields[0])) Flags.m_traces_text = empty.m_traces_text;
  } else if (Applies(m_groups[1]) && !ReadField(m_groups[1].fields[0])) {
    ok = 0;
  }
  // Unpacked only now, when both texts are final, so that the flags agree with them.
  UnpackFlagBlocks(Flags);
  return ok;
}

// An older table of five columns has no allergen text to store, so the texts are rebuilt from six
// columns on.
void CBlsExtSRec::BeforeWrite() {
  if (FieldCount() >= 6) Flags.UpdateTexts();
}

CBlsExtIRec::CBlsExtIRec(BOOL writable) : CTableRec(100001, writable) {
  SetLayoutAbove(7);
  if (m_layout == 2)
    m_groups = {{0,
                 0,
                 {Text(1, FKType), Text(2, FKProvider), Text(3, Code), Short(4, InUse), Short(5, NutrientGroup),
                  Short(6, SortNumber), Text(7, NutrientCode), Text(8, ValueText)}}};
  else
    m_groups = {{0,
                 0,
                 {Text(1, Code), Short(2, InUse), Short(3, NutrientGroup), Short(4, SortNumber), Text(5, NutrientCode),
                  Text(6, ValueText)}}};
}

CBlsAendRec::CBlsAendRec(BOOL writable) : CFKTableRec(10100004, writable) {
  SetLayoutAbove(12);
  FieldGroup group = KeyGroup();
  for (const FieldBinding& b :
       {Short(Data(4), m_name_changed16), Text(Data(5), UserName), Short(Data(6), m_portion_changed16),
        Number(Data(7), PortionAmount), Short(Data(8), m_third16), Number(Data(9), ThirdValue),
        Text(Data(10), UnitSingular), Text(Data(11), UnitPlural)})
    group.fields.push_back(b);
  m_groups = {group};
}

void CBlsAendRec::AfterRead() {
  NameChanged = m_name_changed16;
  PortionChanged = m_portion_changed16;
  ThirdFlag = m_third16;
}

// The LONG wins: a value set only in the 16-bit member is overwritten here. The LONGs must stay
// within -32768 to 32767.
void CBlsAendRec::BeforeWrite() {
  m_name_changed16 = static_cast<SHORT>(NameChanged);
  m_portion_changed16 = static_cast<SHORT>(PortionChanged);
  m_third16 = static_cast<SHORT>(ThirdFlag);
}
