/*
 * Defines the single copies of the values kept between frames.
 */
#include "demo/show_state.h"

DemoClockRecord DemoClock;
TimelineStateRecord TimelineState;

float fade_in_alpha = 0.0f;
float fade_out_alpha = 1.0f;
