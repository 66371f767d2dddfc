// The programs the show starts, carried inside it for a platform that runs
// them in-process.
#include "data/data_program.h"
#include "platform/process.h"

const BuiltInProgram kBuiltInPrograms[] = {
    {"Tarnwick.dat", RunDataProgram},
};
const size_t kBuiltInProgramCount = sizeof kBuiltInPrograms / sizeof kBuiltInPrograms[0];
