// The restore of an archive's text part into a database, as a user hands one in. Accepted when the
// whole text part was restored; a refused text part must have left every table as it was, since the
// check pass reads it through before anything is written.
#include <cstdlib>
#include <string>
#include <vector>

#include "backup/restore.h"
#include "core/bde_database.h"
#include "fuzz_target.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/indicator_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// Answers -1 for a table that did not open, which keeps it apart from an empty one, whose count is
// 0.
template <typename Rec>
LONG Rows() {
  Rec rec;
  return rec.IsOpen() ? rec.GetRecordCount() : -1;
}

// The fixed order lets two snapshots be compared place by place with one vector comparison.
std::vector<LONG> AllCounts() {
  return {Rows<CBlsAendRec>(), Rows<CProviderRec>(), Rows<CBlsUetrRec>(), Rows<CBlsKuRec>(),  Rows<CBlsSrvlRec>(),
          Rows<CBlsAnmlRec>(), Rows<CBlsExtSRec>(),  Rows<CBlsExtIRec>(), Rows<CRezGrpRec>(), Rows<CRezRezRec>(),
          Rows<CRezZutRec>(),  Rows<CStddPlanRec>(), Rows<CStddPosRec>(), Rows<CKundeRec>(),  Rows<CSitzungRec>(),
          Rows<CVerzehrRec>(), Rows<CZIndiSelRec>(), Rows<CZIndiDatRec>()};
}

}  // namespace

namespace fuzz {

// Nothing here empties the tables between runs, so rows of earlier accepted inputs may still be
// there; a refusal is therefore measured against the counts taken just before it, not against
// zero.
const char* Run(const std::uint8_t* data, std::size_t size) {
  static win::HeadlessSink unattended;
  win::ScopedInteractionSink boxes(unattended);
  static const bool ready = [] {
    KTSetEndOnBDEError(0);
    return CBDEDatabase::Instance().Open(1, 1, nullptr) && CreateEveryTable();
  }();
  // A database that cannot be set up says nothing about the input, so it stops the run instead of
  // counting as refused.
  if (!ready) std::abort();
  const std::string path = ScratchFolder("restore_text") + "/~QLS.TMP";
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<LONG> before = AllCounts();
  // The inner scope destroys the reader before the tables are counted again, so the second count
  // also sees whatever its destructor does.
  BOOL restored = 0;
  {
    CKLRestore reader(0, path.c_str(), 0, 0, 100);
    // SerInAll runs only after a successful Open; a failure of either leaves restored at 0 and
    // leads to the count check.
    restored = reader.Open() && reader.SerInAll();
  }
  if (restored) return kAccepted;
  if (AllCounts() != before) std::abort();
  return kRefused;
}

std::vector<Seed> WriterSeeds() {
  // Each record runs from its head line to a line of "@". In the first seed the serving's "ki
  // 0000000007" repeats the number of the KU record ahead of it; in the second the session SZ lies
  // inside the client KD and closes with "S@" before the client's own "@".
  return {{"units-servings-recipe",
           "Version=6\r\nKU 0000000007\r\nbs Tasse\r\nbm Tassen\r\n@\r\nSL B LS B101011\r\nsn 0000000001\r\n"
           "ki 0000000007\r\nfc 000011,10\r\n@\r\nPR RA0\r\npr Eigene_Rezepte\r\n@\r\nRG 1\r\nrg Suppen\r\n@\r\n"
           "RR 00042\r\nbz 0004 Hafer_Suppe\r\nzt B LS B101011 000040,0\r\nsb 00000001 00000000\r\n@\r\n"},
          {"client-sessions-filter",
           "Version=6\r\nPR CA0\r\npr Klienten\r\n@\r\nKD 00000042\r\nna Muster\r\ntx Zeile\r\nbi 24.12.1960\r\n"
           "ik GEW 3\r\nSZ 0001\r\ndt 01.03.2024\r\nso N J 420 J 1,75 J 070,5 _ 007 003 SA0 PROT1 N J 00000\r\n"
           "pv 00001 00002\r\npl 04P03@@1\r\nvz B LS B101011 0001,0 000100,0 0\r\nmm J 000010,0 N 000000,0\r\n"
           "fo ____________X*2 _______________\r\nsb 00000001 00000000\r\niv GEW 3 71.5 N\r\nS@\r\n@\r\n"
           "F0 Obst_arm\r\nfp Apfel\r\nf9 Obst_arm\r\n@\r\n"}};
}

}  // namespace fuzz
