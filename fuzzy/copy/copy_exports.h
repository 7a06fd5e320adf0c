#pragma once
// What the library's end needs of the copy family.

namespace morvax {

// Frees the current copy definition, if any.
void EndCopyDefinition();

}  // namespace morvax
