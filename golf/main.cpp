// The golf program, in the terminal it was started from or in its own window.
#include "golf/program.h"

int main(int argc, char** argv) { return console::run_text_program(golf::golf_program(), argc, argv); }
