#pragma once
// The roles of the engine's threads, for debug checks that a function runs where its comment says.
// A thread takes a role for as long as a ThreadRoleScope lives on it: the window thread while the
// application runs (BindWindowThread), the game thread for its whole life, each storage and sound
// thread while it runs. A role may be held by several threads at once (tests that run two storage
// cores), and a role that no thread holds passes every check, so engine objects used alone (unit
// tests, tools) are never checked against a thread that does not exist.

namespace platform::system
{

enum class ThreadRole
{
    Window = 0,
    Game = 1,
    Storage = 2,
    Sound = 3,
};

const char* ThreadRoleName(ThreadRole role);

// The calling thread takes the role; taking a role it already holds does nothing.
void BindThreadRole(ThreadRole role);
// The calling thread gives the role up; nothing when it does not hold it.
void ReleaseThreadRole(ThreadRole role);
// True when the calling thread holds the role or no thread holds it.
bool IsOnThreadRole(ThreadRole role);

// Holds a role on the calling thread for the scope's life.
class ThreadRoleScope
{
public:
    explicit ThreadRoleScope(ThreadRole role);
    ~ThreadRoleScope();
    ThreadRoleScope(const ThreadRoleScope&) = delete;
    ThreadRoleScope& operator=(const ThreadRoleScope&) = delete;

private:
    ThreadRole m_Role;
    bool m_Bound;
};

// What a failed check does. The default writes the place and the expected role to stderr and aborts;
// tests put a recorder here. Null puts the default back; returns the handler it replaces.
using WrongThreadHandler = void (*)(ThreadRole expected, const char* file, int line);
WrongThreadHandler SetWrongThreadHandler(WrongThreadHandler handler);

// Checks the role; a mismatch goes to the handler.
void ExpectThreadRole(ThreadRole role, const char* file, int line);

} // namespace platform::system
