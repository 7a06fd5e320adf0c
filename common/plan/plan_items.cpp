/*
 * Fills food rows from the database, exchanges plan rows with an archive and sums the rows below a
 * headline into mean nutrients weighted by amount. An archive visitor is recognised in Accept and
 * led to the row's Exchange, while other visitors take the base class's way. In a recalculation
 * BeginRecalc clears the sums, AddChild collects weighted values and EndRecalc turns them into
 * means, in that order.
 */
#include "common/plan/plan_items.h"

#include <algorithm>
#include <cstring>

#include "brunok/nutrients.h"
#include "framework/ansi_literal.h"
#include "tamsil/tamsil.h"

namespace {

constexpr int kWholeKeyLength = 15;
constexpr int kOldCodeLength = 7;
constexpr DWORD kPlanNutrientList = 16;

bool Usable(const char* part) { return part && part[0] && part[0] != ' '; }

CFK EmptyKey() {
  CFK key;
  key.SetFromText(nullptr, 'b');
  return key;
}

}  // namespace

// The key must not be this line's own m_key, which is reset before the copy.
void CFoodLine::Set(const CFK& key, LONG number, LONG flag) {
  *this = CFoodLine();
  m_key = key;
  m_nNumber = number;
  m_nFlag = flag;
}

CString StoredKeyText(const CFK& key, LONG generation) {
  const char* text = key.RawText();
  if (generation != 1) return CString(text, static_cast<int>(strnlen(text, kWholeKeyLength)));
  // Generation 1 keeps what follows the last blank, or what follows the first three characters if
  // there is no blank; types C to H and d keep at most 8 characters of that.
  const char* blank = std::strrchr(text, ' ');
  CString ident(blank ? blank + 1 : text + 3);
  const char type = key.GetTypeChar();
  if ((type >= 'C' && type <= 'H') || type == 'd') ident = ident.Left(8);
  return ident;
}

CFK KeyFromStoredText(const CString& text, LONG generation) {
  // Beyond the first generation (which writes the empty key of type b so) the empty text is what a row of
  // no key at all was written as: it reads back as that row, so that the next save writes the same bytes
  // rather than an empty key of type b.
  if (text.IsEmpty() && generation != 1) return CFK();
  CFK key = EmptyKey();
  if (text.GetLength() == kWholeKeyLength) {
    key.SetFromText(text.c_str(), 0);
  } else if (text.GetLength() == kOldCodeLength) {
    if (generation == 1) {
      key.SetFromText(text.c_str(), 'b');
    } else if (generation == 2) {
      // A code such as 0123456 takes the recipe type and provider, 3123456 the BLSExt pair and
      // 5123456 the BLS pair. If either part is unusable, the code is read as type b, as in
      // generation 1.
      const char first = text[0];
      const char* type = first == '0'                   ? KTGetTypeRecipe()
                         : first >= '2' && first <= '4' ? KTGetTypeBLSExt()
                                                        : KTGetTypeBLS();
      const char* provider = first == '0'                   ? KTGetDefaultProviderRecipe()
                             : first >= '2' && first <= '4' ? KTGetDefaultProviderBLSEXT()
                                                            : KTGetDefaultProviderBLS();
      if (Usable(type) && Usable(provider))
        key.SetParts(type[0], provider, text.c_str(), "    ");
      else
        key.SetFromText(text.c_str(), 'b');
    }
  }
  return key;
}

// ---- Foodstuff row ----

CPlanFoodItem::CPlanFoodItem(const CFK& key) : CPlanFoodItem(key, Unrefreshed{}) {
  LONG refresh = 1;
  Refresh(&refresh);
}

CPlanNode* CPlanFoodItem::Refresh(void* flag) {
  // Visit hands its recalculation context straight in as flag, so that context must be null or
  // point to a LONG.
  if (!flag || *static_cast<const LONG*>(flag) == 0) return m_pNext;
  CFoodLine line;
  line.Set(m_key, 1, 0);
  FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &line.m_key);
  if (!record) return m_pNext;
  KLFoodstuffPrepareNutList(record);
  const LONG n = KLFoodstuffGetNutrientList("", record, kPlanNutrientList);
  KLFoodstuffReleaseNutList(record, n);
  // A failed read (shown by the library) keeps what the row had.
  if (n >= 0) {
    // A result of 0 leaves the old nutrients in place but still renews the texts and the base
    // portion.
    if (n > 0 && record->m_entries) {
      const int count = static_cast<int>(std::min<LONG>({n, kMaxNutrients, record->m_count}));
      m_nutrients.SetSize(count);
      for (int i = 0; i < count; ++i) m_nutrients[i] = record->m_entries[i].m_value;
    }
    Text(1) = record->m_name;
    Text(3) = record->m_second_change_text;
    Text(5) = record->m_first_change_text;
    m_dBasePortion = record->m_reference_amount;
  }
  // Stands after the last use of record and also runs when the nutrient read failed.
  KLFoodstuffNewFoodList(record, nullptr);
  return m_pNext;
}

// Takes over the loaded texts and nutrients without a new database read. m_nFilterMark is not
// carried over, and a field added to the row has to be added here by hand.
CPlanNode* CPlanFoodItem::Clone() {
  auto* clone = new CPlanFoodItem(m_key, Unrefreshed{});
  for (int i = 0; i < kTexts; ++i) clone->m_strTexts[i] = m_strTexts[i];
  clone->m_dBasePortion = m_dBasePortion;
  clone->m_dPortion = m_dPortion;
  clone->m_dAmount = m_dAmount;
  clone->m_dLower = m_dLower;
  clone->m_dUpper = m_dUpper;
  clone->m_nNumber = m_nNumber;
  clone->m_nPopularity = m_nPopularity;
  clone->m_nutrients.Copy(m_nutrients);
  clone->m_nReserved = m_nReserved;
  clone->m_strMinFormula = m_strMinFormula;
  clone->m_strMaxFormula = m_strMaxFormula;
  return clone;
}

int CPlanFoodItem::Accept(CPlanNodeVisitor& visitor) {
  CPlanArchiveContext* context = visitor.AsArchiveContext();
  if (!context) return CPlanNode::Accept(visitor);
  // Kind and key go out ahead of Exchange, because a row is constructed from its key. On loading,
  // both must be consumed before this call.
  if (!context->m_bStop && context->Archive().IsStoring()) {
    CArchive& ar = context->Archive();
    ar << WORD(kItem);
    ar.WriteString(StoredKeyText(m_key, context->m_nGeneration));
  }
  return Exchange(*context);
}

int CPlanFoodItem::Exchange(CPlanArchiveContext& context) {
  if (context.m_bStop) return context.Step();
  CArchive& ar = context.Archive();
  // Texts 1, 3 and 5 are left out, since Refresh fills them from the database. The order here is
  // the order in the record, for both branches.
  static constexpr int kStored[] = {2, 4, 6, 7, 8};
  if (ar.IsStoring()) {
    for (int n : kStored) ar.WriteString(Text(n));
    ar << m_dPortion << m_dAmount << m_dLower << m_dUpper << m_nNumber << WORD(m_nPopularity);
  } else {
    for (int n : kStored) Text(n) = ar.ReadCString();
    WORD popularity = 0;
    ar >> m_dPortion >> m_dAmount >> m_dLower >> m_dUpper >> m_nNumber >> popularity;
    m_nPopularity = static_cast<SHORT>(popularity);
  }
  return context.Step();
}

// ---- Headline row ----

CPlanHeadlineItem::CPlanHeadlineItem() : CPlanHeadline(1) { m_bDirty = 1; }

CPlanHeadlineItem::CPlanHeadlineItem(int level, const CString& title, WORD flags, WORD days)
    : CPlanHeadline(ClampLevel(level)),
      m_strTitle(title.IsEmpty() ? CString("Überschrift"_ansi) : title),
      m_wFlags(flags),
      m_wDays(days) {
  m_bDirty = 1;
}

CPlanNode* CPlanHeadlineItem::Clone() {
  auto* clone = new CPlanHeadlineItem;
  clone->AssignFrom(*this);
  clone->m_strTitle = m_strTitle;
  clone->m_wFlags = m_wFlags;
  clone->m_wDays = m_wDays;
  return clone;
}

int CPlanHeadlineItem::Accept(CPlanNodeVisitor& visitor) {
  CPlanArchiveContext* context = visitor.AsArchiveContext();
  return context ? Exchange(*context) : CPlanHeadline::Accept(visitor);
}

int CPlanHeadlineItem::Exchange(CPlanArchiveContext& context) {
  if (context.m_bStop) return 0;
  CArchive& ar = context.Archive();
  // The kind word must already be consumed, and the folded word that is stored after the days is
  // not read here. Loading a headline does not count a step either.
  if (ar.IsLoading()) {
    WORD level = 0;
    ar >> level;
    m_nLevel = ClampLevel(level);
    m_strTitle = ar.ReadCString();
    ar >> m_wFlags >> m_wDays;
    return 0;
  }
  const bool folded = IsFolded();
  ar << WORD(kHeadline) << WORD(m_nLevel);
  ar.WriteString(m_strTitle);
  ar << m_wFlags << m_wDays << WORD(folded ? 1 : 0);
  const int result = context.Step();
  if (!folded) return result;
  // A headline with two folded foods gives its own record ending in 1, the two food records, then
  // 0. A non-zero answer from the step leaves the group empty.
  if (result == 0)
    for (CPlanNode* child = m_pChildren; child; child = child->GetNext()) child->Accept(context);
  // The group is closed in any case, so that the reader folds what was written.
  ar << WORD(0);
  return result;
}

void CPlanHeadlineItem::BeginRecalc(void*) {
  m_nCount = 0;
  m_dTotal = 0;
  for (int i = 0; i < m_sums.GetCount(); ++i) m_sums[i] = 0;
}

// Until EndRecalc, m_sums holds weight times value. A nested headline enters with its mean and its
// total, so its own visit must be finished first; its foods do not raise m_nCount here.
void CPlanHeadlineItem::AddChild(CPlanNode* child, void*) {
  double weight = 0;
  const CDoubleArray* values = nullptr;
  if (auto* food = dynamic_cast<CPlanFoodItem*>(child)) {
    weight = food->m_dAmount;
    values = &food->m_nutrients;
    ++m_nCount;
  } else if (auto* headline = dynamic_cast<CPlanHeadlineItem*>(child)) {
    weight = headline->m_dTotal;
    values = &headline->m_sums;
  } else {
    return;
  }
  // Rows with lists of different lengths add up element by element; what a list lacks counts as 0.
  const int length = values->GetCount();
  for (int i = m_sums.GetCount(); i < length; ++i) m_sums.Add(0);
  for (int i = 0; i < length; ++i) m_sums[i] += weight * values->GetAt(i);
  m_dTotal += weight;
}

void CPlanHeadlineItem::EndRecalc(void*) {
  // 100 g at 2 and 300 g at 6 add up to 2000 over 400 g, a mean of 5. A total of 0 gives zeros
  // instead of a division by it.
  for (int i = 0; i < m_sums.GetCount(); ++i) m_sums[i] = m_dTotal > 0 ? m_sums[i] / m_dTotal : 0;
}
