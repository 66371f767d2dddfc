#pragma once
// Loads a module file into libopenmpt, set up the way the show plays it.
#include <libopenmpt/libopenmpt_ext.h>

#include <memory>

struct ModuleDeleter {
    void operator()(openmpt_module_ext* module) const { openmpt_module_ext_destroy(module); }
};
using ModulePtr = std::unique_ptr<openmpt_module_ext, ModuleDeleter>;

// Null on failure, with *error set to a code of MusicErrorText's table.
ModulePtr LoadModule(const char* path, int* error);
