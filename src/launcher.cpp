// The entry point of "kestrune", the launcher the player starts: it sets up the process and runs
// the game, "kestrune-game", in its place.
#include "platform/GameLauncher.h"

int main(int, char** argv) { return launchGame(argv); }
