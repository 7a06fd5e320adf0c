// A plug-in for the loader's tests: two exports, one function and one object.
extern "C" {
__attribute__((visibility("default"))) int GetHelpID(int handle) { return handle + 7; }
__attribute__((visibility("default"))) int probe_value = 41;
}
