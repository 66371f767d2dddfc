#pragma once
// setenv and unsetenv for the tests built for Windows, whose C library has
// _putenv_s instead; it sets the system's environment too, where SDL reads.
#include <stdlib.h>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && getenv(name)) return 0;
    return _putenv_s(name, value);
}
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
