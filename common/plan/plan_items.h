#pragma once
// The plan's two rows: CPlanFoodItem, a food, recipe or own food with its amounts and the nutrients
// read for it, and CPlanHeadlineItem, a headline that sums the rows below it. Both write and read their
// own records of the plan archive.

#include <limits>
#include <vector>

#include "common/allergy/al_flags.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "common/plan/plan_archive.h"
#include "common/plan/plan_headline.h"
#include "framework/cstring.h"

// One food with its nutrient values: the request of a food's nutrient read (the key, the number and the
// flag, every other part cleared), and the record plan copy, plan export and the allergen output carry.
struct CFoodLine {
  struct NutrientEntry {
    DWORD id = 0;
    DWORD flags = 0;
    double value = 0;
  };
  static_assert(sizeof(NutrientEntry) == 16);

  void Set(const CFK& key, LONG number, LONG flag);

  CFK m_key;
  LONG m_nNumber = 0;
  LONG m_nFlag = 0;
  double m_dAmount = 0;
  double m_dSecondAmount = 0;
  std::vector<NutrientEntry> m_nutrients;
  CString m_text1, m_text2;
  CAlFlags m_flags;
  CString m_text3, m_text4;
};

class CPlanFoodItem : public CPlanNode {
 public:
  static constexpr int kTexts = 8;
  static constexpr int kMaxNutrients = 207;

  // A new row of the key with the creation amounts, refreshed from the database.
  explicit CPlanFoodItem(const CFK& key);
  // A new row of the key with the creation amounts and no data read yet (rows that another program
  // hands over, read when they are inserted).
  static CPlanFoodItem* WithoutData(const CFK& key) { return new CPlanFoodItem(key, Unrefreshed{}); }

  int GetKind() const override { return kItem; }
  // The recalculation visit refreshes the row when the plan's mode word asks for it.
  CPlanNode* Visit(void* context) override { return Refresh(context); }
  int Accept(CPlanNodeVisitor& visitor) override;
  CPlanNode* Clone() override;
  // Reloads names, portion and nutrients when flag points to a non-zero word; returns the next row.
  CPlanNode* Refresh(void* flag);
  // The row's record after its kind and key text: its stored texts, amounts and popularity.
  int Exchange(CPlanArchiveContext& context);

  // Text n, 1 to 8: 1 the name, 2 the alternative name (stored, shown instead of 1), 3 the food text,
  // 4 the unit text for one portion, 5 the default unit text, 6 the unit text, 7 and 8 stored only.
  CString& Text(int n) { return m_strTexts[n - 1]; }
  const CString& Text(int n) const { return m_strTexts[n - 1]; }
  const CString& ShownName() const { return Text(2).IsEmpty() ? Text(1) : Text(2); }

  CFK m_key;
  CString m_strTexts[kTexts];
  double m_dBasePortion = 0;  // grams, from the database
  double m_dPortion = 0;      // grams; 0: the base portion applies
  double m_dAmount = 0;       // grams
  double m_dLower = 0;
  double m_dUpper;     // the largest finite double until set
  LONG m_nNumber = 0;  // portions in hundredths
  SHORT m_nPopularity = 3;
  CDoubleArray m_nutrients;
  LONG m_nReserved = 0;
  // 1 while the filter's last search found the row; plan files do not store it.
  LONG m_nFilterMark = 0;
  // The consumption row's amount formulas, carried while a copy builds rows; plan files do not store them.
  CString m_strMinFormula;
  CString m_strMaxFormula;

 private:
  struct Unrefreshed {};
  CPlanFoodItem(const CFK& key, Unrefreshed) : m_key(key), m_dUpper(std::numeric_limits<double>::max()) {}
};

class CPlanHeadlineItem : public CPlanHeadline {
 public:
  // As the archive reads it: level 1, no title, words 0.
  CPlanHeadlineItem();
  // Levels outside 1 to 8 are brought into them; an empty title becomes "Überschrift".
  CPlanHeadlineItem(int level, const CString& title, WORD flags, WORD days);

  int Accept(CPlanNodeVisitor& visitor) override;
  CPlanNode* Clone() override;
  void BeginRecalc(void* context) override;
  void AddChild(CPlanNode* child, void* context) override;
  void EndRecalc(void* context) override;

  static int ClampLevel(int level) { return level < 1 ? 1 : level > kMaxLevel ? kMaxLevel : level; }

  CString m_strTitle;
  WORD m_wFlags = 0;  // which analysis lines it shows
  WORD m_wDays = 0;   // days the sums are compared for; 0: a sum only
  LONG m_nCount = 0;  // foodstuff rows of the last recalculation
  double m_dTotal = 0;
  CDoubleArray m_sums;  // amount-weighted mean nutrients of the last recalculation

 private:
  int Exchange(CPlanArchiveContext& context);
};

// The key text a record stores for the data generation: generation 1 keeps only the ident.
CString StoredKeyText(const CFK& key, LONG generation);
// The key of a stored key text: whole keys of 15 characters, old 7-character codes by the generation;
// anything else an empty key of type b.
CFK KeyFromStoredText(const CString& text, LONG generation);
