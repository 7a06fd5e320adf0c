#pragma once
// The relation window's two library-wide windows and the hooks through which the nutrient display and the
// allergy dialog open it.

class CKDRelaDlg2;

// The panel over the analysis, optimisation or recipe form, null when none exists.
CKDRelaDlg2* ModelessRelationWindow();
// The modal window while its modal loop runs, else null.
CKDRelaDlg2* ModalRelationWindow();

// Installs the relation window's opening and partner registration for the other windows of the library.
void InstallRelationWindow();
