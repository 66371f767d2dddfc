#pragma once
// The program's icon: a gold star on a midnight disc, as the show's star
// model shines in its opening, drawn at any size with clear corners.
#include "content/image_files.h"

RgbaImage IconPicture(int size);
