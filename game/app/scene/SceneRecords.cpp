/*
 * Turns a script number into the adventure scene's input; 7 gives "script\script0007.txt".
 */
#include "game/app/scene/SceneRecords.h"

#include "vexa/Auxiliary/String.h"

#include <cstdio>

CSceneADVInput::CSceneADVInput(int scriptNo) : m_ScriptNo(scriptNo)
{
    char name[40];
    std::snprintf(name, sizeof(name), "script\\script%04d.txt", scriptNo);
    m_ScriptFile = Vexa::String::FromASCII(name);
}
