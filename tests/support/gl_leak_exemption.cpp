// Linked into tests that make GL contexts, when built with the leak checker:
// Mesa keeps what it allocates for a context until exit and is unloaded by
// then, so its leaks cannot be told from ours by their stacks. Leaks of the
// readers are checked by the tests that make no context.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
