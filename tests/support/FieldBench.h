#pragma once
// What the field's drawing tests share: a working folder of their own to put game files in (game paths
// with '\', written as UTF-8 paths on disk), the game's storage front end on its thread, a graphics
// object recording into a frame of the test's own, and the recorded draws as plain records.

#include "fixtures/WorkingDir.h"
#include "game/app/CStorageEx.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"
#include "vexa/Graphic/Vertex2D.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fieldtest
{

// One DrawPrimitiveUP: the texture bound to stage 0 (empty for fills), the pixel shader, the blend
// render states in force and the vertices (sprite vertices; fills keep positions and colours).
struct DRAW
{
    std::string texture;
    std::string pixelShader;
    std::vector<Vexa::VERTEX_SPRITE> v;
    // The top-left corner of an unrotated quad, in screen pixels (the vertex less the half-pixel shift).
    float X() const { return v.empty() ? 0 : v[0].x + 0.5f; }
    float Y() const { return v.empty() ? 0 : v[0].y + 0.5f; }
    // The texel of vertex i, against the device texture size.
    int U(std::size_t i, int textureW) const { return static_cast<int>(v[i].u * textureW + 0.5f); }
    int V(std::size_t i, int textureH) const { return static_cast<int>(v[i].v * textureH + 0.5f); }
    std::uint8_t Alpha() const { return v.empty() ? 0 : v[0].diffuse.a; }
};

class FieldBench
{
public:
    FieldBench();
    ~FieldBench();

    // Writes a file at a game path (UTF-8, '\' between folders) in the working folder.
    void Put(const std::string& gamePath, const std::string& bytes);
    // A PNG picture of one colour.
    void PutPicture(const std::string& gamePath, int w, int h, std::uint32_t rgba = 0x808080FF);
    // A one-part sprite animation cutting (0, 0, 16, 16) from its picture.
    void PutAnimation(const std::string& gamePath, int endFrame, int frameRate);
    // Polls once a millisecond until the test says nothing is loading (at most ten seconds).
    bool Wait(const std::function<bool()>& isLoading);
    // The draws recorded since the last Clear, and forgetting them.
    std::vector<DRAW> Draws() const;
    void Clear();

    vexatest::ScopedWorkingDir dir;
    Vexa::CStorageEx storage;
    Vexa::RENDERFRAME frame;
    boost::shared_ptr<Vexa::CFontDriverWindows> fonts;
    Vexa::CGraphicEx graphic;
};

} // namespace fieldtest
