// Makes the start benchmark's data root (QUILLAR_ROOT, set by the benchmark before this program loads its
// libraries): the templates and tables, one client with a stored plan of 500 rows, and that client as
// the plan the next start of velmo opens. (A .cc file, so that the folder's source glob leaves it out.)

#include <cstdio>
#include <string>

#include "brunok/clients.h"
#include "brunok/engine.h"
#include "brunok/plans.h"
#include "brunok/startup.h"
#include "common/arrays/chunk_buffer.h"
#include "common/plan/velmo_main.h"
#include "framework/archive.h"
#include "framework/file.h"
#include "tamsil/tamsil.h"

namespace {

constexpr int kRows = 500;
constexpr int kRowsPerDay = 25;

bool StorePlan(const CFK& key) {
  CVelmoMain plan;
  for (int row = 0; row < kRows; ++row) {
    if (row % kRowsPerDay == 0) {
      plan.AppendChain(new CPlanHeadlineItem(1, ("Tag " + std::to_string(row / kRowsPerDay + 1)).c_str(), 0, 1));
      continue;
    }
    CFK food;
    food.SetParts('B', "LS", ("B10" + std::to_string(1001 + row % 20)).c_str(), nullptr);
    auto* item = new CPlanFoodItem(food);
    item->m_dAmount = 50;
    plan.AppendChain(item);
  }
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar << static_cast<const CObject*>(&plan);
  ar.Close();
  CChunkBuffer buffer;
  buffer.Append(file.Bytes().data(), static_cast<DWORD>(file.Bytes().size()));
  StoredPlanWrite write(&plan.m_header, &key);
  return write.IsOpen() && write.Write(&buffer) == 1;
}

}  // namespace

int main() {
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1) return 1;
  BrunokInstallTemplates();
  CFK key;
  key.SetParts('C', "A0", "", nullptr);
  const bool made = BrunokCreateMissingTables() == 1 && BrunokNewClient(&key, 1) == 1 && StorePlan(key);
  const CFK none(nullptr, 'b');
  if (made) KTSetCustomerGVMenuFoodStuff(1, &key, &none);
  BrunokShutdown();
  KLBDEExit();
  if (!made) std::fprintf(stderr, "the benchmark's client could not be made\n");
  return made ? 0 : 1;
}
