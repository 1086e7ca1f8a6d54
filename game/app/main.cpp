// The game program: one application object handed to the engine's single-window host.

#include "game/app/CApp.h"

#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include <boost/make_shared.hpp>

namespace
{
// The window's icon: none on this system.
class CSingleWindowAppWindowsEx : public Vexa::CSingleWindowAppWindows
{
public:
    using CSingleWindowAppWindows::CSingleWindowAppWindows;
    void* GetIcon() override { return nullptr; }
};
} // namespace

int main(int argc, char** argv)
{
    // The host holds the only reference, so the game object goes on the game thread when it ends,
    // while the frame record it posts its last releases to still exists.
    CSingleWindowAppWindowsEx window(boost::make_shared<CApp>());
    return window.Run(argc, argv);
}
