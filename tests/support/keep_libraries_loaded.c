/* Linked into every program of the sanitizer build. The GL driver is loaded
 * and unloaded with each context, and what it leaves behind at unloading can
 * then only be reported with stacks into an unmapped library: nothing to tell
 * its leaks from ours. Libraries stay loaded instead, so the leak check sees
 * the driver's memory still reachable and names every library in its stacks. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
