// The golf program, in the terminal it was started from or in its own window.
#include "golf/program.h"

using namespace platform;
using namespace console;
using namespace golf;

int main(int argc, char** argv) { return run_text_program(golf_program(), argc, argv); }
