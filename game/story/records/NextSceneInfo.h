#pragma once
// The next scene that the field map has asked the game routine for: one record is pending at a time, and
// the next-scene decision branches on its kind.

struct NextSceneInfo
{
    enum KIND
    {
        KIND_ADV = 0,
        KIND_FIELDSELECT = 1,
    };

    virtual ~NextSceneInfo() = default;

    int m_Kind = KIND_ADV;
};

// An adventure script comes next.
struct NextSceneADVMode : NextSceneInfo
{
    explicit NextSceneADVMode(int scriptNo) : m_ScriptNo(scriptNo) { m_Kind = KIND_ADV; }

    int m_ScriptNo;
};

// The field select comes next: the hero has left the map by an exit.
struct NextSceneFieldSelect : NextSceneInfo
{
    NextSceneFieldSelect() { m_Kind = KIND_FIELDSELECT; }
};
