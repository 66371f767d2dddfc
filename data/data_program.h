#pragma once
// The data program's work, as its main runs it: with "-o" it writes the
// show's data files into the current folder. Everything is checked before
// the first file is written. Returns the program's exit code.
int RunDataProgram(int argc, char** argv);
