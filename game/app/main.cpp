// ginrummy: Gin Rummy against the computer. See ginrummy --help.
#include "app/GameProgram.h"

int main(int argc, char** argv) { return ginapp::runGame(argc, argv); }
