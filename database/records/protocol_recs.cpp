/*
 * Maps consumption rows, standard protocols, their positions and headings to table columns, and
 * builds the key texts shown for them. Where two layouts exist, the newer one adds type and
 * provider columns, which shifts the columns behind them. The constructor's choice of m_layout
 * therefore also decides how the text methods put a key together. Members without a column in the
 * older layout are reset before a read.
 */
#include "records/protocol_recs.h"

CVerzehrRec::CVerzehrRec(BOOL writable) : CTableRec(10100001, writable) {
  SetLayoutAbove(16);
  using W = BlankWrite;
  // Takes the older column number. The newer layout has nine key columns instead of four, so each
  // data column lies 5 further on: Menge2 moves from 5 to 10, FormulaA from 12 to 17.
  const auto d = [this](SHORT layout1) { return InLayout(layout1, layout1 + 5); };
  FieldGroup main;
  if (m_layout == 2)
    main.fields = {Text(1, OwnerType),    Text(2, OwnerProvider), Text(3, OwnerNumber),
                   Text(4, OwnerSession), Text(5, FKType),        Text(6, FKProvider),
                   Text(7, Art),          Text(8, Gruppe),        Text(9, Ident)};
  else
    main.fields = {Text(1, OwnerNumber), Text(2, Art), Text(3, Gruppe), Text(4, Ident)};
  for (const FieldBinding& b : {Number(d(5), Menge2), Number(d(6), Amount), Short(d(7), Code),
                                Number(d(8), LimitA, &m_blankA, W::blank), Number(d(9), LimitB, &m_blankB, W::blank),
                                Short(d(10), Position), Text(d(11), FormulaB), Text(d(12), FormulaA)})
    main.fields.push_back(b);
  m_groups.push_back(main);
  if (m_layout == 2)
    m_groups.push_back(
        {0,
         27,
         {Text(22, Text22), Number(23, Wert23, &m_wert23_blank, W::skip), Long(26, SvlNumber), Long(27, NameNumber)}});
}

// The older layout binds none of these, so without the reset they would keep what an earlier row
// or caller left in them.
void CVerzehrRec::BeforeRead() {
  m_wert23_blank = 1;
  SvlNumber = NameNumber = 0;
}

// Parts are joined as they are, without trimming: in the newer layout an empty type and provider
// still leave two spaces before the ident.
CString CVerzehrRec::GetFoodKeyText() const {
  CString ident = Art + Gruppe + Ident;
  if (m_layout == 2) return FKType + " " + FKProvider + " " + ident;
  return ident;
}

CString CVerzehrRec::GetOwnerText() const {
  if (m_layout == 2) return OwnerType + " " + OwnerProvider + " " + OwnerNumber + " " + OwnerSession;
  return OwnerNumber;
}

CStddPlanRec::CStddPlanRec(BOOL writable) : CTableRec(10100002, writable) {
  SetLayoutAbove(3);
  if (m_layout == 2)
    m_groups = {{0, 0, {Text(1, FKType), Text(2, FKProvider), Text(3, Ident), Text(4, Text4)}}};
  else
    m_groups = {{0, 0, {Text(1, Ident)}}};
}

// No single offset links the layouts: Position moves by 2 (column 2 to 4), but Art by 4 (3 to 7),
// as the food key gains two columns of its own. Hence two written-out lists.
CStddPosRec::CStddPosRec(BOOL writable) : CTableRec(10100003, writable) {
  SetLayoutAbove(10);
  if (m_layout == 2) {
    m_groups = {
        {0,
         0,
         {Text(1, PlanType), Text(2, PlanProvider), Text(3, PlanIdent), Short(4, Position), Text(5, FKType),
          Text(6, FKProvider), Text(7, Art), Text(8, Gruppe), Text(9, Ident), Text(10, FormulaB), Text(11, FormulaA)}},
        {0,
         17,
         {Text(12, Text12), Number(13, Wert13, &m_wert13_blank, BlankWrite::skip), Long(16, SvlNumber),
          Long(17, NameNumber)}}};
  } else {
    m_groups = {{0,
                 0,
                 {Text(1, PlanIdent), Short(2, Position), Text(3, Art), Text(4, Gruppe), Text(5, Ident),
                  Text(6, FormulaB), Text(7, FormulaA)}}};
  }
}

// Same reset as for a consumption row: an older table has no columns for these.
void CStddPosRec::BeforeRead() {
  m_wert13_blank = 1;
  SvlNumber = NameNumber = 0;
}

CString CStddPosRec::GetOwnerText() const {
  if (m_layout == 2) return PlanType + " " + PlanProvider + " " + PlanIdent;
  return PlanIdent;
}

// The layout is 1 although type and provider columns exist. SetKey therefore fills them directly,
// as SetColumns would leave them out for this layout.
CBlsUetrRec::CBlsUetrRec(BOOL writable) : CTableRec(10100011, writable) {
  m_layout = 1;
  m_groups = {{0,
               0,
               {::Text(1, FKType), ::Text(2, FKProvider), ::Text(3, Art), ::Text(4, Gruppe), ::Text(5, Ident),
                ::Text(6, HeadingText)}}};
}
