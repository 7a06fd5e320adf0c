#pragma once
// What the plan's text export and the plan module print for a plan line: the unit text beside a food,
// a headline reduced to its date, and a nutrient value per 100 g as the value of the line's amount.

#include "framework/cstring.h"

class CPlanFoodItem;
struct ExportOptions;

// The unit text of the row: for exactly one serving the serving's unit names first, else the further
// unit texts first; one blank when all are empty. Stored in out; returns its characters.
const char* GetPortionsBez(CString& out, const CPlanFoodItem& item);

// With the export option "denotation numbers only" (the 19th), the digits and points of the text after its
// first comma (later commas as points), when that leaves at least 6 characters; otherwise the text as given.
CString HeadlineDateText(const CString& text, const ExportOptions& options);

// The value of a code for the amount. Energy ("GJZB") and the fatty-acid sum ("FUPS") are remembered in
// the two places for the shares of the same line (PB..., FA..., FX...), which are passed after them.
double NutrientValueForAmount(const char* code, double value, double amount, double& energy, double& fatty_acids);
