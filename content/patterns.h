#pragma once
// The seamless textures: every one tiles in both directions, and each reads
// through the red channel alone, since the show draws most of them red.
#include "content/canvas.h"

// The show's colour ramp: black through deep red to a warm near-white.
Rgb Ember(float t);

Canvas BackdropPattern();   // textures/tex1.bmp: interference rings over a plasma
Canvas GridPattern();       // textures/grid.bmp: bright lines on dark
Canvas CircuitPattern();    // textures/tex4.bmp: traces and pads over hatching
Canvas BrickPattern();      // textures/tex9.bmp
Canvas WavePattern();       // textures/tex5.bmp
Canvas DotPattern();        // textures/tex12.bmp
Canvas WallPattern();       // textures/bio06.bmp: riveted panels
Canvas CellPattern();       // tex9.jpg, the star's map: cells with bright rims
