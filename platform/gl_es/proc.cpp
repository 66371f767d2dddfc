// The layer's own extension functions, by name: the show's GetGLProcAddress
// when it draws through the layer.
#include <cstring>

#include "platform/gl_es/extensions.h"
#include "platform/gl_proc.h"

void* GetGLProcAddress(const char* name) {
    struct Entry {
        const char* name;
        void* function;
    };
    static const Entry entries[] = {
        {"glActiveTextureARB", reinterpret_cast<void*>(glActiveTextureARB)},
        {"glMultiTexCoord2fARB", reinterpret_cast<void*>(glMultiTexCoord2fARB)},
        {"glLockArraysEXT", reinterpret_cast<void*>(glLockArraysEXT)},
        {"glUnlockArraysEXT", reinterpret_cast<void*>(glUnlockArraysEXT)},
    };
    for (const Entry& e : entries)
        if (std::strcmp(e.name, name) == 0) return e.function;
    return nullptr;
}
