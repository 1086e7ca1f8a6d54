/*
 * Shows a tone-shaded model lit from two angles, and a sprite animation advanced by a tick
 * counter. Both start their files loading and draw nothing until the named ones have arrived,
 * which each draw finds out by polling IsLoading. A restore gathers the keys in whatever order
 * they come, starts the files, and then puts the saved numbers in place. For the sprite, Update
 * moves the ticks and Draw turns them into a frame.
 */
#include "game/adv/layer/LayerDrawModels.h"

#include "game/adv/layer/CLayerErase.h"
#include "game/adv/layer/LayerDrawCommon.h"
#include "game/adv/layer/LayerXml.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/DrawSSA.h"

#include <algorithm>
#include <cmath>

using layerdraw::IsLoadingNamed;
using layerdraw::LoadNamed;

// --- model

void CLayerDrawModel::LoadFiles(const Vexa::mstring& modelFile, const Vexa::mstring& shadowFile)
{
    // An empty model name loads nothing.
    m_Model = std::make_unique<Vexa::CModelFile>();
    // Kept beside the model object, because an empty name is how IsLoading and Draw tell that
    // there is no model to ask about.
    m_ModelName = modelFile;
    if (!modelFile.empty())
        m_Model->LoadFile(modelFile);
    LoadNamed(m_Shadow, shadowFile);
    m_LineColor = 0xFFFFFFFFu;
    m_LineBold = 2;
}

bool CLayerDrawModel::IsLoading()
{
    // The model's answer is taken before the two are combined, so each named file is polled on
    // every call.
    const bool model = !m_ModelName.empty() && m_Model->IsLoading();
    return IsLoadingNamed(m_Shadow) | model;
}

Vexa::LIGHTINFO CLayerDrawModel::MakeLight(const LAYERDRAWINFO& info) const
{
    Vexa::LIGHTINFO light;
    // The line colour travels in the reserved floats in the order alpha, red, green, blue:
    // 0xFF800000 becomes 1, 0.502, 0, 0.
    light.reserved[0] = static_cast<float>(m_LineColor >> 24 & 0xFF) / 255;
    light.reserved[1] = static_cast<float>(m_LineColor >> 16 & 0xFF) / 255;
    light.reserved[2] = static_cast<float>(m_LineColor >> 8 & 0xFF) / 255;
    light.reserved[3] = static_cast<float>(m_LineColor & 0xFF) / 255;
    // The angles are in degrees; the factor is pi / 180.
    const float lx = info.lightX * 0.017453292f, ly = info.lightY * 0.017453292f;
    // This vector is not of unit length in general, hence the division below. Angles (0, 90) give
    // about (0, 0, 1), but (90, 0) gives (1, 1, 0), which is scaled to (0.707, 0.707, 0).
    const float x = std::cos(ly), y = std::sin(lx), z = std::cos(lx) * std::sin(ly);
    const float length = std::sqrt(x * x + y * y + z * z);
    light.direction =
        length > 0 ? Vexa::VECTOR3DF{x / length, y / length, z / length} : Vexa::VECTOR3DF{x, y, z};
    return light;
}

bool CLayerDrawModel::Draw(CLayerErase&, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int)
{
    // The tone picture is waited for as well: its load is completed (and the picture handed to the device)
    // only by a poll, and without it the device leaves out the tone pass, so that the ball would show as
    // its black outline pass alone.
    if (m_ModelName.empty() || IsLoading())
        return false;
    // Of the layer's colour only the alpha byte is passed on.
    graphic.DrawModelToneRotated({info.x, info.y, info.z}, {info.scaleW, info.scaleH, info.scaleD}, *m_Model,
                                 m_Shadow, MakeLight(info), m_LineBold, info.rotateAngle,
                                 {info.rotateX, info.rotateY, info.rotateZ},
                                 static_cast<int>(info.color >> 24));
    return false;
}

void CLayerDrawModel::Save(Vexa::CXMLWriter& writer)
{
    layerdraw::WriteText(writer, "modelfileName", m_ModelName);
    layerdraw::WriteText(writer, "shadowfileName", m_Shadow.GetFileName());
    layerxml::WriteInt(writer, "linecolorr", static_cast<int>(m_LineColor >> 16 & 0xFF));
    layerxml::WriteInt(writer, "linecolorg", static_cast<int>(m_LineColor >> 8 & 0xFF));
    layerxml::WriteInt(writer, "linecolorb", static_cast<int>(m_LineColor & 0xFF));
    layerxml::WriteInt(writer, "linecolora", static_cast<int>(m_LineColor >> 24));
    layerxml::WriteInt(writer, "linebold", m_LineBold);
}

void CLayerDrawModel::Load(Vexa::CXMLReader& reader)
{
    Vexa::mstring model, shadow;
    // A save without the line keys gets these values, not the opaque white and width 2 of
    // LoadFiles.
    int r = 0, g = 0, b = 0, a = 0, bold = 1;
    for (; !reader.IsEnd(); reader.Next())
    {
        // The reader gives names lower-cased.
        const std::string key = layerxml::Key(reader);
        if (key == "modelfilename")
            model = layerdraw::ReadSavedName(reader, "modelfileName");
        else if (key == "shadowfilename")
            shadow = layerdraw::ReadSavedName(reader, "shadowfileName");
        else if (key == "linecolorr")
            r = reader.GetInt();
        else if (key == "linecolorg")
            g = reader.GetInt();
        else if (key == "linecolorb")
            b = reader.GetInt();
        else if (key == "linecolora")
            a = reader.GetInt();
        else if (key == "linebold")
            bold = reader.GetInt();
    }
    // Must come before the line colour and width are stored, because LoadFiles resets both.
    LoadFiles(model, shadow);
    // Masked, not clamped as in PackLayerColor: 256 becomes 0 and -1 becomes 255, so no channel
    // spills into its neighbour.
    const auto byte = [](int v) { return static_cast<std::uint32_t>(v) & 0xFFu; };
    m_LineColor = byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
    m_LineBold = bold;
}

// --- sprite

CLayerDrawSprite::CLayerDrawSprite(const Vexa::mstring& pictureFile, const Vexa::mstring& ssaFile, bool loop)
    : m_Loop(loop ? 1 : 0)
{
    LoadNamed(m_Picture, pictureFile);
    LoadNamed(m_Animation, ssaFile);
}

bool CLayerDrawSprite::IsLoading()
{
    // The non-short-circuiting or polls the animation even while the picture is still loading.
    return IsLoadingNamed(m_Picture) | IsLoadingNamed(m_Animation);
}

int CLayerDrawSprite::GetLength()
{
    if (m_Animation.GetFileName().empty())
        return 0;
    return std::max(0, m_Animation.GetLength());
}

int CLayerDrawSprite::CurrentFrame()
{
    const boost::shared_ptr<Vexa::CSSAFile>& file = m_Animation.GetInfo();
    // Without a name or loaded data there is no frame rate to convert with, so frame 0 is
    // reported.
    if (m_Animation.GetFileName().empty() || !file)
        return 0;
    // Ticks run at 60 a second: 45 ticks at a frame rate of 30 give 1350 / 60 = 22. The wide type
    // keeps a large tick count from overflowing the product.
    const long long frame = static_cast<long long>(m_Ticks) * file->m_FrameRate / 60;
    // The tick the animation stops at is one past its last frame.
    return static_cast<int>(std::clamp<long long>(frame, 0, std::max(0, file->m_EndFrame)));
}

void CLayerDrawSprite::Update()
{
    // The length is not valid before loading ends, and counting against it would spoil a restored
    // tick.
    if (IsLoading())
        return;
    const int length = GetLength();
    // The length itself is a tick that is shown: with length 3 a loop runs 0, 1, 2, 3, 0. A
    // restored tick beyond the length is brought back to 0 or to the length here.
    if (m_Ticks < length)
        ++m_Ticks;
    else if (m_Loop)
        m_Ticks = 0;
    else
        m_Ticks = length;
}

bool CLayerDrawSprite::Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int)
{
    if (IsLoading() || m_Animation.GetFileName().empty() || m_Picture.GetFileName().empty())
        return false;
    auto* ex = dynamic_cast<Vexa::CGraphicEx*>(&graphic);
    if (!ex)
        return false;
    Vexa::CSpriteSSA::PARTSTATELIST parts;
    m_Animation.GetPartsAtFrame(CurrentFrame(), parts, true);
    Vexa::DrawSSA3DScaleRotate({info.x, info.y, 0}, {info.scaleW, info.scaleH}, *ex, m_Picture, parts,
                               info.rotateAngle, {info.rotateX, info.rotateY, info.rotateZ},
                               layerdraw::ErasedAlpha(erase, info));
    return false;
}

void CLayerDrawSprite::Save(Vexa::CXMLWriter& writer)
{
    layerdraw::WriteText(writer, "imagename", m_Picture.GetFileName());
    layerdraw::WriteText(writer, "ssaname", m_Animation.GetFileName());
    // This key holds ticks, not the animation frame computed from them.
    layerxml::WriteInt(writer, "frame", m_Ticks);
    layerxml::WriteInt(writer, "isloop", m_Loop ? 1 : 0);
}

void CLayerDrawSprite::Load(Vexa::CXMLReader& reader)
{
    Vexa::mstring picture, ssa;
    int ticks = 0, loop = 0;
    for (; !reader.IsEnd(); reader.Next())
    {
        const std::string key = layerxml::Key(reader);
        if (key == "imagename")
            picture = layerdraw::ReadSavedName(reader, "imagename");
        else if (key == "ssaname")
            ssa = layerdraw::ReadSavedName(reader, "ssaname");
        else if (key == "frame")
            ticks = reader.GetInt();
        else if (key == "isloop")
            loop = reader.GetInt();
    }
    LoadNamed(m_Picture, picture);
    LoadNamed(m_Animation, ssa);
    // Taken unchecked, since the length is not known yet; CurrentFrame holds the frame it yields
    // in range.
    m_Ticks = ticks;
    // Only 1 means looping; other numbers count as no loop.
    m_Loop = loop == 1 ? 1 : 0;
}
