#pragma once
// Helpers of the drawing tests: a graphics object posting into a frame record of the test's own, a
// texture of any picture size, and the posted messages as short readable lines.

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTexture.h"
#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"
#include "vexa/Graphic/RenderMessage.h"
#include "vexa/Graphic/Vertex2D.h"

#include <boost/make_shared.hpp>
#include <cstring>
#include <string>
#include <vector>

namespace drawingtest
{

// A texture handle of a given picture size; it names no device texture of its own.
class FakeTexture : public Vexa::CTexture
{
public:
    FakeTexture(int w, int h, const char* name = "tex") : m_Size{w, h}, m_Name(Vexa::String::FromASCII(name))
    {
    }
    Vexa::SIZE2DI GetSize() override { return m_Size; }
    Vexa::PIXELFORMAT GetFormat() override { return Vexa::PIXELFORMAT_A8R8G8B8; }
    Vexa::mstring GetName() override { return m_Name; }

private:
    Vexa::SIZE2DI m_Size;
    Vexa::mstring m_Name;
};

// Glyphs of no shape: the font driver's own rasterising path with a source that draws nothing.
struct BlankGlyphs : platform::gdi::IGlyphSource
{
    void DrawCharacter(const platform::gdi::LogicalFont&, const std::string&, platform::gdi::Dib&,
                       std::uint32_t) override
    {
    }
};

inline std::string Name(const Vexa::mstring& name)
{
    return Vexa::String::ToSJIS(name);
}

// One line a message: "RS 1=1" (render state 1 set to 1), "SS 0 0=1" (stage 0 sampler state 0),
// "UT 3", "ST tex 0", "VS name", "PS name", "RT name", "DT name", "DP 4 112/28 2" (primitive, bytes,
// stride, count), or "kind N" for the others.
inline std::string Describe(const Vexa::RenderMessage::Base& m)
{
    using namespace Vexa::RenderMessage;
    switch (m.type)
    {
    case MESSAGETYPE_SETRENDERSTATE:
    {
        const auto& s = static_cast<const SetRenderState&>(m);
        return "RS " + std::to_string(s.state) + "=" + std::to_string(s.value);
    }
    case MESSAGETYPE_SETSAMPLERSTATE:
    {
        const auto& s = static_cast<const SetSamplerState&>(m);
        return "SS " + std::to_string(s.stage) + " " + std::to_string(s.state) + "=" +
               std::to_string(s.value);
    }
    case MESSAGETYPE_UNSETTEXTURE:
        return "UT " + std::to_string(static_cast<const UnsetTexture&>(m).stage);
    case MESSAGETYPE_SETTEXTURE:
    {
        const auto& s = static_cast<const SetTexture&>(m);
        return "ST " + Name(s.name) + " " + std::to_string(s.stage);
    }
    case MESSAGETYPE_SETVERTEXSHADER:
        return "VS " + Name(static_cast<const SetVertexShader&>(m).name);
    case MESSAGETYPE_SETPIXELSHADER:
        return "PS " + Name(static_cast<const SetPixelShader&>(m).name);
    case MESSAGETYPE_REGISTTEXTURE:
        return "RT " + Name(static_cast<const RegistTexture&>(m).name);
    case MESSAGETYPE_DELETETEXTURE:
        return "DT " + Name(static_cast<const DeleteTexture&>(m).name);
    case MESSAGETYPE_DRAWPRIMITIVEUP:
    {
        const auto& d = static_cast<const DrawPrimitiveUP&>(m);
        return "DP " + std::to_string(d.primitive) + " " + std::to_string(d.vertices.size()) + "/" +
               std::to_string(d.stride) + " " + std::to_string(d.primitiveCount);
    }
    default:
        return "kind " + std::to_string(m.type);
    }
}

inline std::vector<std::string> Describe(const Vexa::RENDERFRAME& frame)
{
    std::vector<std::string> lines;
    for (const auto& m : frame.messages)
        lines.push_back(Describe(*m));
    return lines;
}

// The vertices of every DrawPrimitiveUP of the frame, in order.
template <class Vertex> std::vector<std::vector<Vertex>> Draws(const Vexa::RENDERFRAME& frame)
{
    std::vector<std::vector<Vertex>> draws;
    for (const auto& m : frame.messages)
    {
        if (m->type != Vexa::RenderMessage::MESSAGETYPE_DRAWPRIMITIVEUP)
            continue;
        const auto& d = static_cast<const Vexa::RenderMessage::DrawPrimitiveUP&>(*m);
        std::vector<Vertex> v(d.vertices.size() / sizeof(Vertex));
        std::memcpy(v.data(), d.vertices.data(), v.size() * sizeof(Vertex));
        draws.push_back(v);
    }
    return draws;
}

// A graphics object initialised over a frame record of its own, the registrations of the first frame
// already taken away.
struct Graphics
{
    Vexa::RENDERFRAME frame;
    boost::shared_ptr<Vexa::CFontDriverWindows> fonts =
        boost::make_shared<Vexa::CFontDriverWindows>(boost::make_shared<BlankGlyphs>());
    Vexa::CGraphic graphic;

    Graphics()
    {
        graphic.Initialize(Vexa::SCREENMODE{2, 800, 600, 60, false, false, false}, &frame, fonts);
        Clear();
    }
    void Clear()
    {
        frame.messages.clear();
        frame.mustRun = false;
    }
};

} // namespace drawingtest
