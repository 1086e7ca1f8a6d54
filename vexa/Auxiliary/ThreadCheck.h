#pragma once
// VEXA_EXPECT_THREAD(Game) states, and in checking builds checks, that the code runs on the game
// thread (Window, Game, Storage, Sound: see platform/system/ThreadRole.h). The sanitizer build turns
// the checks on (VEXA_THREAD_CHECKS); elsewhere they cost nothing.

#include "platform/system/ThreadRole.h"

#if defined(VEXA_THREAD_CHECKS)
#define VEXA_EXPECT_THREAD(role)                                                                             \
    ::platform::system::ExpectThreadRole(::platform::system::ThreadRole::role, __FILE__, __LINE__)
#else
#define VEXA_EXPECT_THREAD(role) static_cast<void>(::platform::system::ThreadRole::role)
#endif
