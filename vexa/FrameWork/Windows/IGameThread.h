#pragma once
// The game's side of the application: the game supplies one object implementing the Local... steps;
// everything here runs on the game thread.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/FrameWork/Windows/RENDERFRAME.h"
#include "vexa/Graphic/SCREENMODE.h"

#include <atomic>
#include <boost/shared_ptr.hpp>

namespace Vexa
{

class IFontDriver;
class IFrameSink;
class IKeybordDriver;
class IMouseDriver;
class ICharCodeDriver;
class IInputMethodDriver;

class IGameThread
{
public:
    struct DEFAULTCONFIG
    {
        // The first seven fields are the screen mode given to the video driver.
        SCREENMODE screen;
        mstring caption;
        int samplesPerSecond = 44100;
        int bitsPerSample = 16;
        int channels = 2;
    };

    struct DEFAULTDRIVER
    {
        RENDERFRAME* frame = nullptr;
        // Where CGraphic sends the finished frame (given to CGraphic::Initialize).
        IFrameSink* frameSink = nullptr;
        boost::shared_ptr<IFontDriver> font;
        boost::shared_ptr<IKeybordDriver> keybord;
        boost::shared_ptr<IMouseDriver> mouse;
        boost::shared_ptr<ICharCodeDriver> charCode;
        boost::shared_ptr<IInputMethodDriver> inputMethod;
    };

    IGameThread() = default;
    virtual ~IGameThread() = default;
    IGameThread(const IGameThread&) = delete;
    IGameThread& operator=(const IGameThread&) = delete;

    // Fills the configuration with the defaults, clears the exit request, then LocalSetup.
    virtual void Setup();
    virtual void Initialize(const DEFAULTDRIVER& drivers);
    virtual void UpdateFrame();
    virtual void Finalize();
    // A close request from the window: ends the program.
    virtual void OnClose();
    virtual void OnMaximize() {}
    virtual void OnPaint() {}
    virtual void OnImeResult(const mstring&) {}
    virtual void OnCharCode(unsigned int) {}
    virtual void OnActivate(bool) {}

    const DEFAULTCONFIG& GetConfig() const { return m_Config; }
    // Read by the window thread too.
    bool IsExitRequest() const { return m_ExitRequest.load(std::memory_order_acquire); }
    void SetExitRequest(bool request) { m_ExitRequest.store(request, std::memory_order_release); }

protected:
    virtual void LocalSetup(DEFAULTCONFIG& config) = 0;
    virtual void LocalInitialize(const DEFAULTDRIVER& drivers) = 0;
    virtual void LocalUpdateFrame() = 0;
    virtual void LocalFinalize() = 0;

private:
    DEFAULTCONFIG m_Config;
    std::atomic<bool> m_ExitRequest{false};
};

} // namespace Vexa
