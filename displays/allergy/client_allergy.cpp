/*
 * Finds a client's eater profile and copies its allergy flags. The lookups go through one
 * EaterProfileSource shared by the whole program, which has to be set before GetEsserFromClient
 * can return a profile. That function reads the client's plan header and asks for the profile of
 * its diet text, with one retry after a repair.
 */
#include "allergy/client_allergy.h"

#include "brunok/plans.h"
#include "common/plan/plan_header.h"
#include "frame/module_tag.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr int kDietText = 3;
constexpr int kFirstNameText = 6;
constexpr int kSurnameText = 7;

EaterProfileSource& Source() {
  static EaterProfileSource source;
  return source;
}

}  // namespace

void SetEaterProfileSource(const EaterProfileSource& source) { Source() = source; }

// Leaves make_valid_diet null, so GetEsserFromClient skips its retry with this source.
EaterProfileSource DietLibraryProfiles() {
  EaterProfileSource source;
  source.get_esser = [](void*, const CString& selection) {
    return std::unique_ptr<CKDEsser>(GetEsser(nullptr, selection.c_str()));
  };
  return source;
}

std::unique_ptr<CKDEsser> GetEsserFromClient(const CFK& client, CString* name) {
  CPlanHeader header;
  KLClientDataGetFromDB(&header, &client);
  // The selection holder of the diet library; the lookup keeps none between calls.
  void* holder = nullptr;
  std::unique_ptr<CKDEsser> profile;
  const EaterProfileSource& source = Source();
  if (source.get_esser) profile = source.get_esser(holder, header.Text(kDietText));
  // The repair gets the address of the header's own text, so the second lookup reads the corrected
  // selection.
  if (!profile && source.make_valid_diet && source.get_esser &&
      source.make_valid_diet(0, &client, holder, &header.Text(kDietText)))
    profile = source.get_esser(holder, header.Text(kDietText));
  // Only reports; the code goes on, so the caller still gets the name.
  if (!profile) {
    if (KTGetNTSQLSupressMessages())
      J(kPelgraModule,
        "SavenoShowAlFlags: GetEsser: Es wurde mindestens eine unpassende Empfehlungsgruppe oder Di\xE4t gefunden.");
    else
      win::ShowMessageBox(0,
                          "SavenoShowAlFlags: GetEsser:\n\nEs wurde mindestens eine unpassende Empfehlungsgruppe oder "
                          "Di\xE4t gefunden.",
                          kPelgraModule, MB_OK);
  }
  if (name) {
    *name = header.Text(kFirstNameText) + " " + header.Text(kSurnameText);
    // The header read from the database holds no names: the client table's are the client's.
    if (name->Trim().IsEmpty()) {
      char stored[256] = {};
      *name = KLGetKundeName(&client, stored);
      // A stored name of "-" counts as no name.
      if (*name == "-") name->Empty();
    }
  }
  return profile;
}

bool CopyClientFlags(const CKDEsser& profile, CAlFlags& flags) {
  if (!profile.m_allergies) return false;
  // The profile keeps its eight words in one row: 0 to 3 are contained, 4 to 7 traces, so k = 1
  // takes words 1 and 5.
  for (int k = 0; k < 4; ++k) {
    flags.m_contains[k] = profile.m_allergies->flags[static_cast<std::size_t>(k)];
    flags.m_traces[k] = profile.m_allergies->flags[static_cast<std::size_t>(4 + k)];
  }
  flags.SetSelectorBits();
  return true;
}
