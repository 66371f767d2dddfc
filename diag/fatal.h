#pragma once
// The loaders' way out when they cannot go on. The program first undoes its
// start as a quit would (the cleanup set below), then the message is shown in
// a box "Error" with the warning icon (on standard error where no display is
// left), and the process ends with exit code 1.
[[noreturn]] void FatalError(const char* format, const char* argument);

// What a fatal end runs before it says so; `user` is passed on. One at a time.
void SetFatalCleanup(void (*cleanup)(void* user), void* user);
