// The export of the reference data dialog.

#include "frame/export_frame.h"
#include "reference/client_gv_data_dialog.h"
#include "saveno/saveno.h"

SAVENO_API LONG SavenoClientGVData(LONG protection, CPlanHeader* header, HWND parent) {
  return RunExport("SavenoClientGVData", {kTraceBoth, false}, LONG{0},
                   [&] { return ShowClientGVData(protection, header, parent); });
}
