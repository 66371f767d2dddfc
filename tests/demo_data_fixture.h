#pragma once
// A small but complete set of the show's data files, as the data program
// leaves them: every picture of the two tables, the model and the module.
#include <filesystem>

// Writes the set into `dir`: the module has 90 orders of one empty pattern,
// the model one triangle mapped with "tex9.jpg".
void WriteShowData(const std::filesystem::path& dir);
// Writes a JPEG of one colour.
void WriteSolidJpeg(const std::filesystem::path& path, int width, int height, unsigned char red,
                    unsigned char green, unsigned char blue);
