/*
 * Looks up the table's functions by name in list order, then starts the layer's state once all the
 * pointers are set.
 */
#include "platform/gl_es/api.h"

#include "platform/gl_es/state.h"

EsApi es;

bool LoadEsApi(void* (*lookup)(const char* name), const char** missing) {
#define TARNWICK_ES_LOAD(ret, name, args)                                  \
    if (void* found = lookup("gl" #name)) {                                \
        es.name = reinterpret_cast<ret(*) args>(found);                    \
    } else {                                                               \
        *missing = "gl" #name;                                             \
        return false;                                                      \
    }
    // A failed lookup leaves the earlier entries loaded and the later ones unchanged.
    TARNWICK_ES_FUNCTIONS(TARNWICK_ES_LOAD)
#undef TARNWICK_ES_LOAD
    return gles::StartState(missing);
}
