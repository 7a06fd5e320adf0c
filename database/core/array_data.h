#pragma once
// The last step of the library's list releases: the element buffer of a growable array goes, after the
// caller freed the elements. The array is left empty, so that its own end frees nothing twice.

template <typename GrowableArray>
void FreeArrayData(GrowableArray& array) {
  array.RemoveAll();
}
