#pragma once
// The timeline's own drawing and its observation point.

#include <string>
#include <vector>

// FadeInQuad of the white texture at step 0.1.
void FlashIn();
// FadeOutQuad of the white texture at step 0.1, then fade_in_alpha = 0.
void FlashOut();
// The two black bars above and below the picture's middle band.
void DrawLetterbox();

// Called with the step's number (1 to 20, from the timeline's table) each time
// a step of DrawFrame runs, before it draws; null detaches.
using StepHook = void (*)(int step, void* user);
void SetStepHook(StepHook hook, void* user);

// The orders from the first act to the show's end, cut wherever the set of
// acts drawing changes; an order counts for every act drawn on any of its rows.
// The name joins the acts' names with '+'. The benchmarks measure per stretch.
struct ActStretch {
    std::string name;
    int first_order;
    int last_order;
};
std::vector<ActStretch> ActStretches();
