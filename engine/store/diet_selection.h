#pragma once
// A stored client's groups and diets kept in step with the diet library's window-less holder.

#include "store/client_store.h"

class CKDDlg;

// The groups offered to the person (age 0 stands for 408 months) into a new holder and list; false when
// the diet library made none.
bool BuildGroups(LONG sex, LONG& age, LONG height, LONG weight, CKDDlg*& holder, CPointerArray& groups);
// The new groups and holder become the client's (its diets emptied); the output gets the host's group list.
void ManageGroups(StoredClient& client, CPointerArray& groups, CPointerArray** out, CKDDlg* holder);
// The diets and chosen diets of the selected group from the selection text; the conflicting diet's
// position, or -1.
LONG GetDietsForCD(StoredClient& client);
// The position of the first chosen diet that conflicts reported under its tag ("a", "b"): a box, or a
// trace line in the headless mode.
void ReportModifierIndex(const char* tag, LONG index);
// The client's display text built anew.
void BuildClientDisplay(StoredClient& client);
// The holder released, with its eater profile saved first.
void ReleaseHolder(StoredClient& client);
