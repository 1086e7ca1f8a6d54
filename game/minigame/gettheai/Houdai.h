#pragma once
// The heroine's cannons and the objects they throw. A cannon waits a moment after it was added, plays
// its throwing sound or voice, then fires along its pattern (aimed shot, straight drop, fan, spiral,
// five-way burst, double drop) until it has fired its last bullet. The bullets fly in straight lines
// and test their hit boxes against the hero.

#include "game/minigame/IDrawObject.h"

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>
#include <list>

class ITama : public IDrawObject
{
public:
    void Draw(Vexa::CGraphic& graphic) override { DrawBody(graphic); }
    // Its box against the rectangle, touching edges included.
    virtual bool HitTest(int x, int y, int width, int height) = 0;
    // Beyond the screen's margins: x below 0 or above 900, y below 0 or above 700.
    virtual bool IsOutside() = 0;
    virtual void OnCreate() {}
    virtual void Move() = 0;
    virtual void DrawBody(Vexa::CGraphic& graphic) = 0;
};

using TAMALIST = std::list<boost::shared_ptr<ITama>>;

class CTamaNormal : public ITama
{
public:
    static constexpr int KINDS = 9;
    CTamaNormal(float x, float y, float vx, float vy, int kind);

    void GetPosition(int& x, int& y) override;
    bool HitTest(int x, int y, int width, int height) override;
    bool IsOutside() override;
    void Move() override;
    void DrawBody(Vexa::CGraphic& graphic) override;

    Vexa::CTextureFile m_Sheet;
    float m_X, m_Y;
    float m_VX, m_VY;
    int m_Kind;
};

namespace tama
{
// A new bullet appended to the list.
void Add(TAMALIST& list, float vx, float vy, float x, float y, int kind);
// A bullet of a random kind 0 to 3.
void AddSingle(TAMALIST& list, float vx, float vy, float x, float y);
// Velocity of the speed along an angle in degrees, 90 straight down.
void Velocity(float speed, float degrees, float& vx, float& vy);
} // namespace tama

// The cannon classes in the order the trace numbers them.
enum HOUDAICLASS : int
{
    HOUDAI_NORMAL = 0,
    HOUDAI_NORMAL2 = 1,
    HOUDAI_NWAY = 2,
    HOUDAI_NWAY2 = 3,
    HOUDAI_KYAAAA = 4,
    HOUDAI_HENTAI = 5,
};

class IHoudai
{
public:
    IHoudai();
    virtual ~IHoudai() = default;

    // Once a frame: the counter rises; on 0 the throwing sound is loaded and played; from 0 on the
    // pattern fires.
    void Update(int x, int y, IDrawObject& target, TAMALIST& list);

    virtual void Fire(int x, int y, IDrawObject& target, TAMALIST& list) = 0;
    virtual Vexa::mstring GetShotSoundName() = 0;

    int m_Counter;
    bool m_IsFinished = false;
    Vexa::CSoundObject m_ShotSound;
    int m_Fired = 0; // bullets fired, for the trace
};

class CHoudaiNormal : public IHoudai
{
public:
    explicit CHoudaiNormal(float speed) : m_Speed(speed) {}
    void Fire(int x, int y, IDrawObject& target, TAMALIST& list) override;
    Vexa::mstring GetShotSoundName() override;
    float m_Speed;
};

class CHoudaiNormal2 : public IHoudai
{
public:
    explicit CHoudaiNormal2(float speed) : m_Speed(speed) {}
    void Fire(int x, int y, IDrawObject& target, TAMALIST& list) override;
    Vexa::mstring GetShotSoundName() override;
    float m_Speed;
};

class CHoudaiNWay : public IHoudai
{
public:
    CHoudaiNWay(float speed, float spread, int count) : m_Speed(speed), m_Spread(spread), m_Count(count) {}
    void Fire(int x, int y, IDrawObject& target, TAMALIST& list) override;
    Vexa::mstring GetShotSoundName() override;
    float m_Speed, m_Spread;
    int m_Count;
};

class CHoudaiNWay2 : public IHoudai
{
public:
    CHoudaiNWay2(float speed, float spread, int count, int interval)
        : m_Speed(speed), m_Spread(spread), m_Count(count), m_Interval(interval)
    {
    }
    // One shot every interval frames, turning by the spread; it goes on while its sound plays.
    void Fire(int x, int y, IDrawObject& target, TAMALIST& list) override;
    Vexa::mstring GetShotSoundName() override;
    float m_Speed, m_Spread;
    int m_Count, m_Interval;
};

class CHoudaiKyaaaa : public IHoudai
{
public:
    explicit CHoudaiKyaaaa(float speed) : m_Speed(speed) {}
    void Fire(int x, int y, IDrawObject& target, TAMALIST& list) override;
    Vexa::mstring GetShotSoundName() override;
    float m_Speed;
};

class CHoudaiHentai : public IHoudai
{
public:
    explicit CHoudaiHentai(float speed) : m_Speed(speed) {}
    void Fire(int x, int y, IDrawObject& target, TAMALIST& list) override;
    Vexa::mstring GetShotSoundName() override;
    float m_Speed;
};
