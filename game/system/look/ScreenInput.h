#pragma once
// Input and cursor steps the system screens share: the arrow keys pushed this frame, the cancel
// gesture (right click or Esc), and the cursor's mode levels.

#include <array>

class CSystemData;
class IGameApp;

namespace Vexa
{
class CGUIManager;
class CMouseCursor;
} // namespace Vexa

enum ARROWKEY : int
{
    ARROW_LEFT = 0,
    ARROW_RIGHT = 1,
    ARROW_UP = 2,
    ARROW_DOWN = 3,
};

inline constexpr unsigned char ARROW_VK[4] = {37, 39, 38, 40};
inline constexpr unsigned char VK_ESCAPE = 27;

// Which of LEFT, RIGHT, UP, DOWN were pushed this frame, by ARROWKEY.
std::array<bool, 4> PushedArrows(IGameApp& app);
// The right button went down or Esc was pushed this frame.
bool IsCancelPushed(IGameApp& app);
// The id of the focused part; -1 for none.
int FocusedId(const Vexa::CGUIManager& manager);
// Moves the focus to the id when it differs from the focused one (an id no part has leaves it).
void MoveFocus(Vexa::CGUIManager& manager, int id);

// Sets the heard bit of a music track in the settings record (bit track % 8 of byte track / 8).
void MarkTrackHeard(CSystemData& data, int track);
// A screen's own music: its heard bit set, then loaded and played looped from its listed loop point.
void PlayScreenMusic(IGameApp& app, int track);

// The normal cursor shape on the cursor's current level: animation 0, last mode 0 (a level is added
// when there is none).
void ShowNormalCursor(Vexa::CMouseCursor& cursor);
// The cursor hidden on its current level: last mode -1 (a level is added when there is none).
void HideCursor(Vexa::CMouseCursor& cursor);
// A level of its own for a dialog: 0 appended, animation 0.
void PushCursorLevel(Vexa::CMouseCursor& cursor);
// Removes the last level; the level below comes back, its animation restarted unless it is -1.
void PopCursorLevel(Vexa::CMouseCursor& cursor);
