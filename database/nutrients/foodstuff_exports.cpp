// The exports of the nutrient cache: its mode, the reader that keeps it open, and the upkeep of its table.
// Each runs its work on the one cache object between an opening and a close.

#include "brunok/nutrients.h"
#include "core/module_tag.h"
#include "nutrients/nutrient_cache.h"
#include "win/export_guard.h"

namespace {

// The opening lives inside the guarded lambda, so its destructor gives the count back before the
// guard returns, also when work leaves early. With no other opening held, the object is created
// and destroyed within this one call, cursors and mode 0 entries included; an open reader keeps it
// across calls.
template <typename Work>
LONG OnCache(const char* name, LONG failure, Work work) {
  return win::GuardExport(kBrunokModule, name, failure, [&]() -> LONG {
    NutrientCacheOpening cache;
    return work(*cache);
  });
}

}  // namespace

// Takes effect with the next object created: an existing one goes on with the mode that
// OpenCursors copied.
BRUNOK_API LONG KLFoodstuffSetCacheMode(LONG mode) {
  return win::GuardExport(kBrunokModule, __func__, mode, [&] { return NutrientCacheMode() = mode; });
}

BRUNOK_API void KLFoodstuffCacheReadOnly() {
  win::GuardExport(kBrunokModule, __func__, [] { NutrientCacheMode() = 0; });
}

BRUNOK_API LONG KLFoodstuffOpenReader() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] {
    OpenNutrientCacheReader();
    return LONG{0};
  });
}

BRUNOK_API LONG KLFoodstuffCloseReader() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] {
    CloseNutrientCacheReader();
    return LONG{0};
  });
}

// A null key gives 0 without touching the table.
BRUNOK_API LONG KLFoodstuffDirtyFK(const CFK* key) {
  return OnCache(__func__, 0, [&](CFSFDNutrientCache& cache) { return key ? cache.DirtyFK(*key) : 0; });
}

BRUNOK_API LONG KLFoodstuffChangeFK(const CFK* old_key, const CFK* new_key) {
  return OnCache(__func__, 0, [&](CFSFDNutrientCache& cache) {
    return old_key && new_key ? cache.ChangeFK(*old_key, *new_key) : 0;
  });
}

BRUNOK_API LONG KLFoodstuffChangeNameFK(const CFK* key, const char* name) {
  return OnCache(__func__, 0, [&](CFSFDNutrientCache& cache) { return key ? cache.ChangeNameFK(*key, name) : 0; });
}

BRUNOK_API LONG KLFoodstuffDeleteFK(const CFK* key) {
  return OnCache(__func__, 0, [&](CFSFDNutrientCache& cache) { return key ? cache.DeleteFK(*key) : 0; });
}

// The failure value is 1 here because 0 reports an emptied table.
BRUNOK_API LONG KLFoodstuffEmptyCacheTable() {
  return OnCache(__func__, 1, [](CFSFDNutrientCache& cache) { return cache.EmptyCacheTable(); });
}

BRUNOK_API LONG KLFoodstuffRebuildAll() {
  return OnCache(__func__, 0, [](CFSFDNutrientCache& cache) { return cache.RebuildAll(); });
}

// Takes no counted opening: with none held, the close after the call would destroy the object and
// this setting with it.
BRUNOK_API void KLFoodstuffFilterSetKundeNut(const char* text) {
  win::GuardExport(kBrunokModule, __func__, [&] { EnsureNutrientCache()->SetClientNutrient(text); });
}
