#pragma once
// Message boxes. Where no dialog can be shown, the caption and text go to
// standard error instead and the box counts as answered with its default.

constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;

constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// `owner` is a window handle or null. Returns the button pressed (IDOK, IDYES
// or IDNO); a Yes/No box that cannot be shown answers IDYES (not No).
int MessageBoxA(void* owner, const char* text, const char* caption, unsigned type);

// The window that has the keyboard focus, or null.
void* GetFocusWindow();
