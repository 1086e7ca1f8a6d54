#include "tools/vexa-content/Animations.h"

#include "tools/ssawriter/SsaWriter.h"
#include "tools/vexa-content/Pictures.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"

#include <cmath>
#include <utility>
#include <vector>

namespace content
{
using namespace ssawriter;

ValueKey Key(int frame, float value, int curve)
{
    ValueKey k;
    k.frame = frame;
    k.value = value;
    k.curve.kind = curve;
    return k;
}

Part MakePart(const std::string& name, int id, const Rect& area, int originX, int originY, float x, float y,
              float prio)
{
    Part p;
    p.name = name;
    p.id = id;
    p.left = area.x;
    p.top = area.y;
    p.right = area.Right();
    p.bottom = area.Bottom();
    p.originX = originX;
    p.originY = originY;
    p.posx = {Key(0, x, CURVE_STEP)};
    p.posy = {Key(0, y, CURVE_STEP)};
    p.angle = {Key(0, 0, CURVE_STEP)};
    p.prio = {Key(0, prio, CURVE_STEP)};
    p.hide = {IntKey{0, 0}};
    p.flipH = {IntKey{0, 0}};
    p.flipV = {IntKey{0, 0}};
    p.sound = {IntKey{0, 0}};
    p.user = {IntKey{0, 0}};
    ColorKey none;
    p.color = {none};
    return p;
}

std::string TitleIntroAnimation()
{
    Animation a;
    a.endFrame = TITLE_INTRO_TICKS - 1;
    a.frameRate = 60;
    // The logo: hidden, then growing out of a glow from frame 150 to its resting place at 246.
    Part logo = MakePart("logo", 0, {40, 40, 640, 170}, 320, 85, 300, 118, 2);
    logo.posy = {Key(0, 96, CURVE_STEP), Key(150, 96), Key(246, 118, CURVE_STEP)};
    logo.tran = {Key(0, 0, CURVE_STEP), Key(150, 0), Key(246, 1, CURVE_STEP)};
    logo.scalex = {Key(0, 1.3f, CURVE_STEP), Key(150, 1.3f), Key(246, 0.85f, CURVE_STEP)};
    logo.scaley = logo.scalex;
    // The sparkle: a flash in the middle at frame 65, another on the logo's corner at 555.
    Part sparkle = MakePart("sparkle", 1, {40, 230, 64, 64}, 32, 32, 400, 300, 3);
    sparkle.posx = {Key(0, 400, CURVE_STEP), Key(500, 540, CURVE_STEP)};
    sparkle.posy = {Key(0, 300, CURVE_STEP), Key(500, 64, CURVE_STEP)};
    sparkle.tran = {Key(0, 0, CURVE_STEP),   Key(55, 0),  Key(65, 1),
                    Key(100, 0, CURVE_STEP), Key(545, 0), Key(555, 1),
                    Key(610, 0, CURVE_STEP)};
    sparkle.scalex = {Key(0, 0.2f, CURVE_STEP),   Key(55, 0.2f),  Key(65, 2.2f),
                      Key(100, 3.5f, CURVE_STEP), Key(545, 0.3f), Key(555, 1.6f),
                      Key(610, 0.2f, CURVE_STEP)};
    sparkle.scaley = sparkle.scalex;
    sparkle.angle = {Key(0, 0, CURVE_STEP), Key(55, 0), Key(100, 1.6f, CURVE_STEP), Key(545, 0),
                     Key(610, 2.0f, CURVE_STEP)};
    a.parts = {logo, sparkle};
    return Write(a);
}

std::string TitleCharacterAnimation()
{
    Animation a;
    a.endFrame = TITLE_INTRO_TICKS - 1;
    a.frameRate = 60;
    // The character slides in from the right with the title call (frame 840) and settles.
    Part body = MakePart("character", 0, {0, 0, 260, 480}, 130, 480, 1000, 566, 1);
    body.posx = {Key(0, 1000, CURVE_STEP), Key(815, 1000), Key(868, 655), Key(884, 670, CURVE_STEP)};
    body.tran = {Key(0, 0, CURVE_STEP), Key(815, 0), Key(845, 1, CURVE_STEP)};
    Part name = MakePart("name", 1, {270, 0, 220, 60}, 110, 30, 1000, 536, 2);
    name.posx = {Key(0, 1000, CURVE_STEP), Key(880, 1000), Key(925, 670, CURVE_STEP)};
    name.tran = {Key(0, 0, CURVE_STEP), Key(880, 0), Key(925, 1, CURVE_STEP)};
    a.parts = {body, name};
    return Write(a);
}

std::string LoadingAnimation(int look)
{
    Animation a;
    a.frameRate = 30;
    a.endFrame = 1799; // a minute of movement
    // Positions are 20 pixels right of and below where the mark shows: the scene manager draws it at
    // (-20, offset - 20).
    const float y = 592;
    Part text = MakePart("text", 0, LoadingPart("loading_text"), 100, 16, look == 0 ? 630 : 650, y, 1);
    text.tran.clear();
    for (int f = 0; f <= a.endFrame; f += 30)
    {
        text.tran.push_back(Key(f, 1.0f));
        text.tran.push_back(Key(f + 15, 0.55f));
    }
    if (look == 0)
    {
        Part dots[3];
        for (int k = 0; k < 3; ++k)
        {
            dots[k] = MakePart("dot" + std::to_string(k), k + 1, LoadingPart("loading_dot"), 12, 12,
                               748.0f + 22 * k, y, 2);
            dots[k].tran.clear();
            dots[k].scalex.clear();
            for (int f = 0; f <= a.endFrame; f += 30)
            {
                dots[k].tran.push_back(Key(f + 7 * k, 0.25f));
                dots[k].tran.push_back(Key(f + 7 * k + 5, 1.0f));
                dots[k].tran.push_back(Key(f + 7 * k + 14, 0.25f));
                dots[k].scalex.push_back(Key(f + 7 * k, 0.6f));
                dots[k].scalex.push_back(Key(f + 7 * k + 5, 0.9f));
                dots[k].scalex.push_back(Key(f + 7 * k + 14, 0.6f));
            }
            dots[k].scaley = dots[k].scalex;
        }
        a.parts = {text, dots[0], dots[1], dots[2]};
    }
    else
    {
        Part ring = MakePart("ring", 1, LoadingPart("loading_ring"), 24, 24, 520, y, 2);
        ring.angle = {Key(0, 0), Key(a.endFrame, -static_cast<float>(2 * M_PI) * 60, CURVE_STEP)};
        ring.scalex = {Key(0, 0.75f, CURVE_STEP)};
        ring.scaley = ring.scalex;
        Part star = MakePart("star", 2, LoadingPart("loading_star"), 20, 20, 770, y, 3);
        star.tran.clear();
        star.angle = {Key(0, 0), Key(a.endFrame, static_cast<float>(2 * M_PI) * 30, CURVE_STEP)};
        for (int f = 0; f <= a.endFrame; f += 40)
        {
            star.tran.push_back(Key(f, 0.3f));
            star.tran.push_back(Key(f + 20, 1.0f));
        }
        a.parts = {text, ring, star};
    }
    return Write(a);
}

std::string CursorSpriteFile()
{
    using Vexa::CXMLWriter;
    const auto A = [](const char* text) { return Vexa::String::FromASCII(text); };
    CXMLWriter w;
    w.BeginChild(A("sprite"));
    w.WriteText(A("filename"), A("cursor.png"));
    w.Next();
    // Cell 0: the arrow; cell 1: the arrow with a glint; cell 2: the cross over a wall or a closed exit;
    // cell 3: the arrow into a door over a usable exit (the second row of the picture).
    for (int cell = 0; cell < 4; ++cell)
    {
        w.BeginChild(A("cell"));
        CXMLWriter::ChildScope scope(&w);
        const int left = 32 * (cell % 2), top = 32 * (cell / 2);
        const int values[5] = {cell, left, top, left + 32, top + 32};
        const char* names[5] = {"index", "left", "top", "right", "bottom"};
        for (int i = 0; i < 5; ++i)
        {
            w.WriteInt(A(names[i]), values[i]);
            w.Next();
        }
    }
    // Sprite n shows cell n: the arrows with their tip at the pointer, the two marks centred on it.
    for (int sprite = 0; sprite < 4; ++sprite)
    {
        w.BeginChild(A("sprite"));
        CXMLWriter::ChildScope scope(&w);
        w.WriteInt(A("index"), sprite);
        w.Next();
        w.BeginChild(A("parts"));
        CXMLWriter::ChildScope parts(&w);
        const int hotspot = sprite < 2 ? 1 : 16;
        w.WriteInt(A("posx"), hotspot);
        w.Next();
        w.WriteInt(A("posy"), hotspot);
        w.Next();
        w.WriteInt(A("cellno"), sprite);
        w.Next();
    }
    // Animation 0: the arrow for 150 frames, the glint for 10, and round again. Animations 1 (a wall, or an
    // exit not to be used) and 2 (a usable exit): their mark, which stays.
    for (int animation = 0; animation < 3; ++animation)
    {
        w.BeginChild(A("animation"));
        CXMLWriter::ChildScope scope(&w);
        w.WriteInt(A("index"), animation);
        w.Next();
        std::vector<std::pair<int, int>> shown = {{animation + 1, 1}};
        if (animation == 0)
            shown = {{0, 150}, {1, 10}};
        for (const auto& [sprite, frames] : shown)
        {
            w.BeginChild(A("frame"));
            CXMLWriter::ChildScope frame(&w);
            w.WriteInt(A("spriteno"), sprite);
            w.Next();
            w.WriteInt(A("drawframe"), frames);
            w.Next();
        }
        if (animation != 0)
            continue;
        w.BeginChild(A("frame"));
        CXMLWriter::ChildScope jump(&w);
        w.WriteInt(A("jump"), 0);
        w.Next();
    }
    std::vector<unsigned char> bytes;
    w.SaveToMemory(bytes);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace content
