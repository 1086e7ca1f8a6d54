/*
 * Gives drawing tests a storage, a graphics object and a frame that collects render messages. A
 * test puts files into the working folder, draws, and reads the result through Draws, which
 * replays the messages in order and tracks the bound texture and shader as it goes. Clear empties
 * the record between steps.
 */
#include "support/FieldBench.h"

#include "tools/imagewriter/ImageWriter.h"
#include "tools/ssawriter/SsaWriter.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/RenderMessage.h"

#include <boost/make_shared.hpp>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace fieldtest
{
namespace
{
// Glyphs of no shape.
struct NoGlyphs : platform::gdi::IGlyphSource
{
    void DrawCharacter(const platform::gdi::LogicalFont&, const std::string&, platform::gdi::Dib&,
                       std::uint32_t) override
    {
    }
};
} // namespace

// The font driver gets a glyph source that draws nothing, so the tests do not depend on real glyph
// shapes.
FieldBench::FieldBench() : fonts(boost::make_shared<Vexa::CFontDriverWindows>(boost::make_shared<NoGlyphs>()))
{
    storage.Initialize();
    // The graphics object is given the address of the frame member, which is declared before it
    // and so is destroyed after it.
    graphic.Initialize(Vexa::SCREENMODE{2, 800, 600, 60, false, false, false}, &frame, fonts);
    // Drops whatever the set-up recorded, so that a test starts from an empty frame.
    Clear();
}

FieldBench::~FieldBench() = default;

void FieldBench::Put(const std::string& gamePath, const std::string& bytes)
{
    std::string path = gamePath;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::filesystem::create_directories((dir.Path() / path).parent_path());
    vexatest::WriteFile(dir.Path() / path, bytes);
}

void FieldBench::PutPicture(const std::string& gamePath, int w, int h, std::uint32_t rgba)
{
    imagewriter::Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    {
        // The packed colour has red in its top byte: 0x11223344 gives the bytes 0x11, 0x22, 0x33,
        // 0x44.
        image.rgba[i] = static_cast<std::uint8_t>(rgba >> 24);
        image.rgba[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        image.rgba[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        image.rgba[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    Put(gamePath, imagewriter::EncodePNG(image, true));
}

void FieldBench::PutAnimation(const std::string& gamePath, int endFrame, int frameRate)
{
    ssawriter::Animation a;
    a.endFrame = endFrame;
    a.frameRate = frameRate;
    ssawriter::Part p;
    p.right = 16;
    p.bottom = 16;
    p.posx = {{0, 0, {}}};
    a.parts = {p};
    Put(gamePath, ssawriter::Write(a));
}

bool FieldBench::Wait(const std::function<bool()>& isLoading)
{
    for (int i = 0; i < 10000; ++i)
    {
        // Asks before sleeping, so finished work returns without delay; after 10000 tries the
        // false result lets a test fail instead of hanging.
        if (!isLoading())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::vector<DRAW> FieldBench::Draws() const
{
    using namespace Vexa::RenderMessage;
    std::vector<DRAW> draws;
    // Both start empty on each call, so a texture or shader set before the last Clear does not
    // show in the draws recorded after it.
    std::string texture, shader;
    for (const auto& m : frame.messages)
    {
        switch (m->type)
        {
        case MESSAGETYPE_SETTEXTURE:
        {
            const auto& s = static_cast<const SetTexture&>(*m);
            if (s.stage == 0)
                texture = Vexa::String::ToSJIS(s.name);
            break;
        }
        case MESSAGETYPE_UNSETTEXTURE:
            if (static_cast<const UnsetTexture&>(*m).stage == 0)
                texture.clear();
            break;
        case MESSAGETYPE_SETPIXELSHADER:
            shader = Vexa::String::ToSJIS(static_cast<const SetPixelShader&>(*m).name);
            break;
        case MESSAGETYPE_DRAWPRIMITIVEUP:
        {
            const auto& d = static_cast<const DrawPrimitiveUP&>(*m);
            DRAW draw;
            draw.texture = texture;
            draw.pixelShader = shader;
            // The stride tells the vertex layouts apart; with any other stride the draw is still
            // listed, but without vertices.
            if (d.stride == static_cast<int>(sizeof(Vexa::VERTEX_SPRITE)))
            {
                draw.v.resize(d.vertices.size() / sizeof(Vexa::VERTEX_SPRITE));
                std::memcpy(draw.v.data(), d.vertices.data(), draw.v.size() * sizeof(Vexa::VERTEX_SPRITE));
            }
            else if (d.stride == static_cast<int>(sizeof(Vexa::VERTEX_RHWCOLOR)))
            {
                for (std::size_t i = 0; i + sizeof(Vexa::VERTEX_RHWCOLOR) <= d.vertices.size();
                     i += sizeof(Vexa::VERTEX_RHWCOLOR))
                {
                    Vexa::VERTEX_RHWCOLOR c;
                    std::memcpy(&c, d.vertices.data() + i, sizeof c);
                    // Fills carry no texture coordinates, so both become 0.
                    draw.v.push_back(Vexa::VERTEX_SPRITE{c.x, c.y, c.z, c.rhw, c.diffuse, 0, 0});
                }
            }
            draws.push_back(draw);
            break;
        }
        default:
            break;
        }
    }
    return draws;
}

void FieldBench::Clear()
{
    frame.messages.clear();
    frame.mustRun = false;
}

} // namespace fieldtest
