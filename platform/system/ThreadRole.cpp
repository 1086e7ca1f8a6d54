/*
 * Tracks which threads hold which role in two places kept in step: a bit mask per thread and a
 * holder count per role shared by all threads. Binding and releasing change both, and
 * ExpectThreadRole consults both before it calls the handler.
 */
#include "platform/system/ThreadRole.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform::system
{

namespace
{
// Sizes g_Holders, which is indexed by the role's number, so it must stay above the highest
// ThreadRole value.
constexpr int ROLE_COUNT = 4;

// How many threads hold each role, and the roles of this thread.
std::atomic<int> g_Holders[ROLE_COUNT];
thread_local unsigned t_Roles = 0;

void DefaultHandler(ThreadRole expected, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: called outside the %s thread\n", file, line, ThreadRoleName(expected));
    std::fflush(stderr);
    std::abort();
}

std::atomic<WrongThreadHandler> g_Handler{&DefaultHandler};

unsigned Bit(ThreadRole role)
{
    return 1u << static_cast<unsigned>(role);
}

std::atomic<int>& Holders(ThreadRole role)
{
    return g_Holders[static_cast<int>(role)];
}
} // namespace

const char* ThreadRoleName(ThreadRole role)
{
    switch (role)
    {
    case ThreadRole::Window:
        return "window";
    case ThreadRole::Game:
        return "game";
    case ThreadRole::Storage:
        return "storage";
    case ThreadRole::Sound:
        return "sound";
    }
    return "unknown";
}

void BindThreadRole(ThreadRole role)
{
    // Counting a thread once per role lets a single release undo any number of binds.
    if (t_Roles & Bit(role))
        return;
    t_Roles |= Bit(role);
    Holders(role).fetch_add(1);
}

void ReleaseThreadRole(ThreadRole role)
{
    if (!(t_Roles & Bit(role)))
        return;
    t_Roles &= ~Bit(role);
    Holders(role).fetch_sub(1);
}

bool IsOnThreadRole(ThreadRole role)
{
    return (t_Roles & Bit(role)) != 0 || Holders(role).load() == 0;
}

// m_Bound has to be worked out before the body binds the role; afterwards the bit is set either
// way. In nested scopes only the outermost releases.
ThreadRoleScope::ThreadRoleScope(ThreadRole role) : m_Role(role), m_Bound(!(t_Roles & Bit(role)))
{
    BindThreadRole(role);
}

ThreadRoleScope::~ThreadRoleScope()
{
    // A role the thread held before the scope stays held.
    if (m_Bound)
        ReleaseThreadRole(m_Role);
}

WrongThreadHandler SetWrongThreadHandler(WrongThreadHandler handler)
{
    // A null handler becomes the default, so ExpectThreadRole can call the stored pointer without
    // a test.
    return g_Handler.exchange(handler ? handler : &DefaultHandler);
}

void ExpectThreadRole(ThreadRole role, const char* file, int line)
{
    if (!IsOnThreadRole(role))
        g_Handler.load()(role, file, line);
}

} // namespace platform::system
