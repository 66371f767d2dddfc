#pragma once
// The archive the packer made at build time, linked into the data program.
#include <cstddef>
#include <cstdint>

const uint8_t* EmbeddedArchive();
size_t EmbeddedArchiveSize();
