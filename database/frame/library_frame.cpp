#include "frame/library_frame.h"

#include <array>

#include "brunok/engine.h"
#include "clipboard/item_clipboard.h"
#include "common/arrays/growable_arrays.h"
#include "core/bde_database.h"
#include "core/module_tag.h"
#include "nutrients/best_nutrient_list.h"
#include "nutrients/nutrient_cache.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// Constant-initialised, so that hooks set by other parts' static initialisers survive whatever order
// those run in.
// The item clipboard lives in this library, so its step is set from the start.
constinit std::array<FrameStep, static_cast<int>(FrameHook::kCount)> g_hooks = [] {
  std::array<FrameStep, static_cast<int>(FrameHook::kCount)> hooks{};
  hooks[static_cast<int>(FrameHook::kFreeItemClipboard)] = &FreeItemClipboard;
  return hooks;
}();
constinit BestNutrientList* g_best_nutrients = nullptr;
constinit int g_state = 0;

void Run(FrameHook hook) {
  if (const FrameStep step = g_hooks[static_cast<int>(hook)]) step();
}

void FreeBestNutrientList() {
  delete g_best_nutrients;
  g_best_nutrients = nullptr;
}

// The library's start never fails.
void Start() {
  J(kBrunokModule, "CKLFD::InitInstance:begin");
  FreeBestNutrientList();
  g_best_nutrients = new BestNutrientList();
  g_state = 1;
  Run(FrameHook::kLoadClientMarks);
  J(kBrunokModule, "CKLFD::InitInstance:end");
}

void End() {
  J(kBrunokModule, "CKLFD::ExitInstance:begin");
  FreeBestNutrientList();
  Run(FrameHook::kFreePlanItemCache);
  CloseNutrientCache(1);  // also when a reader holds it open
  Run(FrameHook::kFreeBadFlagLists);
  Run(FrameHook::kSaveClientMarks);
  Run(FrameHook::kFreeKeptRows);
  g_state = 2;
  J(kBrunokModule, "CKLFD::ExitInstance:end");
}

__attribute__((constructor)) void StartAtLoad() { Start(); }

}  // namespace

BestNutrientList* CurrentBestNutrientList() { return g_best_nutrients; }

void SetFrameHook(FrameHook hook, FrameStep step) {
  g_hooks[static_cast<int>(hook)] = step;
  if (hook == FrameHook::kLoadClientMarks && g_state == 1 && step) step();
}

int FrameState() { return g_state; }

void EndLibrary() {
  if (g_state != 1) return;
  End();
  Run(FrameHook::kFreeItemClipboard);
  CBDEDatabase::Instance().Close();
}

void StartLibrary() {
  if (g_state == 1) return;
  CloseNutrientCache(1);  // no cache object survives into a new start
  Start();
}

BRUNOK_API void BrunokShutdown() {
  win::GuardExport(kBrunokModule, __func__, [&] { EndLibrary(); });
}
