/*
 * Starts the list with no rows on the system's window colour.
 */
#include "lists/management_list.h"

#include "gui/system_metrics.h"

CManagementList::CManagementList(int list_id, int column_count)
    : CFormList(0, column_count, GetSysColor(COLOR_WINDOW)), list_id_(list_id) {}

CManagementList::~CManagementList() = default;
