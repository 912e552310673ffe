// Entry point of the game. The game's screens are not assembled yet: until they are, the program
// runs the framework's plain application object, whose window (of the application's default size
// and title) stays open until it is closed.
#include <cstdio>
#include <memory>

#include "framework/app/app_base.h"
#include "framework/app/command_line.h"

int main(int argc, char** argv)
{
    Wren::SetProcessCommandLine(Wren::BuildCommandLine(argc, argv));
    std::printf("Gloam 1.008: the game's screens are not assembled yet; showing the framework's empty window "
                "until it is closed.\n");
    std::fflush(stdout);

    const auto app = std::make_unique<Wren::WrenAppBase>();
    // The game's own application object will set this with the rest of its identity; until then
    // the product name at least keeps the game's single-instance lock its own.
    app->mProductName = "Gloam";
    app->Init();
    app->RunMainLoop();
    return 0;
}
