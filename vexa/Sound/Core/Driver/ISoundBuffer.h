#pragma once
// One playable buffer of the sound card, used only on the sound thread.

namespace Vexa
{

class ISoundBuffer
{
public:
    virtual ~ISoundBuffer() = default;
    virtual void Play() = 0;
    // The position stays.
    virtual void Stop() = 0;
    // Milliseconds.
    virtual int GetPosition() = 0;
    virtual void SetPosition(int milliseconds) = 0;
    virtual void SetLoopPosition(int milliseconds) = 0;
    // 0..10000 on a linear scale.
    virtual void SetVolume(int volume) = 0;
    virtual int GetVolume() = 0;
    // The device reports the buffer playing.
    virtual bool IsPlay() = 0;
    virtual void SetLoop(bool loop) = 0;
    // Called on every pass of the sound thread while the buffer plays or fades.
    virtual void Update(int elapsedMilliseconds) = 0;
};

} // namespace Vexa
