/*
 * Plays a numbered JPEG sequence as a layer, turning a count of updates into a frame number and
 * loading a picture only when that number changes. SetUp, reached from Load and from the
 * constructor with arguments, fixes the row, start, speed and end state; Update advances the
 * ticks, CurrentFrame derives the frame from them, and Draw decodes, registers and draws it. The
 * texture name is made once per object and reused for its frames, and Unregister gives the texture
 * back on Load and on destruction.
 */
#include "game/adv/layer/CLayerDrawAnimation.h"

#include "game/adv/layer/CLayerErase.h"
#include "game/adv/layer/LayerDrawCommon.h"
#include "game/adv/layer/LayerXml.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CJPEGLoader.h"

#include <boost/make_shared.hpp>
#include <cstdio>

namespace
{
const char SOURCE[] = ".\\adv\\layer\\CLayerDrawAnimation.cpp";

// The play number is the index into this table and Save writes that index, so reordering the rows
// would change what existing saves show. All rows start at frame 0; a count of 17 means frames 0
// to 16.
const ANIMATIONROW ROWS[CLayerDrawAnimation::ROW_COUNT] = {
    {0, 17, 30, "sec\\殴り\\no%04d.jpg"},       {0, 20, 30, "sec\\斬り１\\no%04d.jpg"},
    {0, 41, 30, "sec\\斬り５\\no%04d.jpg"},     {0, 43, 30, "sec\\振り３\\no%04d.jpg"},
    {0, 14, 30, "sec\\振りA\\no%04d.jpg"},      {0, 14, 30, "sec\\振りB\\no%04d.jpg"},
    {0, 16, 30, "sec\\振りC\\no%04d.jpg"},      {0, 59, 30, "sec\\旗１\\no%07d.jpg"},
    {0, 114, 30, "sec\\旗２\\no%07d.jpg"},      {0, 30, 30, "sec\\オーラ赤\\no%07d.jpg"},
    {0, 30, 30, "sec\\オーラ青\\no%07d.jpg"},   {0, 30, 30, "sec\\オーラ黒前\\no%07d.jpg"},
    {0, 30, 30, "sec\\オーラ黒後\\no%07d.jpg"},
};

// Each drawable registers its frame under a name of its own, so that two animation layers show their own
// frames and deleting one leaves the other's texture alone.
Vexa::mstring NextTextureName()
{
    static unsigned serial = 0;
    char name[40];
    std::snprintf(name, sizeof name, "CLayerDrawAnimation_%08x", ++serial);
    return Vexa::String::FromASCII(name);
}
} // namespace

const ANIMATIONROW* CLayerDrawAnimation::GetRow(int playNo)
{
    return playNo >= 0 && playNo < ROW_COUNT ? &ROWS[playNo] : nullptr;
}

// Fills the frame number into the row's pattern: frame 5 of row 0 ends in no0005.jpg, while rows 7
// to 12 pad to seven digits. The result is Shift-JIS, so Draw converts it back before loading.
std::string CLayerDrawAnimation::FramePath(const ANIMATIONROW& row, int frame)
{
    char path[160];
    std::snprintf(path, sizeof path, row.pathFormat, frame);
    return Vexa::String::ToSJIS(Vexa::Mstr(path));
}

CLayerDrawAnimation::CLayerDrawAnimation() : m_TextureName(NextTextureName()) {}

CLayerDrawAnimation::CLayerDrawAnimation(int playNo, int endState, int playSpeed)
    : m_TextureName(NextTextureName())
{
    SetUp(playNo, 0, playSpeed, endState, 0);
}

CLayerDrawAnimation::~CLayerDrawAnimation()
{
    Unregister();
}

void CLayerDrawAnimation::Unregister()
{
    // The graphic the frame went to is the program's one; it is gone only after every layer.
    if (m_Graphic && Vexa::CGraphic::GetGlobalPointer() == m_Graphic)
        m_Graphic->DeleteTexture(m_TextureName);
    // m_LastFrame is not touched here, so whoever goes on using the object must reset it, as Load
    // does through SetUp; otherwise Draw could take the frame as still registered and draw the
    // emptied model.
    m_Graphic = nullptr;
    m_Texture = Vexa::CTextureModel();
}

void CLayerDrawAnimation::SetUp(int playNo, int beginFrame, int playSpeed, int endState, int ticks)
{
    if (!GetRow(playNo))
    {
        Vexa::CWarning(SOURCE, __LINE__) << "animation play number " << playNo << " is not in the table";
        playNo = -1;
    }
    m_PlayNo = playNo;
    m_BeginFrame = beginFrame;
    m_PlaySpeed = playSpeed;
    m_EndState = endState >= 0 && endState <= 2 ? endState : 0;
    m_Ticks = ticks;
    m_LastFrame = -1;
}

int CLayerDrawAnimation::CurrentFrame() const
{
    const ANIMATIONROW* row = GetRow(m_PlayNo);
    if (!row)
        return -1;
    const long long end = row->firstFrame + row->frameCount;
    // Integer steps from left to right, in 64 bits so that a long run at high speed does not
    // overflow. At speed 1000 and 30 fps, 33 ticks give 33 * 30 / 60 = frame 16; tick 34 gives 17,
    // the end of a 17-frame row.
    long long f = m_BeginFrame + static_cast<long long>(m_Ticks) * m_PlaySpeed / 1000 * row->fps / 60;
    if (f >= end)
    {
        if (m_EndState == 0)
            return -1;
        // End state 1 holds the last frame; 2 wraps, so 17 in a 17-frame row becomes 0 again.
        f = m_EndState == 1 ? end - 1 : f % end;
    }
    return f < 0 ? -1 : static_cast<int>(f);
}

bool CLayerDrawAnimation::Draw(CLayerErase&, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int)
{
    const int f = CurrentFrame();
    // A frame of 0 or more also proves that the play number has a row, which the dereference of
    // GetRow below relies on.
    if (f < 0)
        return false;
    if (f != m_LastFrame)
    {
        const boost::shared_ptr<Vexa::CTextureBufferMemory> image =
            boost::make_shared<Vexa::CTextureBufferMemory>();
        Vexa::LoadJPEGImage(Vexa::String::FromSJIS(FramePath(*GetRow(m_PlayNo), f)), *image);
        graphic.RegistTexture(m_TextureName, image);
        m_Texture = Vexa::CTextureModel(image->GetSize(), m_TextureName, image->GetFormat());
        m_Graphic = &graphic;
        // Set last, so that if a step above throws, the next Draw tries the same frame again.
        m_LastFrame = f;
    }
    const Vexa::SIZE2DI size = m_Texture.GetSize();
    layerdraw::DrawPlain(m_Texture, {0, 0, size.w, size.h}, info.z, static_cast<int>(info.color >> 24), info,
                         graphic);
    return false;
}

void CLayerDrawAnimation::Load(Vexa::CXMLReader& reader)
{
    // A key that is absent leaves 0, not the member's default: without "playspeed" the sequence
    // stays on its begin frame.
    int playNo = 0, beginFrame = 0, playSpeed = 0, endState = 0, ticks = 0;
    for (; !reader.IsEnd(); reader.Next())
    {
        const std::string key = layerxml::Key(reader);
        if (key == "playno")
            playNo = reader.GetInt();
        else if (key == "beginframe")
            beginFrame = reader.GetInt();
        else if (key == "playspeed")
            playSpeed = reader.GetInt();
        else if (key == "endstate")
            endState = reader.GetInt();
        else if (key == "framecount")
            ticks = reader.GetInt();
    }
    Unregister();
    SetUp(playNo, beginFrame, playSpeed, endState, ticks);
}

void CLayerDrawAnimation::Save(Vexa::CXMLWriter& writer)
{
    // An empty drawable writes -1 here, which SetUp turns into an empty drawable again on Load.
    layerxml::WriteInt(writer, "playno", m_PlayNo);
    layerxml::WriteInt(writer, "beginframe", m_BeginFrame);
    layerxml::WriteInt(writer, "playspeed", m_PlaySpeed);
    layerxml::WriteInt(writer, "endstate", m_EndState);
    layerxml::WriteInt(writer, "framecount", m_Ticks);
}
