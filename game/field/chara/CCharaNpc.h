#pragma once
// A non-player character: a character with a queue of actions. Whenever the queue has run empty, the
// NPC's routine number is expanded into a new row of actions, so a routine repeats for as long as it
// stays set. Walk targets are snapped to cell centres.

#include "game/field/chara/CharaAction.h"
#include "game/field/chara/ICharaObject.h"

#include <boost/shared_ptr.hpp>
#include <list>

class IFieldContext;

class CCharaNpc : public ICharaObject
{
public:
    explicit CCharaNpc(IFieldContext* field = nullptr);
    ~CCharaNpc() override;

    void SetFieldContext(IFieldContext* field) { m_Field = field; }

    // One frame: runs the queue, or expands the routine when the queue is empty.
    void Update();

    // Starts the action at once when the queue is empty and drops it when that finished it (false);
    // otherwise appends it (true).
    bool EnqueueAction(const boost::shared_ptr<CharaAction>& action);

    bool EnqueueWalk(int x, int y);
    bool EnqueueWalkNoTurn(int x, int y, int pattern);
    bool EnqueueWalkReCalc(int x, int y, int pattern);
    bool EnqueueWait(int frames);
    bool EnqueueChangeSpeed(int value);
    bool EnqueueChangePatern(int value);
    bool EnqueueChangeDirection(int value);
    bool EnqueueClearFukidashi();
    bool EnqueueChangeNpcRoutine(int value);

    std::size_t GetQueueLength() const { return m_Actions.size(); }

    CCharaNpc(const CCharaNpc&) = delete;
    CCharaNpc& operator=(const CCharaNpc&) = delete;

private:
    void RunQueue();
    void ExpandRoutine();

    IFieldContext* m_Field; // the game routine; outlives its NPCs
    std::list<boost::shared_ptr<CharaAction>> m_Actions;
};
