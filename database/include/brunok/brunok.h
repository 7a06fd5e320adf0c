#pragma once
// The database library: every table of the system through its record classes, on the database engine
// of platform/dbengine; the texts library gives it table paths, settings and error reports. Forms,
// dialogs and the other libraries reach the data only through these exports.
//
// This header gathers every area of the library's interface for callers outside the library that use
// many of them; the library's own sources and the other libraries include the area headers they use.

#include "brunok/allergy.h"
#include "brunok/analysis_values.h"
#include "brunok/backup.h"
#include "brunok/client_search.h"
#include "brunok/clients.h"
#include "brunok/clipboard.h"
#include "brunok/consumption.h"
#include "brunok/engine.h"
#include "brunok/exports.h"
#include "brunok/food_search.h"
#include "brunok/headings.h"
#include "brunok/key_maintenance.h"
#include "brunok/measured_values.h"
#include "brunok/minmax_rules.h"
#include "brunok/nutrients.h"
#include "brunok/own_foods.h"
#include "brunok/planner.h"
#include "brunok/plans.h"
#include "brunok/plot_values.h"
#include "brunok/portions.h"
#include "brunok/print_heading.h"
#include "brunok/protocols.h"
#include "brunok/recipe_editing.h"
#include "brunok/recipes.h"
#include "brunok/restore.h"
#include "brunok/results.h"
#include "brunok/search_tables.h"
#include "brunok/selection_lists.h"
#include "brunok/sessions.h"
#include "brunok/shopping.h"
#include "brunok/startup.h"
