// Entry point of the game.
#include "app/GameWindow.h"

int main(int argc, char** argv) { return GameMain(argc, argv); }
