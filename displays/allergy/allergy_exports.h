#pragma once
// The allergy dialog joins the nutrient display: the display's allergy button opens it, and the partner
// registration of its kind reaches it. The library's start installs both.

void InstallAllergyDialog();
