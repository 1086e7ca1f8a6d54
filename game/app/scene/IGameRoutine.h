#pragma once
// The story state as the scene manager drives it: new game, the choice of the next game scene, and
// the game-state file of a save slot; and what the system screens read of it. The application owns
// the one instance.

#include "vexa/FrameWork/IScene.h"

#include <boost/shared_ptr.hpp>
#include <vector>

class CSystemData;

class IGameRoutine
{
public:
    virtual ~IGameRoutine() = default;

    // A fresh game on the given settings record.
    virtual void NewGame(CSystemData* systemData) = 0;
    // From the finished game scene's output (empty after a new game): the next scene id and its input.
    // False when nothing is chosen; the out values are then left as passed.
    virtual bool DecideNextScene(const boost::shared_ptr<Vexa::ISceneOutput>& output, int& nextId,
                                 boost::shared_ptr<Vexa::ISceneInput>& nextInput) = 0;
    // The scene to open when a decision chose nothing.
    virtual void DecideFallbackScene(int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput) = 0;
    // Story variable 0; the chapter of a save is this / 100.
    virtual int GetStoryClock() const = 0;
    // A story variable (0 outside 0 to 399); the roster screen reads the companion states 200 to 219.
    virtual int GetStoryVariable(int n) const = 0;
    // The held card numbers in the order they were gained, for the in-game menu.
    virtual std::vector<int> GetCards() const = 0;
    virtual int GetLastSceneId() const = 0;
    virtual void SetLastSceneId(int id) = 0;
    // Writes "game%03d.dat" of the slot; false (with a warning line) when the write failed.
    virtual bool Save(int slot) = 0;
    // Reads "game%03d.dat" of the slot. Throws CException when it is missing or damaged, and then
    // leaves the state as it was.
    virtual void Load(int slot) = 0;
    // A copy of the whole state, and taking a copy's state back.
    virtual boost::shared_ptr<IGameRoutine> Clone() const = 0;
    virtual void Assign(const IGameRoutine& other) = 0;
};
