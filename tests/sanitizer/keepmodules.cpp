#include <dlfcn.h>

// Linked into the program in the sanitizer build only: every library stays mapped until the
// process ends. LeakSanitizer's check at exit reads the data of each loaded library for
// pointers, and names the library of each allocation it reports. A library unloaded before
// then takes both with it: what it still held through its own data is reported as leaked,
// from an "<unknown module>" that no suppression can name. Mesa unloads its driver when Qt
// ends its EGL display on Wayland; see lsan.supp.
extern "C" int dlclose(void *handle) noexcept {
    static_cast<void>(handle);
    return 0;
}
