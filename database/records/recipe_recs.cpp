/*
 * Describes the recipe tables: providers, groups, recipes, ingredients and pictures. Apart from
 * the providers, each constructor chooses between an older layout and a newer one with type and
 * provider columns, then binds the members to match. Tables keyed by a food take their leading
 * columns from KeyGroup or list them by hand.
 */
#include "records/recipe_recs.h"

CProviderRec::CProviderRec(BOOL writable) : CTableRec(100006, writable) {
  m_layout = 1;
  m_groups = {{0, 0, {Text(1, FKType), Text(2, FKProvider), Text(3, ProviderName)}}};
}

CRezGrpRec::CRezGrpRec(BOOL writable) : CTableRec(100002, writable) {
  SetLayoutAbove(6);
  if (m_layout == 2)
    m_groups = {{0,
                 0,
                 {Text(1, FKType), Text(2, FKProvider), Text(3, Art), Text(4, Gruppe), Text(5, GroupName),
                  Text(6, Mark), Short(7, Wert7)}}};
  else
    m_groups = {{0, 0, {Text(1, Art), Text(2, Gruppe), Text(3, GroupName), Text(4, Mark), Short(5, Wert7)}}};
}

// Data() is given older column numbers. The newer layout has two more key columns in front, so
// Data(7) stands for column 9 there, which Wert9 is named after.
CRezRezRec::CRezRezRec(BOOL writable) : CFKTableRec(100003, writable) {
  SetLayoutAbove(13);
  FieldGroup group = KeyGroup();
  for (const FieldBinding& b : {Text(Data(4), RecipeName), Number(Data(5), PortionAmount), Number(Data(6), TotalAmount),
                                Short(Data(7), Wert9), Text(Data(8), Text10), Memo(Data(9), Preparation),
                                Text(Data(10), Mark1), Text(Data(11), Mark2), Short(Data(12), IngredientCount)})
    group.fields.push_back(b);
  m_groups = {group};
}

CRezZutRec::CRezZutRec(BOOL writable) : CFKTableRec(100004, writable) {
  SetLayoutAbove(12);
  FieldGroup group = KeyGroup();
  // Data() does not serve here, because the ingredient's key grows as well: Sequence moves by 2
  // (column 4 to 6), Amount by 4 (8 to 12).
  if (m_layout == 2) {
    for (const FieldBinding& b :
         {Short(6, Sequence), Text(7, ZFKType), Text(8, ZFKProvider), Text(9, ZArt), Text(10, ZGruppe),
          Text(11, ZIdent), Number(12, Amount, &m_blank_amount, BlankWrite::blank)})
      group.fields.push_back(b);
    // Column 13 is left unbound; the numbers must keep this gap.
    m_groups = {group,
                {0,
                 18,
                 {Text(14, Text14), Number(15, Wert15), Number(16, Wert16, &m_wert16_blank, BlankWrite::skip),
                  Long(17, SvlNumber), Long(18, NameNumber)}}};
  } else {
    for (const FieldBinding& b : {Short(4, Sequence), Text(5, ZArt), Text(6, ZGruppe), Text(7, ZIdent),
                                  Number(8, Amount, &m_blank_amount, BlankWrite::blank)})
      group.fields.push_back(b);
    m_groups = {group};
  }
}

// Covers tables without the second group. Wert15 has no blank flag, so 0 stands for a missing
// value.
void CRezZutRec::BeforeRead() {
  Wert15 = 0.0;
  m_wert16_blank = 1;
  SvlNumber = NameNumber = 0;
}

// The key columns come first, in the order FindByKey searches them: three parts in the older
// layout, five in the newer.
CGrafikRec::CGrafikRec(BOOL writable) : CTableRec(100005, writable) {
  SetLayoutAbove(5);
  if (m_layout == 2)
    m_groups = {
        {0,
         0,
         {Text(1, FKType), Text(2, FKProvider), Text(3, Art), Text(4, Gruppe), Text(5, Ident), Chunks(6, Picture)}}};
  else
    m_groups = {{0, 0, {Text(1, Art), Text(2, Gruppe), Text(3, Ident), Chunks(4, Picture)}}};
}
