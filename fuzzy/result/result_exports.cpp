// The exports of the result model: created for a client and the eater profile of its run, fed the
// result file line by line, finished, and closed again.

#include "result/result_exports.h"

#include <memory>
#include <vector>

#include "brunok/planner.h"
#include "common/fuzzy/esser.h"
#include "library/application.h"
#include "morvax/morvax.h"
#include "print/result_print.h"
#include "result/column_dialog.h"
#include "result/dao_column.h"
#include "result_window/shown_result.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// The result-display exports report under this name.
constexpr const char* kResultExport = "cMethod";

// Owns the model and the column list as two separate objects, because they do not always go
// together: CloseResult drops both, while KDFuzzyDietFreeDAO drops the model and keeps the list.
struct ResultDisplay {
  std::unique_ptr<CKDDisplayAnalysisOptimization> model;
  std::unique_ptr<std::vector<DAOColumn>> columns;
};

// Created on first use, so no export depends on the order in which static objects are initialised.
ResultDisplay& Display() {
  static ResultDisplay display;
  return display;
}

template <typename Result, typename Work>
Result WithModel(Result none, Work&& work) {
  // Looks the model up inside the guard on every call and hands back none when there is no model.
  // Exports without a result of their own pass a dummy 0.
  return win::GuardExport(kMorvaxModule, kResultExport, none, [&]() -> Result {
    CKDDisplayAnalysisOptimization* model = Display().model.get();
    return model ? work(*model) : none;
  });
}

}  // namespace

namespace morvax {

// The pointer is borrowed. KDDAOInit, CloseResult and KDFuzzyDietFreeDAO delete the model behind
// it, so fetch it anew instead of keeping it.
CKDDisplayAnalysisOptimization* CurrentResult() { return Display().model.get(); }

// The model's destructor still reaches into the eater profile to reset its symbols, so the profile
// has to outlive this call. Calling it twice does no harm.
void CloseResult() {
  Display().model.reset();
  Display().columns.reset();
}

void ComputeEnergyDensityRows(double days, const PeriodTotals& totals) {
  if (CKDDisplayAnalysisOptimization* model = CurrentResult()) model->UpdateEnergyDensity(days, totals);
}

}  // namespace morvax

void KDDAOInit(LONG mode, const CommonBlock* block, CKDEsserHolder** holder) {
  win::GuardExport(kMorvaxModule, kResultExport, [&] {
    // Without a block nothing is touched, and a model that is already open stays.
    if (!block) return;
    ResultDisplay& display = Display();
    // The assignment deletes the previous model, whose destructor resets its profile's symbol
    // table. This has to happen before SetEsser below, or a profile used by both would lose the
    // table just built.
    display.model = std::make_unique<CKDDisplayAnalysisOptimization>(mode, block->key);
    display.columns = std::make_unique<std::vector<DAOColumn>>();
    CKDDisplayAnalysisOptimization& model = *display.model;
    // The profile is optional here, but a model without one ignores every line it is fed.
    if (holder && *holder && (*holder)->m_esser) model.SetEsser((*holder)->m_esser);
    model.m_outfit.LoadWithDefaultBands("fuzzy beam display options");
    model.LoadPrintMargins();
    SetPrintTitle(model, *block);
    *display.columns = ReadColumnList(mode);
    for (const DAOColumn& c : *display.columns)
      model.AddColumn(c.kind, c.screen_width, c.printer_width, c.flags, c.heading_format, c.body_format,
                      c.heading_margin, c.body_margin);
    model.LoadDigitSettings();
    char decimal[8] = {};
    KTGetIniString(0, decimal, sizeof decimal);
    // An empty setting falls back to the low byte of KTGetIniDecimalChar.
    model.m_number.m_decimal = decimal[0] ? decimal[0] : static_cast<char>(KTGetIniDecimalChar() & 0xFF);
  });
}

void KDDAOClose() {
  // A window left open would paint a deleted model.
  win::GuardExport(kMorvaxModule, kResultExport, [] {
    morvax::CloseModelessResult();
    morvax::CloseResult();
  });
}

LONG KDDAOIsOpen() {
  return win::GuardExport(kMorvaxModule, kResultExport, LONG{0}, [] { return Display().model ? 1 : 0; });
}

LONG KDDAOReadBOLine(const char* line) {
  return WithModel(LONG{0}, [&](CKDDisplayAnalysisOptimization& model) -> LONG {
    model << line;
    // The flag belongs to the model, not to this line: once a definition with switch '0' has been
    // read, later lines report it too.
    return model.off_definition();
  });
}

void KDDAOMakeShiftSetSex(LONG /*sex*/) {}

void KDDAOSetFoot(const char* first, const char* second) {
  WithModel(0, [&](CKDDisplayAnalysisOptimization& model) {
    // A null text becomes an empty foot line.
    model.m_foot[0] = first ? first : "";
    model.m_foot[1] = second ? second : "";
    return 0;
  });
}

void KDDAOSetKundeNut(CKundeNutRec* table) {
  WithModel(0, [&](CKDDisplayAnalysisOptimization& model) {
    // The model's destructor closes the table it holds at that time.
    model.set_kunde_nut(table);
    return 0;
  });
}

CKundeNutRec* KDDAOGetKundeNut() {
  return WithModel(static_cast<CKundeNutRec*>(nullptr),
                   [](CKDDisplayAnalysisOptimization& model) { return model.kunde_nut(); });
}

void KDDAOFinishAddingData() {
  WithModel(0, [](CKDDisplayAnalysisOptimization& model) {
    model.FinishAddingData();
    return 0;
  });
}

void KDDAOColumnConfig(LONG mode, HWND parent) {
  morvax::RunModalExport(kResultExport, 0, [&] {
    // The dialog depends on the mode and not on an open model; other modes return before it
    // appears.
    if (mode != kAnalysisMode && mode != kOptimisationMode) return 0;
    CDAOColumnDlg dialog(mode, CWnd::FromHandle(parent), FALSE);
    if (dialog.DoModal() == IDOK) StoreColumnEntries(dialog.shown(), mode);
    return 0;
  });
}

void KDFuzzyDietFreeDAO(LONG /*unused*/) {
  win::GuardExport(kMorvaxModule, kResultExport, [] {
    // The window goes first because it paints from the model. The column list survives, unlike in
    // KDDAOClose.
    morvax::CloseModelessResult();
    Display().model.reset();
  });
}
