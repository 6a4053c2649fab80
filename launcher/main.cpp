// The launcher: the show, then the menu; the exit code is the row chosen.
#include "launcher/program.h"

int main(int argc, char** argv) { return launcher::launcher_main(argc, argv); }
