// The football instructions viewer, in the terminal it was started from or
// in its own window.
#include "instructions/program.h"

int main(int argc, char** argv) { return run_text_program(instructions_program(), argc, argv); }
