/*
 * Carries out the waits, counted down in Update, and the field changes, which are done in Start.
 */
#include "game/field/chara/CharaAction.h"

#include "game/field/chara/ICharaObject.h"

void CharaActionWait::Start()
{
    // Without this test a wait of 0 would last one update, because Update counts down before it
    // compares.
    if (m_Frames <= 0)
        m_State = STATE_FINISHED;
}

void CharaActionWait::Update()
{
    if (--m_Frames <= 0)
        m_State = STATE_FINISHED;
}

template <int CHARAINFO::*FIELD> void CharaActionChange<FIELD>::Start()
{
    m_Character->m_Info.*FIELD = m_Value;
    m_State = STATE_FINISHED;
}

// The template's Start is defined in this source, so an alias for a further field needs its own
// instantiation here to link.
template class CharaActionChange<&CHARAINFO::m_FramesPerCell>;
template class CharaActionChange<&CHARAINFO::m_Pattern>;
template class CharaActionChange<&CHARAINFO::m_Direction>;
template class CharaActionChange<&CHARAINFO::m_Fukidashi>;
template class CharaActionChange<&CHARAINFO::m_Routine>;
