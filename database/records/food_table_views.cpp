#include "records/food_table_views.h"

#include "tamsil/tamsil.h"

namespace {
constexpr LONG kBlsDat = 103003;
constexpr LONG kLanguageText = 5000000;
}  // namespace

CBlsDatRec::CBlsDatRec() : CReadOnlyTableRec(kBlsDat, 0, "DBASE") {
  m_layout = 1;
  const char* language = T(kLanguageText);
  const SHORT name_field = language && language[0] == 'G' ? 3 : 4;
  m_groups = {{0,
               0,
               {Text(1, Code), Text(2, Text2), Text(name_field, Name), Text(193, Flags.m_contains_text),
                Text(197, Flags.m_traces_text)}}};
}

BOOL CBlsDatRec::GetFields() {
  // Texts a failed read does not reach must not carry the flags of the food read before. The empty
  // set's texts are made once: every food read came by here.
  static const CAlFlags empty;
  Flags.m_contains_text = empty.m_contains_text;
  Flags.m_traces_text = empty.m_traces_text;
  BOOL ok = CTableRec::GetFields();
  if (ok) ok = ReadSelectedFields();
  // A food without an allergen text has none recorded: that is not the same as none at all.
  Flags.m_contains_text.Trim();
  const bool not_known = Flags.m_contains_text.IsEmpty();
  UnpackFlagBlocks(Flags);
  if (not_known) Flags.MarkAllergensNotKnown();
  Name.TrimRight(" \t\r\n#");
  return ok;
}

std::unique_ptr<CBlsDatRec> OpenFoodTableByCode() {
  constexpr LONG kFoodTableIndex = 103004;
  constexpr LONG kCodeTagText = 600002;
  auto cursor = std::make_unique<CBlsDatRec>();
  if (!cursor->IsOpen() || !cursor->SwitchIndexById(kFoodTableIndex, kCodeTagText)) return nullptr;
  return cursor;
}

// Each field only when the file has it, so that a shorter food table still gives its codes.
CBlsDatAltRec::CBlsDatAltRec() : CReadOnlyTableRec(kBlsDat, 0, "DBASE") {
  m_layout = 1;
  m_groups = {{0, 0, {Text(1, Code), Text(2, Text2), Text(3, NameGerman)}},
              {5, 0, {Text(5, Related5)}},
              {8, 0, {Text(8, Related8)}},
              {192, 0, {Text(192, VersionText)}}};
}

CBlsDatVersionRec::CBlsDatVersionRec() : CReadOnlyTableRec(kBlsDat, 0, "DBASE") {
  m_layout = 1;
  m_groups = {{0, 0, {Text(1, Code), Text(2, Text2), Text(3, NameGerman), Text(4, NameOther), Text(192, VersionText)}}};
}

CBlsDatXRec::CBlsDatXRec() : CReadOnlyTableRec(103006, 0) {
  m_layout = 1;
  m_groups = {{0, 0, {Text(1, Code), Text(2, NameSwedish)}}};
}

CBlsRezRec::CBlsRezRec(BOOL writable) : CTableRec(103007, writable, "DBASE") {
  m_layout = 1;
  m_groups = {{0,
               0,
               {Text(1, CompositeCode), Text(2, Text2), Number(3, SharePercent), Text(4, IngredientCode),
                Text(5, Text5), Text(6, Text6), Text(7, Text7), Text(8, Text8)}}};
}

CBlkRec::CBlkRec(BOOL writable) : CTableRec(103009, writable, "DBASE") {
  m_layout = 1;
  m_groups = {{0, 0, {Text(1, CompositeCode), Text(2, IngredientCode), Number(3, RelativeAmount)}}};
}
