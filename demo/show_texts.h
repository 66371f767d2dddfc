#pragma once
// Every word the show writes with the font.

constexpr int kScrollerLineCount = 6;
constexpr int kGreetingCount = 7;

// Lines 1 to 6 of the scroller behind the captured star.
extern const char* const kScrollerLines[kScrollerLineCount];
// Greetings 1 to 7, drawn one after another from order 72.
extern const char* const kGreetings[kGreetingCount];
