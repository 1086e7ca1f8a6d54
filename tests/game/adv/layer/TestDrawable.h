#pragma once
// A drawable for the layer tests: it counts its steps, records every draw with the draw info, erase
// type and blend state it met (unless told not to), saves two option keys, and can report loading. With a
// texture it draws its picture as the background drawable does: one quad through DrawTexture3DMatrix with the
// layer's world matrix.

#include "game/adv/layer/CLayerErase.h"
#include "game/adv/layer/ILayerDraw.h"
#include "game/adv/layer/ILayerPicture.h"
#include "game/adv/layer/LayerPlacement.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTexture.h"

#include <vector>

namespace layertest
{

struct DRAWCALL
{
    LAYERDRAWINFO info;
    ERASETYPE erase;
    int blendState;
    int flag;
};

class CTestDraw : public ILayerDraw, public ILayerPicture
{
public:
    CTestDraw() = default;
    CTestDraw(int value, int w, int h) : value(value), size{w, h} {}

    void Update() override { ++updates; }
    bool Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int flag) override
    {
        if (record)
            draws.push_back(DRAWCALL{info, erase.GetType(), static_cast<int>(graphic.m_BlendState), flag});
        if (texture)
        {
            const std::uint32_t c = info.color;
            const Vexa::COLOR_A8R8G8B8 colour{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                              static_cast<std::uint8_t>(c >> 16),
                                              static_cast<std::uint8_t>(c >> 24)};
            graphic.DrawTexture3DMatrix(
                *texture, MakeLayerWorldMatrix(info, info.z), {0, 0, size.w, size.h},
                {static_cast<float>(info.offsetX), static_cast<float>(info.offsetY), 0}, colour, colour,
                colour, colour);
        }
        return drawResult;
    }
    void Load(Vexa::CXMLReader& reader) override
    {
        for (; !reader.IsEnd(); reader.Next())
        {
            const std::string key = Vexa::String::ToSJIS(reader.GetName());
            if (key == "testvalue")
                value = reader.GetInt();
            else if (key == "testwidth")
                size.w = reader.GetInt();
            else if (key == "testheight")
                size.h = reader.GetInt();
        }
    }
    void Save(Vexa::CXMLWriter& writer) override
    {
        writer.WriteInt(Vexa::String::FromASCII("testvalue"), value);
        writer.Next();
        writer.WriteInt(Vexa::String::FromASCII("testwidth"), size.w);
        writer.Next();
        writer.WriteInt(Vexa::String::FromASCII("testheight"), size.h);
        writer.Next();
    }
    bool IsLoading() override { return loading; }
    Vexa::SIZE2DI GetPictureSize() override { return size; }

    int value = 0;
    Vexa::SIZE2DI size;
    int updates = 0;
    bool loading = false;
    bool drawResult = false;
    // Off: draws are not kept (for runs of many frames).
    bool record = true;
    Vexa::CTexture* texture = nullptr;
    std::vector<DRAWCALL> draws;
};

// While it lives, restored background and effect layers make test drawables.
class ScopedTestDrawables
{
public:
    ScopedTestDrawables()
    {
        RegisterLayerDraw(LAYERTYPE_BG, [] { return boost::shared_ptr<ILayerDraw>(new CTestDraw()); });
        RegisterLayerDraw(LAYERTYPE_EFFECT, [] { return boost::shared_ptr<ILayerDraw>(new CTestDraw()); });
    }
    ~ScopedTestDrawables()
    {
        RegisterLayerDraw(LAYERTYPE_BG, nullptr);
        RegisterLayerDraw(LAYERTYPE_EFFECT, nullptr);
    }
    ScopedTestDrawables(const ScopedTestDrawables&) = delete;
    ScopedTestDrawables& operator=(const ScopedTestDrawables&) = delete;
};

} // namespace layertest
