#pragma once
// Loads a module file into libopenmpt, set up the way the show plays it. The
// library's header stays inside music/'s own files.
#include <memory>

struct openmpt_module_ext;

// The show's master volume, 128 out of 256: half of full scale.
constexpr int kMasterGainMillibel = -602;

struct ModuleDeleter {
    void operator()(openmpt_module_ext* module) const;
};
using ModulePtr = std::unique_ptr<openmpt_module_ext, ModuleDeleter>;

// Null on failure, with *error set to a code of MusicErrorText's table.
ModulePtr LoadModule(const char* path, int* error);
