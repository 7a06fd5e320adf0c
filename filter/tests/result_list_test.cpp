/*
 * Calls the exported result-list functions in the order a filter run uses them: size the list, put
 * entries into it, give them value arrays, cut the list to its true length, free it. A list holds
 * plain pointers, so entries and list storage are released separately, and much here checks which
 * call frees which. Null arguments and empty slots have to be harmless throughout.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/filter/result_list_entry.h"
#include "kulbra/kulbra.h"

namespace {

using Entry = CKLFResultListEntry;

CFK Key(const char* code) {
  CFK key;
  key.SetFromText(code, 'b');
  return key;
}

Entry* At(const CPointerArray& list, int index) { return static_cast<Entry*>(list.GetAt(index)); }

// Entries go first, while the list can still reach them. Null slots may be among them, since
// Kulbra_Remove_RLE ignores null.
void FreeAll(CPointerArray& list) {
  for (int i = 0; i < list.GetCount(); ++i) Kulbra_Remove_RLE(At(list, i));
  EXPECT_EQ(0, KulbraParleRemoveAll(&list));
  EXPECT_EQ(0, list.GetCount());
  EXPECT_EQ(0, list.GetCapacity());
}

}  // namespace

TEST(ResultListCallbacks, TheFilterRunsCallingOrderFillsAList) {
  CPointerArray list;
  // Room for 200 is made first and cut to the 3 entries really filled, so the count then gives the
  // number of hits.
  Kulbra_RL_SetSize(&list, 200);
  const CFK key = Key("B123456");
  for (int i = 0; i < 3; ++i) {
    Kulbra_RL_NewEntry(&list, i, &key, "Apfel");
    Kulbra_RLE_NewArray(At(list, i), 2, 0);
    At(list, i)->m_values[1] = i;
  }
  Kulbra_RL_SetSize(&list, 3);
  ASSERT_EQ(3, list.GetCount());
  EXPECT_EQ(key, At(list, 2)->m_key);
  EXPECT_EQ(CString("Apfel"), At(list, 2)->m_name);
  EXPECT_EQ(2, At(list, 2)->m_value_count);
  EXPECT_EQ(2.0, At(list, 2)->m_values[1]);
  EXPECT_EQ(0.0, At(list, 2)->m_values[0]);
  EXPECT_EQ(nullptr, At(list, 2)->m_lower_values);
  EXPECT_EQ(1, At(list, 2)->m_values_made);
  FreeAll(list);
}

TEST(ResultListCallbacks, NewEntriesGrowTheListAndNullsAreIgnored) {
  CPointerArray list;
  const CFK key = Key("B1");
  Kulbra_RL_NewEntry(&list, 0, &key, nullptr);
  Kulbra_RL_NewEntry(&list, 1, &key, "B");
  // Index 5 in a list of two grows it to six and leaves slots 2 to 4 null.
  Kulbra_RL_NewEntry(&list, 5, &key, "F");
  EXPECT_EQ(6, list.GetCount());
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(nullptr, list.GetAt(i));
  EXPECT_EQ(CString(""), At(list, 0)->m_name);
  Kulbra_RL_NewEntry(&list, 1, nullptr, "x");
  Kulbra_RL_NewEntry(nullptr, 1, &key, "x");
  Kulbra_RL_SetSize(nullptr, 3);
  Kulbra_RLE_NewArray(nullptr, 3, 1);
  Kulbra_Remove_RLE(nullptr);
  KulbraDeleteParle(nullptr, 0);
  EXPECT_EQ(CString("B"), At(list, 1)->m_name);

  // Emptying the list does not free its entries, so their pointers are saved first; afterwards
  // nothing else would lead to them.
  std::vector<Entry*> kept;
  for (int i = 0; i < list.GetCount(); ++i) kept.push_back(At(list, i));
  Kulbra_RL_SetSize(&list, 0);
  EXPECT_EQ(0, list.GetCapacity()) << "the storage goes, the entries stay";
  EXPECT_EQ(CString("F"), kept[5]->m_name);
  for (Entry* entry : kept) Kulbra_Remove_RLE(entry);
}

TEST(ResultListCallbacks, ValueArraysAreMadeAnewAndRangesCopied) {
  CPointerArray list;
  const CFK key = Key("B1");
  Kulbra_RL_NewEntry(&list, 0, &key, "A");
  Entry* entry = At(list, 0);
  // A length of 0 makes no array but still counts as made, so m_values_made and not the pointer
  // tells whether this has been done.
  Kulbra_RLE_NewArray(entry, 0, 0);
  EXPECT_EQ(nullptr, entry->m_values);
  EXPECT_EQ(1, entry->m_values_made);
  Kulbra_RLE_NewArray(entry, 3, 0);
  entry->m_values[2] = 9;
  Kulbra_RLE_NewArray(entry, 3, 1);
  EXPECT_EQ(0.0, entry->m_values[2]) << "the first array was replaced";
  ASSERT_NE(nullptr, entry->m_lower_values);
  EXPECT_NE(entry->m_values, entry->m_lower_values);
  EXPECT_EQ(0.0, entry->m_lower_values[2]);
  entry->FreeArrays();
  EXPECT_EQ(-1, entry->m_values_made);
  EXPECT_EQ(0, entry->m_value_count);
  FreeAll(list);
}

TEST(ResultListCallbacks, FreeingAnEntryLeavesItsMembersAndEmptiesItsSlot) {
  CPointerArray list;
  const CFK key = Key("B1");
  Kulbra_RL_NewEntry(&list, 0, &key, "Mitglied");
  Kulbra_RL_NewEntry(&list, 1, &key, "Gruppe");
  At(list, 1)->MakeGroupMembers(0);
  // The group only refers to the first entry, which must therefore survive when the group is
  // deleted.
  At(list, 1)->m_members->Add(At(list, 0));
  KulbraDeleteParle(&list, 1);
  EXPECT_EQ(nullptr, list.GetAt(1));
  EXPECT_EQ(CString("Mitglied"), At(list, 0)->m_name);
  KulbraDeleteParle(&list, 1);
  EXPECT_EQ(2, list.GetCount()) << "a null slot changes nothing";
  KulbraDeleteParle(&list, 3);
  EXPECT_EQ(4, list.GetCount()) << "an index beyond the count grows the list first";
  CPointerArray parts;
  // Here the list holds the address of a local list, so emptying it must not free what it points
  // to.
  parts.Add(&list);
  KulbraFlagFilterRemoveAll(&parts);
  EXPECT_EQ(0, parts.GetCapacity());
  FreeAll(list);
}
