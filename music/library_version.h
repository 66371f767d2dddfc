#pragma once
// The check that the libopenmpt found at run time is not older than the one
// the player was built against. Versions are as libopenmpt gives them:
// major << 24 | minor << 16 | patch.
#include <cstdint>
#include <string>

bool LibraryVersionAccepted(uint32_t found, uint32_t required);
// The line written before the process ends when the check fails.
std::string WrongVersionLine(uint32_t required);
