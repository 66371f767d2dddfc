#pragma once
// File names as the texture and model loaders take them.
#include <string>

// A name holding a double quote stands for its first run of characters between
// quotes ("\"a.bmp\"b" is a.bmp; a name of quotes only is empty); any other
// name stands for itself.
std::string UnquotePath(const std::string& name);
