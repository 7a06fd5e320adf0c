/*
 * Binds the columns of the result tables to record members, after which the inherited read and
 * write loops do the work by walking m_groups. Each constructor settles m_layout first, because
 * the bindings and their field numbers depend on it. The bindings keep the addresses of the
 * members, so a copied binding would still point into the object it was made in.
 */
#include "records/result_recs.h"

CAnazusRec::CAnazusRec(BOOL writable) : CTableRec(10102000, writable) {
  // The two binding lists have 10 and 7 fields, so the threshold 9 puts a 10-field table in layout
  // 2.
  SetLayoutAbove(9);
  if (m_layout == 2)
    m_groups = {{0,
                 0,
                 {Text(1, FKType), Text(2, FKProvider), Text(3, ClientNumber), Text(4, SessionPart), Text(5, Mark1),
                  Text(6, Mark2), Number(7, Distance), Text(8, Text8), Memo(9, Memo1), Memo(10, Memo2)}}};
  else
    m_groups = {{0,
                 0,
                 {Text(1, ClientNumber), Text(2, Mark1), Text(3, Mark2), Number(4, Distance), Text(5, Text8),
                  Memo(6, Memo1), Memo(7, Memo2)}}};
}

CErgStoffRec::CErgStoffRec(BOOL writable) : CTableRec(10102001, writable) {
  m_layout = 1;
  m_groups = {{0,
               0,
               {Short(1, NutrientGroup), Long(2, SortKey), Text(3, NutrientCode), Text(4, NutrientName), Text(5, Text1),
                Number(6, Value1), Text(7, Text2), Number(8, Value2), Text(9, Short2), Short(10, m_above2_16),
                Text(11, Text3), Number(12, Value3), Text(13, Short3), Short(14, m_above3_16)}}};
}

// The binding loop fills the 16-bit members, and this widens them into the ones callers use. It
// also runs after a failed read and then copies whatever those members hold.
void CErgStoffRec::AfterRead() {
  Above2 = m_above2_16;
  Above3 = m_above3_16;
}

// The write loop sees only the 16-bit members, so a change to Above2 or Above3 reaches the table
// through this copy alone. Values have to lie between -32768 and 32767 to survive it.
void CErgStoffRec::BeforeWrite() {
  m_above2_16 = static_cast<SHORT>(Above2);
  m_above3_16 = static_cast<SHORT>(Above3);
}

CErgVerzRec::CErgVerzRec(BOOL writable) : CTableRec(10102002, writable) {
  SetLayoutAbove(13);
  // A table of 14 fields gets the first group only, one of 17 also the second, and one of 18 all
  // three.
  if (m_layout == 2)
    m_groups = {{0,
                 0,
                 {Short(1, Wert1), Text(2, FKType), Text(3, FKProvider), Text(4, KeyText), Text(5, FoodName),
                  Text(6, Text6), Short(7, Wert7), Text(8, AmountText), Number(9, Amount), Text(10, Text10),
                  Text(11, AmountText2), Number(12, Amount2), Text(13, Text13), Text(14, AmountText3)}},
                {17, 0, {Number(15, Wert15), Text(16, Text16), Long(17, SvlNumber)}},
                {18, 0, {Long(18, NameNumber)}}};
  else
    m_groups = {{0,
                 0,
                 {Short(1, Wert1), Text(2, KeyText), Text(3, FoodName), Text(4, Text6), Short(5, Wert7),
                  Text(6, AmountText), Number(7, Amount), Text(8, Text10), Text(9, AmountText2), Number(10, Amount2),
                  Text(11, Text13), Text(12, AmountText3)}}};
}

// A narrower table skips the optional groups, and without these presets the numbers of an earlier
// row or caller would remain.
void CErgVerzRec::BeforeRead() {
  Wert15 = 0.0;
  SvlNumber = NameNumber = 0;
}

CKundeNutRec::CKundeNutRec(BOOL writable) : CTableRec(102006, writable) {
  SetLayoutAbove(11);
  FieldGroup group;
  if (m_layout == 2)
    group.fields = {Text(1, FKType), Text(2, FKProvider), Text(3, ClientNumber), Text(4, SessionPart),
                    Text(5, NutrientCode)};
  else
    group.fields = {Text(1, ClientNumber), Text(2, NutrientCode)};
  // The values follow the key columns: fields 3 to 7 with the shorts in 8 and 9, or 6 to 10 with
  // the shorts in 11 and 12.
  const SHORT first = InLayout(3, 6);
  for (SHORT i = 0; i < 5; ++i) group.fields.push_back(Number(first + i, Values[i], &m_blank_values[i]));
  for (SHORT i = 0; i < 2; ++i) group.fields.push_back(Short(first + 5 + i, Shorts[i], &m_blank_shorts[i]));
  m_groups = {group};
}
