/*
 * A factory whose methods each build a new driver per call, so two calls give two independent
 * objects; initialising them is left to the caller.
 */
#include "vexa/Input/CInputDriverWindowsMSG.h"

#include "vexa/Input/CCharCodeDriverWindows.h"
#include "vexa/Input/CKeybordDriverWindowsMSG.h"
#include "vexa/Input/CMouseDriverWindowsMSG.h"

#include <boost/make_shared.hpp>

namespace Vexa
{

boost::shared_ptr<IKeybordDriver> CInputDriverWindowsMSG::CreateKeybordDriver()
{
    return boost::make_shared<CKeybordDriverWindowsMSG>();
}

boost::shared_ptr<IMouseDriver> CInputDriverWindowsMSG::CreateMouseDriver()
{
    // Of the three drivers, this one alone receives the window.
    return boost::make_shared<CMouseDriverWindowsMSG>(m_Window);
}

boost::shared_ptr<ICharCodeDriver> CInputDriverWindowsMSG::CreateCharCodeDriver()
{
    return boost::make_shared<CCharCodeDriverWindows>();
}

} // namespace Vexa
