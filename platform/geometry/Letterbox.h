#pragma once
// Where a picture lands when it is scaled onto a screen of another shape: kept in its aspect ratio, as
// large as fits, with black bars on the other axis.

namespace platform::geometry
{

struct LetterboxRect
{
    int x, y, width, height;
};

// Where a width x height picture lands on a screenWidth x screenHeight output, in integer arithmetic:
// it fills the height when the width-filling picture would be too tall, else it fills the width, and
// is centred on the other axis. A picture without area fills the output.
LetterboxRect Letterbox(int width, int height, int screenWidth, int screenHeight);

} // namespace platform::geometry
