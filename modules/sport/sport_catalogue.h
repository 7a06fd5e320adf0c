#pragma once
// The sports module's catalogue: the sports of the sports file with their variants, energy formulas and
// speed ranges, and the activities of the client being worked on. The texts the entry points and the
// activities dialog show are made here, so that the screen side only lays them out.

#include <memory>
#include <vector>

#include "common/fuzzy/person_info.h"
#include "framework/cstring.h"
#include "framework/types.h"

struct IconHandle;

class CSport;

// A way to show a speed: factor × speed, or factor ÷ speed when reciprocal.
struct CSportDisplayUnit {
  LONG m_preferred = 0;
  LONG m_reciprocal = 0;
  double m_factor = 1.0;
  CString m_unit = "m/s";

  double Shown(double speed) const;
};

// What the owner-drawn lists of the activities dialog ask of a sport and of an activity.
class CSportListItem {
 public:
  virtual ~CSportListItem() = default;
  virtual IconHandle* GetIcon() const = 0;
  virtual CString GetDisplayText(const CKDPersonInfo* person) const = 0;
};

class CSportActivity : public CSportListItem {
 public:
  CSportActivity(CSport& sport, SHORT variant, SHORT minutes, double speed)
      : m_variant(variant), m_minutes(minutes), m_speed(speed), m_sport(&sport) {}

  IconHandle* GetIcon() const override;
  CString GetDisplayText(const CKDPersonInfo* person) const override;
  // The value of the variant's formula in joules for the whole period; 0 when it cannot be had.
  double Energy(const CKDPersonInfo* person) const;

  SHORT m_variant;
  SHORT m_minutes;
  double m_speed;
  CSport* m_sport;
};

class CSport : public CSportListItem {
 public:
  CSport() = default;
  // A copy of every definition field, without the activities.
  CSport(const CSport& other);
  CSport& operator=(const CSport&) = delete;

  IconHandle* GetIcon() const override { return m_icon; }
  CString GetDisplayText(const CKDPersonInfo* person) const override;

  bool HasVariants() const { return !m_variantIds.empty(); }
  CSportActivity& AddActivity(SHORT variant, SHORT minutes, double speed);
  // The stored id of a variant index: 0 without variants or outside them.
  LONG VariantId(int index) const;
  CString VariantName(int index) const;

  LONG m_id = 0;
  CString m_name;
  CString m_iconName;
  IconHandle* m_icon = nullptr;
  std::vector<LONG> m_variantIds;
  std::vector<CString> m_variantNames;
  std::vector<CString> m_formulas;
  BOOL m_hasSpeed = 0;
  double m_min = 0, m_max = 0, m_step = 0, m_bigStep = 0, m_default = 0;
  std::vector<CSportDisplayUnit> m_units;
  std::vector<std::unique_ptr<CSportActivity>> m_activities;
};

// The module's catalogue and the lists code 98 gives out hold sports this way.
using SportList = std::vector<CSport*>;

// The gui side names the icons of the sports file; until it does, sports have none.
using SportIconLoader = IconHandle* (*)(const char* name);
void SetSportIconLoader(SportIconLoader loader);
IconHandle* LoadSportIcon(const char* name);

// Activities of a list.
void DeleteActivities(const SportList& sports);
LONG TotalDuration(const SportList& sports);
double TotalEnergy(const SportList& sports, const CKDPersonInfo* person);

// "2 h,  5 min"; empty for 0.
CString DurationText(LONG minutes);
// Joules with an SI prefix, or calories with the calorie setting on.
CString EnergyText(double joules);
// The speed in the sport's preferred (else first) unit; empty without units.
CString SpeedText(const CSport& sport, double speed);
