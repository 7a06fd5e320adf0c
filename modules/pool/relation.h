#pragma once
// The nutrient relation: how the energy requirement of a profile divides into fat, carbohydrate and
// protein. CKDRelation is the stored record with its shares and the pie's start angle; CKDRelationCalc
// reads the current division from a profile and rescales its fat, carbohydrate and protein definitions
// (and their energy shares) to a chosen one, and writes the three texts the pie dialog shows.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "framework/cstring.h"
#include "framework/types.h"

// A full turn as the relation counts it, and its inverse, which turns an angle into a share.
inline constexpr double kRelationTurn = 6.283;
inline constexpr double kRelationShareOfAngle = 0.15915963711602737;

// The share rounded to 7 decimals and held to 0.01 ... min(0.98, limit).
double ClampShare(double share, double limit);

class CKDRelation {
 public:
  static constexpr DWORD kStoredSize = 38;
  static constexpr DWORD kOlderSize = 32;

  // False, leaving the record as it was, for a block of another size than 32 or 38 bytes.
  bool Read(const CByteBuffer& block);
  // The 38-byte form.
  void Write(CByteBuffer& block) const;
  void Normalize();
  void SetFat(double share);
  void SetProtein(double share);
  void SetCarbohydrate(double share);
  // "<30:55:15": each share in percent behind the mark of its value index.
  CString GetText() const;

  double m_fat = 0;
  double m_carbohydrate = 0;
  double m_protein = 0;
  double m_angle = 0;
  // The value of a definition that carries the share: 1 REF, 2 LOW, 3 UPPER, 4 BAD.
  WORD m_fatIndex = 1;
  WORD m_carbohydrateIndex = 1;
  WORD m_proteinIndex = 1;
};

// The pie's geometry. Angles start upwards from the centre and grow counter-clockwise on the screen.
struct PiePoint {
  double radius = 0;  // in parts of the half width
  double angle = 0;   // 0 for points nearer the centre than a tenth
};
// A point of the pie area (x, y from its top-left corner) of the given half width.
PiePoint PiePointOf(int x, int y, int half);
// Between a tenth and 0.95 of the radius: where a border can be taken.
bool InRing(const PiePoint& point);
// Whether the angles lie within a 24th of a turn of each other, across 0 too.
bool NearAngle(double angle, double border);
// From a counter-clockwise to b, in 0 ... 6.283.
double AngleDistance(double a, double b);
// An angle brought into 0 ... 6.283 by one turn.
double NormalizedAngle(double angle);

// The mark of a value index in the texts: ">" LOW, "<" UPPER, "bad" BAD, nothing for REF.
const char* RelationMark(int value_index);

// The relation marks a definition carries in its label: the characters themselves, not a format.
inline constexpr const char* kUpperMark = "Q<_%s";
inline constexpr const char* kLowerMark = "Q>_%s";

class CKDRelationCalc {
 public:
  // The profile stays the caller's and must outlive the calculator.
  explicit CKDRelationCalc(CKDEsser& profile);

  bool IsValid() const { return valid_; }
  // The division the profile holds now (the computed defaults of an empty block).
  const CKDRelation& Current() const { return relation_; }
  // Takes the calculator's value indices into the record, then scales the profile to its shares.
  void Apply(CKDRelation& relation);
  // The three texts of fat, carbohydrate and protein; nothing from an invalid calculator.
  void GetTexts(CString& fat, CString& carbohydrate, CString& protein);

 private:
  struct Nutrient {
    const char* energy_code;  // the energy share's definition
    const char* amount_code;  // the amount's definition
    double per_gram;          // kJ per g
    WORD index;
  };
  CKDFuzzy* Find(const char* code) const;
  double EnergyRequirement() const;
  // Energy (kJ) and grams of the nutrient as the profile holds them.
  void Amounts(const Nutrient& nutrient, double& energy, double& grams) const;
  CString NutrientText(const Nutrient& nutrient);

  CKDEsser& profile_;
  bool valid_ = false;
  CKDRelation relation_;
  Nutrient fat_{"GBF", "ZF", 37, 1};
  Nutrient carbohydrate_{"GBK", "ZK", 17, 1};
  Nutrient protein_{"GBE", "ZE", 17, 1};
};
