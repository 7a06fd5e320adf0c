#pragma once
// Fills the drop lists' dialog slots with the portion and name dialogs of the dialogs library; the
// library's load calls it once.

void InstallDropListDialogs();
