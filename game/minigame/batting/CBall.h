#pragma once
// The pitched ball of Batting and its program: a queue of small steps that change the ball's speed,
// direction or size over a number of frames, wait, stop it, or make it jump. The front step acts once a
// frame before the ball moves; a finished step is dropped and the next one starts on the same frame.

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Graphic/CTextureFile.h"

#include <boost/shared_ptr.hpp>
#include <list>

namespace Vexa
{
class CGraphic;
class CTexture;
} // namespace Vexa

class CBall
{
public:
    struct BALLINFO
    {
        float x = 0;
        float y = 0;
        float speed = 5.0f; // pixels per frame
        float angle = 0;    // radians counter-clockwise from +x, y pointing down: pi / 2 flies up
        float scale = 1.0f;
    };

    class IExec
    {
    public:
        virtual ~IExec() = default;
        virtual void Start(BALLINFO&) {}
        virtual void Update(BALLINFO& info) = 0;
        // The ball's picture at its place and scale.
        virtual void Draw(Vexa::CGraphic& graphic, Vexa::CTexture& sheet, const BALLINFO& info);
        virtual bool IsFinished() = 0;
    };

    // Appended to the end of the program.
    void AddSpeed(float target, int frames);
    void AddRotate(float target, int frames);
    void AddScale(float target); // over 10 frames
    void AddStop(int frames);
    void AddNoting(int frames);
    void AddWarp(float dx, float dy);

    // Requests the sheet, then as Reset.
    void Load();
    // Before every pitch: speed 5, angle 0, at (0, 0), scale 1, no program, not in flight.
    void Reset();
    void Throw(const Vexa::POINT2DI& point);
    void Update();
    void Draw(Vexa::CGraphic& graphic);
    // The program is dropped and the ball flies off at the hit's speed and angle (grade 1 to 4).
    void Hit(int grade);

    float GetX() const { return m_Info.x; }
    float GetY() const { return m_Info.y; }
    float GetPreviousX() const { return m_PreviousX; }
    bool IsInFlight() const { return m_InFlight != 0; }
    const BALLINFO& GetInfo() const { return m_Info; }
    std::size_t ProgramSize() const { return m_Program.size(); }

    Vexa::CTextureFile m_Sheet;

private:
    float m_PreviousX = 0;
    unsigned char m_InFlight = 0;
    BALLINFO m_Info;
    std::list<boost::shared_ptr<IExec>> m_Program;
};

// The steps.
class CBallSpeed : public CBall::IExec
{
public:
    CBallSpeed(float target, int frames) : m_Target(target), m_Frames(frames) {}
    void Start(CBall::BALLINFO& info) override;
    void Update(CBall::BALLINFO& info) override;
    bool IsFinished() override { return m_Change.IsEnd(); }

protected:
    Vexa::CLinearCounter<float> m_Change;
    float m_Target;
    int m_Frames;
};

class CBallRotate : public CBallSpeed
{
public:
    using CBallSpeed::CBallSpeed;
    void Start(CBall::BALLINFO& info) override;
    void Update(CBall::BALLINFO& info) override;
};

class CBallScale : public CBallSpeed
{
public:
    explicit CBallScale(float target) : CBallSpeed(target, 10) {}
    void Start(CBall::BALLINFO& info) override;
    void Update(CBall::BALLINFO& info) override;
};

class CBallStop : public CBall::IExec
{
public:
    explicit CBallStop(int frames) : m_Frames(frames) {}
    void Start(CBall::BALLINFO& info) override { m_SavedSpeed = info.speed; }
    void Update(CBall::BALLINFO& info) override;
    bool IsFinished() override { return m_Frames <= 0; }

private:
    float m_SavedSpeed = 0;
    int m_Frames;
};

class CBallNoting : public CBall::IExec
{
public:
    explicit CBallNoting(int frames) : m_Frames(frames) {}
    void Update(CBall::BALLINFO&) override { --m_Frames; }
    bool IsFinished() override { return m_Frames <= 0; }

private:
    int m_Frames;
};

class CBallWarp : public CBall::IExec
{
public:
    CBallWarp(float dx, float dy) : m_Dx(dx), m_Dy(dy) {}
    void Update(CBall::BALLINFO& info) override
    {
        info.x += m_Dx;
        info.y += m_Dy;
    }
    bool IsFinished() override { return true; }

private:
    float m_Dx;
    float m_Dy;
};
