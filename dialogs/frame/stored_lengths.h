#pragma once
// How many characters the tables keep of the texts the dialogs take: an edit takes no more, so that what
// is typed or pasted is what is stored.

// A food's alternative name, a kitchen unit's singular and plural, a heading's text.
inline constexpr int kStoredNameLength = 80;
