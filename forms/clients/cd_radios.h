#pragma once
// The client data form's radio groups, each once, in the order of the values they stand for: the sex
// code, the optimisation level, and the operator and curve-form positions the undo steps record; and the
// evaluation group they belong to.

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

#include "forms_dialog_ids.h"

inline constexpr int kSexRadios[3] = {IDC_CD_FEMALE, IDC_CD_MALE, IDC_CD_CATERING_GROUP};
// The arrows step between female and male; the catering group is chosen by the plan's key alone.
inline constexpr std::span<const int> kSexArrowRadios = std::span(kSexRadios).first(2);
inline constexpr int kLevelRadios[3] = {IDC_CD_LEVEL_LOW, IDC_CD_LEVEL_NORMAL, IDC_CD_LEVEL_HIGH};
inline constexpr int kOperatorRadios[8] = {IDC_CD_OPERATOR_STANDARD,
                                           IDC_CD_OPERATOR_HARMONIC_MINIMUM,
                                           IDC_CD_OPERATOR_HARMONIC,
                                           IDC_CD_OPERATOR_MINIMUM,
                                           IDC_CD_OPERATOR_GEOMETRIC_MEAN,
                                           IDC_CD_OPERATOR_LP,
                                           IDC_CD_OPERATOR_SW3,
                                           IDC_CD_OPERATOR_OTHER};
inline constexpr int kCurveRadios[6] = {IDC_CD_CURVE_STANDARD,  IDC_CD_CURVE_HYPERBOLIC_PARABOLIC,
                                        IDC_CD_CURVE_PARABOLIC, IDC_CD_CURVE_LINES,
                                        IDC_CD_CURVE_CUBIC,     IDC_CD_CURVE_OTHER};

// The evaluation group: its fields, the two radio groups, and the labels beside the fields.
inline constexpr int kEvaluationFields[4] = {IDC_CD_LP, IDC_CD_SW3, IDC_CD_INITIAL_SLOPE, IDC_CD_END_SLOPE};
inline constexpr int kEvaluationLabels[6] = {IDC_CD_LP_LABEL, IDC_CD_SW3_LABEL,           IDC_CD_LP_SIGN,
                                             IDC_CD_SW3_SIGN, IDC_CD_INITIAL_SLOPE_LABEL, IDC_CD_END_SLOPE_LABEL};

template <std::size_t... N>
constexpr std::array<int, (N + ...)> JoinedIds(const int (&... parts)[N]) {
  std::array<int, (N + ...)> joined{};
  std::size_t at = 0;
  ((std::copy(std::begin(parts), std::end(parts), joined.begin() + at), at += N), ...);
  return joined;
}

// The controls the keyboard steps through in the group, and every control the group shows or hides.
inline constexpr auto kEvaluationInputs = JoinedIds(kEvaluationFields, kOperatorRadios, kCurveRadios);
inline constexpr auto kEvaluationGroup = JoinedIds(kEvaluationFields, kOperatorRadios, kCurveRadios, kEvaluationLabels);
