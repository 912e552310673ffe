// Entry point of the game. The screens and the game view are still being assembled; until then the
// program says what it can already do and ends.
#include <cstdio>

int main(int, char**)
{
    std::printf("Gloam 1.008: the game's screens are not assembled yet; nothing to show.\n");
    return 0;
}
