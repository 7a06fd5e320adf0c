#pragma once
// The people a letter names, as the program stores them: the client's salutation and address as the client
// data form writes them, and the practice's owner data as their dialog writes them.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "brunok/clients.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace quillar_test {

// "Frau", "Lindenallee 7", "50667 Köln" for the key's client; more changes to the record go in with them.
inline void StoreTheClientsAddress(const CFK& key, const std::function<void(ClientDataRecord&)>& more = {}) {
  ClientDataRecord record;
  ASSERT_EQ(1, BrunokClientGetData(&key, &record));
  record.Salutation = "Frau";
  record.Street = "Lindenallee 7";
  record.Postcode = "50667";
  record.Town = "K\xF6ln";
  record.SalutationChanged = record.StreetChanged = record.PostcodeChanged = record.TownChanged = 1;
  if (more) more(record);
  ASSERT_EQ(1, BrunokClientPutData(&key, &record, 3));
}

// "Praxis am Rhein", "Dr. Anna Berg", "Rheinufer 3", "53111 Bonn"; "surname" is the first name, as the
// dialog stores it.
inline void EnterOwnerData() {
  const std::pair<const char*, const char*> fields[] = {
      {"company", "Praxis am Rhein"}, {"title", "Dr."}, {"surname", "Anna"}, {"name", "Berg"},
      {"street", "Rheinufer 3"},      {"PLZ", "53111"}, {"city", "Bonn"}};
  for (const auto& [key, value] : fields) WritePrivateProfileString("owner data", key, value, KTGetLocalProfileFile());
}

}  // namespace quillar_test
