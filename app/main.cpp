/*
 * Hands the arguments to RunProgram and returns its exit status.
 */
#include "app/program.h"

int main(int argc, char** argv) { return colsift::RunProgram(argc, argv); }
