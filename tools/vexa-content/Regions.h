#pragma once
// The region table: every picture of the set with the named rectangles the game's screens take from it
// and what each shows. It drives both the pictures and their region sheets, so a wrong rectangle on a
// screen shows as a wrong label in a captured frame.

#include "tools/vexa-content/Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace content
{

enum class Look
{
    Button,    // normal
    Highlight, // under the pointer or focused
    Checked,   // selected, checked, current page
    Disabled,
    Text,    // a white label with a dark edge on nothing
    InkText, // a dark label for a cream panel
    Custom,  // drawn by the region's own painter
};

enum class Shape
{
    Rounded,
    Circle,
    Tab,
};

enum class Icon
{
    None,
    Play,
    Stop,
    Pause,
    Previous,
    Next,
    Up,
    Down,
    Left,
    Right,
};

struct Region
{
    std::string name;
    Rect rect;
    Look look = Look::Button;
    std::string label;
    Shape shape = Shape::Rounded;
    Icon icon = Icon::None;
    // The rectangle overlaps others of its picture as the screens give them (a shared corner, a body one
    // column wider than the space beside it); all other regions of a picture are disjoint.
    bool sharesArea = false;
    std::function<void(Image&, const Rect&)> paint;
};

enum class Format
{
    PngRGBA,
    PngRGB,
    Bmp24,
    Jpeg,
};

struct PictureSpec
{
    std::string path; // game path, '\' between folders
    int width = 0, height = 0;
    Format format = Format::PngRGBA;
    std::function<void(Image&)> ground; // drawn first, when given
    std::vector<Region> regions;
};

// Every picture of the set.
std::vector<PictureSpec> PictureTable();

// The picture: its ground, then every region by its look.
Image Paint(const PictureSpec& spec);
// The region sheet: the picture over a chequer board with every region outlined and named.
Image Sheet(const PictureSpec& spec, const Image& picture);

// Shared drawing pieces (also used by the animations and the movie).
void DrawLook(Image& image, const Region& region);
void DrawFigure(Image& image, float cx, float baseY, float height, int seed);
void DrawFace(Image& image, const Rect& r, int seed);
void NightGround(Image& image, int seed);

} // namespace content
