#pragma once
// The files of the numbered effects 4 to 7, made in code in a working folder of their own, with the
// storage thread and the sound core on the recording driver around them: the strip, the model on the path
// (a wedge whose point is its front, +z) with its shadow, the icon row's picture and sounds, and two cards.

#include "fixtures/TestSupport.h"
#include "game/adv/layer/CLayerDrawEffect.h"
#include "tools/imagewriter/ImageWriter.h"
#include "tools/lwowriter/LwoWriter.h"
#include "tools/soundwriter/SoundWriter.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Sound/SoundWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <thread>

namespace effecttest
{

inline Vexa::mstring A(const char* text)
{
    return Vexa::String::FromASCII(text);
}

// An opaque picture of w x h whose pixels are rgb(x, y) (0xRRGGBB).
inline std::string Picture(int w, int h, const std::function<std::uint32_t(int, int)>& rgb)
{
    imagewriter::Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const std::uint32_t c = rgb(x, y);
            std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = static_cast<std::uint8_t>(c >> 16);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c);
            p[3] = 255;
        }
    return imagewriter::EncodePNG(image, true);
}

// A cube of edge size whose front face is drawn together into one point at z = size: a wedge pointing along
// +z, on one surface.
inline lwowriter::Model Wedge(float size)
{
    lwowriter::Model m = lwowriter::MakeCube(size);
    lwowriter::Layer& layer = m.layers[0];
    // The cube's points at z > 0 are drawn together into the front edge's middle.
    for (lwowriter::Vec3& p : layer.points)
        if (p.z > 0)
        {
            p.x = 0;
            p.y = 0;
            p.z = size;
        }
    m.surfaces[0].color = {1.0f, 0.6f, 0.2f};
    return m;
}

struct EffectFiles
{
    EffectFiles()
    {
        const auto put = [this](const std::string& name, const std::string& bytes)
        {
            const std::filesystem::path path = sounds.dir / name;
            std::filesystem::create_directories(path.parent_path());
            vexatest::WriteFile(path, bytes);
        };
        // The strip: red at its start fading to yellow at its end along its 124-pixel length.
        put("adv/effect/004/Parts01.png",
            Picture(124, 6, [](int x, int) { return 0xFF0000u | static_cast<std::uint32_t>(x * 2) << 8; }));
        put("adv/effect/005/koma_hu.lwo", lwowriter::Write(Wedge(300)));
        imagewriter::Image shadow;
        shadow.width = shadow.height = 8;
        shadow.rgba.assign(8 * 8 * 4, 40);
        put("adv/effect/005/shadow.bmp", imagewriter::EncodeBMP(shadow, 24));
        // The icon: four quarters red, green, blue, white; the label: a grey ramp.
        put("adv/effect/006/Parts01.png",
            Picture(200, 40,
                    [](int x, int y)
                    {
                        if (x >= 40)
                            return 0x404040u + static_cast<std::uint32_t>(x / 2);
                        static const std::uint32_t q[4] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu};
                        return q[(x / 20) + 2 * (y / 20)];
                    }));
        const std::string pcm = vexatest::Pcm16(vexatest::Sine(1, 22050, 2205, 441.0, 0.5));
        put("se/system/se1121300.wav", soundwriter::EncodePCMWAVE(1, 22050, 16, pcm));
        put("se/system/se1504800.wav", soundwriter::EncodePCMWAVE(1, 22050, 16, pcm));
        // Two cards: a frame of their own colour round a lighter middle.
        for (const auto& [name, colour] :
             {std::pair{"card/a.png", 0xC02020u}, std::pair{"card/b.png", 0x2040C0u}})
        {
            const std::uint32_t c = colour;
            put(name, Picture(180, 258,
                              [c](int x, int y)
                              {
                                  const bool frame = x < 12 || y < 12 || x >= 168 || y >= 246;
                                  return frame ? c : (c | 0x808080u) - static_cast<std::uint32_t>(y / 8);
                              }));
        }
    }

    soundtest::SoundWorld sounds;
};

// Polls the effect's loading test as the game does each frame, until its files are in (bounded).
inline void WaitLoaded(CLayerDrawEffectBase& effect)
{
    const auto start = std::chrono::steady_clock::now();
    while (effect.IsLoading() && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(effect.IsLoading());
}

} // namespace effecttest
