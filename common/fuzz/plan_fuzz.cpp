// The plan archive's reader: plan files and the client's plan data that a client may bring. The first
// byte chooses the variant (0 the libraries', 1 the plan module's), the archive follows. A plan read to
// its end is accepted, one whose item part ends in damage "cut", a damaged header or foreign class refused.
// An accepted plan, written, reads back and is written as the same bytes again.
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/plan/velmo_main.h"
#include "framework/archive.h"
#include "fuzz_target.h"
#include "plan_services.h"

namespace {

constexpr const char* kCutShort = "cut";

std::vector<BYTE> Written(const CVelmoMain& plan) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar << static_cast<const CObject*>(&plan);
  ar.Close();
  return file.Bytes();
}

fuzz::Seed Stored(const char* name, char variant, CVelmoMain& plan) {
  const std::vector<BYTE> bytes = Written(plan);
  return {name, std::string(1, variant) + std::string(bytes.begin(), bytes.end())};
}

CPlanFoodItem* Food(const char* key_text, double amount) {
  CFK key;
  key.SetFromText(key_text, 0);
  auto* item = new CPlanFoodItem(key);
  item->m_dAmount = amount;
  item->m_nNumber = 100;
  return item;
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || data[0] > 1) return kRefused;
  plan_test::Reset();
  CVelmoMain::UsePlanModuleArchive(data[0] == 1);
  CMemFile file(std::vector<BYTE>(data + 1, data + size));
  CArchive ar(&file, CArchive::load);
  CVelmoMain::AllowPlanClasses(ar);
  try {
    std::unique_ptr<CObject> plan(ar.ReadObject(RUNTIME_CLASS(CVelmoMain)));
    if (!plan) return kRefused;
    auto* read = static_cast<CVelmoMain*>(plan.get());
    if (read->IsCutShort()) return kCutShort;
    // What the plan is written as reads back and is written as the same bytes: no save changes a plan.
    const std::vector<BYTE> written = Written(*read);
    CMemFile again_file(written);
    CArchive again(&again_file, CArchive::load);
    CVelmoMain::AllowPlanClasses(again);
    std::unique_ptr<CObject> back(again.ReadObject(RUNTIME_CLASS(CVelmoMain)));
    if (!back || static_cast<CVelmoMain*>(back.get())->IsCutShort() ||
        Written(*static_cast<CVelmoMain*>(back.get())) != written)
      std::abort();
    return kAccepted;
  } catch (const CException&) {
    return kRefused;
  }
}

std::vector<Seed> WriterSeeds() {
  plan_test::Reset();
  CVelmoMain empty;
  CVelmoMain plan;
  plan.m_header.Text(7) = "Mahlzeitenplan";
  plan.m_header.m_pColumns->Append(CColNut(60, 0x4B43555A));
  auto* day = new CPlanHeadlineItem(1, "Montag", 1, 7);
  auto* meal = new CPlanHeadlineItem(2,
                                     "Fr\xFChst\xFC"
                                     "ck",
                                     0, 0);
  plan.AppendChain(day);
  plan.AppendChain(meal);
  plan.AppendChain(Food("BLSB123456     ", 50));
  plan.AppendChain(Food("RA0     0123456", 120));
  plan.AppendChain(Food("BLSX123456     ", 10));
  meal->Fold();
  day->Fold();
  plan.AppendChain(new CPlanHeadlineItem(1, "Dienstag", 0, 0));
  std::vector<Seed> seeds;
  for (char variant : {char(0), char(1)}) {
    CVelmoMain::UsePlanModuleArchive(variant == 1);
    seeds.push_back(Stored(variant ? "module-empty" : "library-empty", variant, empty));
    seeds.push_back(Stored(variant ? "module-folded" : "library-folded", variant, plan));
  }
  CVelmoMain::UsePlanModuleArchive(false);
  return seeds;
}

}  // namespace fuzz
