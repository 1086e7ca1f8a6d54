#pragma once
// Polls a file that loads on the storage thread. A file that failed to load is reported once as a
// warning line and then counts as loaded (it draws or plays nothing), so a missing picture or sound
// never ends the program.

#include "vexa/Auxiliary/CException.h"

template <class T> bool IsStillLoading(T& object)
{
    try
    {
        return object.IsLoading();
    }
    catch (const Vexa::CException& e)
    {
        Vexa::LogException(e);
        return false;
    }
}
