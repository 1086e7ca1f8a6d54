#pragma once
// The commands an NPC's queue runs one after another: each is started once when it becomes the front,
// then updated once a frame until it reports that it has finished. Waits count frames; the change
// actions set one field of the record and finish at their start.

#include "game/field/chara/CHARAINFO.h"

class ICharaObject;

class CharaAction
{
public:
    enum STATE
    {
        STATE_RUNNING = 0,
        STATE_FINISHED = 1,
    };

    virtual ~CharaAction() = default;
    virtual void Update() = 0;
    virtual void Start() = 0;

    bool IsFinished() const { return m_State == STATE_FINISHED; }

    int m_State = STATE_RUNNING;
};

class CharaActionWait : public CharaAction
{
public:
    explicit CharaActionWait(int frames) : m_Frames(frames) {}
    void Start() override;
    // Finishes in its n-th update.
    void Update() override;

private:
    int m_Frames;
};

// Sets one field of the character's record at its start.
template <int CHARAINFO::*FIELD> class CharaActionChange : public CharaAction
{
public:
    CharaActionChange(ICharaObject* character, int value) : m_Character(character), m_Value(value) {}
    void Start() override;
    void Update() override {}

private:
    ICharaObject* m_Character; // the NPC that owns the queue
    int m_Value;
};

using CharaActionChangeSpeed = CharaActionChange<&CHARAINFO::m_FramesPerCell>;
using CharaActionChangePatern = CharaActionChange<&CHARAINFO::m_Pattern>;
using CharaActionChangeDirection = CharaActionChange<&CHARAINFO::m_Direction>;
using CharaActionChangeFukidashi = CharaActionChange<&CHARAINFO::m_Fukidashi>;
using CharaActionChangeNpcRoutine = CharaActionChange<&CHARAINFO::m_Routine>;
