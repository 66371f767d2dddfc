#include "demo/show_texts.h"

// Their lengths are fixed: the pen positions of the scenes were set for them.
const char* const kScrollerLines[kScrollerLineCount] = {
    "TARNWICK SAYS HELLO",
    "FROM THE RED DARK",
    "ONE STAR NINE GLOWS",
    "EACH ONE A BIT LESS",
    "CAUGHT IN A LOOP",
    "STILL SPINNING ON.",
};

const char* const kGreetings[kGreetingCount] = {
    "YOU", "NIGHT CODERS", "LISTENERS", "TRACKERS", "MAKERS", "TUNNELERS", "DREAMERS",
};
