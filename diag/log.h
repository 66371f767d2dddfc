#pragma once
// Appends one formatted line to "demo.log" in the current directory; every call
// opens and closes the file, so the line is on disk when it returns. The result
// is that of closing the file (0 on success); nothing is written when the file
// cannot be opened.
int AppendLog(const char* format, int a, int b, int c);
int AppendLog(const char* format, float value);
int AppendLog(const char* format, int value);
