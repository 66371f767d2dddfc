#pragma once
// SHA-256 of a byte string, as 64 lower-case hex digits.
#include <cstddef>
#include <cstdint>
#include <string>

std::string Sha256Hex(const uint8_t* data, size_t size);
