// The data program: with "-o" it writes the show's files into the current
// folder.
#include "data/data_program.h"

int main(int argc, char** argv) { return RunDataProgram(argc, argv); }
