/*
 * Keeps one layer's drawable and moves the layer's properties frame by frame. A factory resets the
 * layer and installs a new drawable; the animated setters start counter moves, and each Update
 * advances them by one step. Draw gathers the values reached into a LAYERDRAWINFO for the
 * drawable, after replaying the older copies of that structure that form the after-image trail.
 * Update has to run before Draw for a move to show in that frame. Save and Load carry the
 * properties and the drawable through XML, but neither the erase nor the trail.
 */
#include "game/adv/layer/CScriptLayer.h"

#include "game/adv/layer/CLayerDrawAnimation.h"
#include "game/adv/layer/CLayerDrawEffect.h"
#include "game/adv/layer/CounterMove.h"
#include "game/adv/layer/ILayerPicture.h"
#include "game/adv/layer/LayerDrawModels.h"
#include "game/adv/layer/LayerDrawPictures.h"
#include "game/adv/layer/LayerXml.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/MatrixMath.h"

#include <algorithm>
#include <boost/make_shared.hpp>

namespace
{
// Pi / 180: angles come in as degrees and are stored in radians.
constexpr float DEGREE = 0.017453292f;
// A restored effect is stepped to where it was, but not further than this.
constexpr int MAX_EFFECT_RESUME_STEPS = 300;

// A rotation about a zero axis is no rotation but a scaling (or NaN): such an axis means z.
Vexa::VECTOR3DF UsableAxis(const Vexa::VECTOR3DF& axis)
{
    if (axis.x == 0 && axis.y == 0 && axis.z == 0)
        return {0, 0, 1};
    return axis;
}

// The zero case has to be settled before normalising, which divides by the length. (0, 3, 4) gives
// (0, 0.6, 0.8), and (0, 0, 0) gives (0, 0, 1).
Vexa::VECTOR3DF UnitAxis(const Vexa::VECTOR3DF& axis)
{
    return Vexa::NormalizeVector(UsableAxis(axis));
}

// Multiplying first keeps the precision: 50 gives 12750 / 100 = 127, where 50 / 100 first would
// give 0. Nothing is clamped, so 200 gives 510.
int Percent255(int percent)
{
    return percent * 255 / 100;
}
} // namespace

// Scales of 1 and channels of 255 are the neutral start. The light angles are radians: -30 degrees
// for X, 80 for Y.
CScriptLayer::CScriptLayer()
    : m_ScaleW(StillCounter(1.0f)), m_ScaleH(StillCounter(1.0f)), m_ScaleD(StillCounter(1.0f)),
      m_LightX(StillCounter(-0.5235988f)), m_LightY(StillCounter(1.3962634f)), m_ColorR(StillCounter(255)),
      m_ColorG(StillCounter(255)), m_ColorB(StillCounter(255)), m_Alpha(StillCounter(255))
{
}

CScriptLayer::~CScriptLayer()
{
    m_Zanzo.clear();
    m_Erase.Clear();
    m_Drawable.reset();
}

// An interval of 0 only stops new after-images; m_Zanzo is left alone and later updates fade out
// what it holds. The move counters are untouched too, so a new drawable takes over the old one's
// place and any move under way.
void CScriptLayer::ResetDrawable()
{
    m_Drawable.reset();
    m_Type = LAYERTYPE_NONE;
    m_Erase.Clear();
    m_ZanzoCreateFrame = 0;
    m_CreateFrame = 0;
    m_MovePlay = 1;
    m_DrawPlay = 1;
}

void CScriptLayer::SetDrawable(LAYERTYPE type, const boost::shared_ptr<ILayerDraw>& drawable)
{
    ResetDrawable();
    m_Drawable = drawable;
    m_Type = drawable ? type : LAYERTYPE_NONE;
}

// SetDrawable resets as well, but its argument is built before it runs. Without this earlier reset
// the layer would still hold the old drawable while the new one is constructed. The other
// factories keep the same order.
void CScriptLayer::LoadBG(const Vexa::mstring& imageFile)
{
    ResetDrawable();
    SetDrawable(LAYERTYPE_BG, boost::make_shared<CLayerDrawBG>(imageFile));
    SetOffset(0, 0);
}

void CScriptLayer::LoadBG2(const Vexa::mstring& imageFile)
{
    ResetDrawable();
    SetDrawable(LAYERTYPE_BG2, boost::make_shared<CLayerDrawBG2>(imageFile));
    SetOffset(0, 0);
}

void CScriptLayer::LoadAnimation(int playNo, int endState, int playSpeed)
{
    ResetDrawable();
    SetDrawable(LAYERTYPE_ANIMATION, boost::make_shared<CLayerDrawAnimation>(playNo, endState, playSpeed));
}

void CScriptLayer::CreateColor(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    ResetDrawable();
    SetDrawable(LAYERTYPE_COLOR, boost::make_shared<CLayerDrawColor>(red, green, blue, width, height));
    // Integer halves: an 801 by 600 rectangle gets the offset (400, 300). Factories that set no
    // offset keep the layer's present one, at first (0, 600).
    SetOffset(width / 2, height / 2);
}

void CScriptLayer::LoadSprite(const Vexa::mstring& pictureFile, const Vexa::mstring& ssaFile, bool loop)
{
    ResetDrawable();
    SetDrawable(LAYERTYPE_SPRITE, boost::make_shared<CLayerDrawSprite>(pictureFile, ssaFile, loop));
}

void CScriptLayer::LoadModel(const Vexa::mstring& modelFile, const Vexa::mstring& toneFile)
{
    ResetDrawable();
    auto model = boost::make_shared<CLayerDrawModel>();
    model->LoadFiles(modelFile, toneFile);
    SetDrawable(LAYERTYPE_MODEL, model);
}

void CScriptLayer::CreateSnapShot(const boost::shared_ptr<Vexa::CTextureRenderTarget>& texture)
{
    ResetDrawable();
    SetDrawable(LAYERTYPE_SNAPSHOT, boost::make_shared<CLayerDrawSnapShot>(texture));
}

void CScriptLayer::CreateEffect(int number, const Vexa::CDataTag& arguments)
{
    ResetDrawable();
    auto effect = boost::make_shared<CLayerDrawEffect>();
    effect->Create(number, arguments);
    SetDrawable(LAYERTYPE_EFFECT, effect);
}

void CScriptLayer::SetPosition(int x, int y, int frames)
{
    MoveCounter(m_X, static_cast<float>(x), frames);
    MoveCounter(m_Y, static_cast<float>(y), frames);
}

void CScriptLayer::ScrollX(float x, int frames)
{
    MoveCounter(m_X, x, frames);
}

void CScriptLayer::ScrollY(float y, int frames)
{
    MoveCounter(m_Y, y, frames);
}

void CScriptLayer::ScrollZ(float z, int frames)
{
    MoveCounter(m_Z, z, frames);
}

// The target counts from where the layer is now, not from where a running move was heading: at x =
// 40.7 on the way to 100, dx = 10 aims at 50.
void CScriptLayer::ScrollEx(int dx, int dy, int frames)
{
    SetPosition(static_cast<int>(m_X.GetValue()) + dx, static_cast<int>(m_Y.GetValue()) + dy, frames);
}

void CScriptLayer::Scale(int w, int h, int frames)
{
    ScaleW(w, frames);
    ScaleH(h, frames);
}

void CScriptLayer::ScaleW(int w, int frames)
{
    MoveCounter(m_ScaleW, static_cast<float>(w) / 1000.0f, frames);
}

void CScriptLayer::ScaleH(int h, int frames)
{
    MoveCounter(m_ScaleH, static_cast<float>(h) / 1000.0f, frames);
}

void CScriptLayer::ScaleD(int d, int frames)
{
    MoveCounter(m_ScaleD, static_cast<float>(d) / 1000.0f, frames);
}

void CScriptLayer::SetColorR(int percent, int frames)
{
    MoveCounter(m_ColorR, Percent255(percent), frames);
}

void CScriptLayer::SetColorG(int percent, int frames)
{
    MoveCounter(m_ColorG, Percent255(percent), frames);
}

void CScriptLayer::SetColorB(int percent, int frames)
{
    MoveCounter(m_ColorB, Percent255(percent), frames);
}

void CScriptLayer::SetAlpha(int percent, int frames)
{
    MoveCounter(m_Alpha, Percent255(percent), frames);
}

// The axis switches at once while the angle moves on from its present value, so a new axis in
// mid-turn shows as a jump. The angle is not reduced to one turn: 720 degrees from 0 spins twice.
void CScriptLayer::Rotate(float ax, float ay, float az, float degrees, int frames)
{
    m_RotationAxis = UnitAxis({ax, ay, az});
    MoveCounter(m_Rotation, degrees * DEGREE, frames);
}

void CScriptLayer::DefaultRotate(float ax, float ay, float az, float degrees)
{
    m_DefaultRotationAxis = UsableAxis({ax, ay, az});
    m_DefaultRotationAngle = degrees * DEGREE;
}

void CScriptLayer::SetLightX(float degrees, int frames)
{
    MoveCounter(m_LightX, degrees * DEGREE, frames);
}

void CScriptLayer::SetLightY(float degrees, int frames)
{
    MoveCounter(m_LightY, degrees * DEGREE, frames);
}

void CScriptLayer::SetOffset(int x, int y)
{
    m_OffsetX = x;
    m_OffsetY = y;
}

void CScriptLayer::SetBlendState(int mode)
{
    if (mode >= 0 && mode <= 4)
        m_BlendState = mode;
}

// Frame 0 is a multiple of the interval, so the next Update that runs takes an after-image at
// once. Those left from an earlier trail stay in the list and count towards the new limit.
void CScriptLayer::ZanzoBegin(int interval, int count)
{
    m_ZanzoCreateFrame = interval;
    m_ZanzoMaxCount = count;
    m_ZanzoFrame = 0;
}

void CScriptLayer::ZanzoEnd()
{
    m_ZanzoCreateFrame = 0;
}

void CScriptLayer::SetPlayState(bool move, bool draw)
{
    m_MovePlay = move ? 1 : 0;
    m_DrawPlay = draw ? 1 : 0;
}

void CScriptLayer::BeginEraseAlpha(int frames)
{
    m_Erase.BeginAlpha(frames);
}

void CScriptLayer::BeginEraseMask(const Vexa::mstring& maskFile, int frames)
{
    m_Erase.BeginMask(maskFile, frames);
}

// The dynamic_cast gives null both for a missing drawable and for a kind without ILayerPicture, so
// one test covers both cases.
Vexa::SIZE2DI CScriptLayer::PictureSize() const
{
    if (ILayerPicture* picture = dynamic_cast<ILayerPicture*>(m_Drawable.get()))
        return picture->GetPictureSize();
    return {};
}

void CScriptLayer::BeginEraseDivisionAt(int count, int cx, int cy, int speedLow, int speedHigh, int gravity)
{
    const Vexa::SIZE2DI size = PictureSize();
    m_Erase.BeginDivision(size.w, size.h, count, cx, cy, speedLow, speedHigh, gravity);
}

void CScriptLayer::BeginEraseDivision(int count, int speedLow, int speedHigh, int gravity)
{
    BeginEraseDivisionAt(count, m_OffsetX, m_OffsetY, speedLow, speedHigh, gravity);
}

// Returns an independent copy of the values reached at this moment. Draw uses one for the layer
// itself and TakeZanzo freezes one for each after-image, so a property added here reaches both.
LAYERDRAWINFO CScriptLayer::MakeDrawInfo() const
{
    LAYERDRAWINFO info;
    info.x = m_X.GetValue();
    info.y = m_Y.GetValue();
    info.z = m_Z.GetValue();
    info.scaleW = m_ScaleW.GetValue();
    info.scaleH = m_ScaleH.GetValue();
    info.scaleD = m_ScaleD.GetValue();
    info.rotateX = m_RotationAxis.x;
    info.rotateY = m_RotationAxis.y;
    info.rotateZ = m_RotationAxis.z;
    info.rotateAngle = m_Rotation.GetValue();
    info.defaultRotateX = m_DefaultRotationAxis.x;
    info.defaultRotateY = m_DefaultRotationAxis.y;
    info.defaultRotateZ = m_DefaultRotationAxis.z;
    info.defaultRotateAngle = m_DefaultRotationAngle;
    info.color =
        PackLayerColor(m_Alpha.GetValue(), m_ColorR.GetValue(), m_ColorG.GetValue(), m_ColorB.GetValue());
    info.offsetX = m_OffsetX;
    info.offsetY = m_OffsetY;
    info.lightX = m_LightX.GetValue();
    info.lightY = m_LightY.GetValue();
    info.blendState = m_BlendState;
    return info;
}

// The alpha counter decides for all four channels, as TakeZanzo gives them the same length. With a
// length of 10, ten updates bring nowstep to 10 and the eleventh erases the entry, unless
// TakeZanzo has dropped it sooner.
void CScriptLayer::StepZanzo()
{
    for (auto it = m_Zanzo.begin(); it != m_Zanzo.end();)
    {
        if (it->alpha.step > 0 && it->alpha.nowstep < it->alpha.step)
        {
            ++it->alpha.nowstep;
            ++it->red.nowstep;
            ++it->green.nowstep;
            ++it->blue.nowstep;
            ++it;
        }
        else
            it = m_Zanzo.erase(it);
    }
}

// With interval 5 and count 4, an after-image fades over 5 * (4 - 1) = 15 updates while a new one
// comes every 5. When the fourth is pushed, the first has just reached step 15, so the trimming at
// the end removes one that has already faded to 0. With a count of 1 the new entry itself is
// dropped straight away.
void CScriptLayer::TakeZanzo()
{
    // A count below 1 keeps none, as a count of 1 does.
    const int count = std::max(m_ZanzoMaxCount, 1);
    ZANZOINFO zanzo;
    zanzo.info = MakeDrawInfo();
    const int step = m_ZanzoCreateFrame * (count - 1);
    // The shift brings the wanted channel into the low byte and the mask cuts off the rest:
    // 0x80FF4020 gives alpha 0x80, red 0xFF, green 0x40 and blue 0x20.
    const auto fading = [step](std::uint32_t byte) {
        return Vexa::CLinearCounter<unsigned char>{static_cast<unsigned char>(byte & 0xFF), 0, step, 0};
    };
    zanzo.alpha = fading(zanzo.info.color >> 24);
    zanzo.red = fading(zanzo.info.color >> 16);
    zanzo.green = fading(zanzo.info.color >> 8);
    zanzo.blue = fading(zanzo.info.color);
    m_Zanzo.push_back(zanzo);
    while (static_cast<int>(m_Zanzo.size()) >= count)
        m_Zanzo.pop_front();
}

// The order matters. The trail steps before a new after-image is added, so the new one keeps its
// full colour in the frame it is taken. The counters step before it too, so it records this
// frame's position and not the last one's.
void CScriptLayer::Update()
{
    if (!m_MovePlay)
        return;
    m_Erase.Update();
    StepZanzo();
    for (Vexa::CLinearCounter<float>* counter :
         {&m_X, &m_Y, &m_Z, &m_ScaleW, &m_ScaleH, &m_ScaleD, &m_Rotation, &m_LightX, &m_LightY})
        ++counter->nowstep;
    for (Vexa::CLinearCounter<int>* counter : {&m_ColorR, &m_ColorG, &m_ColorB, &m_Alpha})
        ++counter->nowstep;
    // The test for an interval above 0 comes first because it also keeps the modulo from dividing
    // by zero. Interval 5 takes after-images at frames 0, 5, 10 and so on.
    if (m_ZanzoCreateFrame > 0 && m_ZanzoFrame % m_ZanzoCreateFrame == 0)
        TakeZanzo();
    if (m_Drawable)
        m_Drawable->Update();
    ++m_CreateFrame;
    ++m_ZanzoFrame;
}

bool CScriptLayer::Draw(Vexa::CGraphic& graphic, int flag)
{
    if (!m_DrawPlay || !m_Drawable)
        return false;
    // This is set on the caller's graphic object and not put back, so whatever is drawn next has
    // to set its own blend state.
    graphic.m_BlendState = static_cast<Vexa::CGraphic::BLENDSTATE>(m_BlendState);
    for (const ZANZOINFO& zanzo : m_Zanzo)
    {
        LAYERDRAWINFO info = zanzo.info;
        info.color = PackLayerColor(zanzo.alpha.GetValue(), zanzo.red.GetValue(), zanzo.green.GetValue(),
                                    zanzo.blue.GetValue());
        // An after-image has no drawable of its own: it is drawn with the layer's present one and
        // under the present erase, even if it was taken from an earlier drawable.
        m_Drawable->Draw(m_Erase, info, graphic, flag);
    }
    return m_Drawable->Draw(m_Erase, MakeDrawInfo(), graphic, flag);
}

bool CScriptLayer::IsLoading()
{
    if (!m_Drawable)
        return false;
    if (m_Erase.GetType() == ERASETYPE_MASK && m_Erase.GetMaskPicture().IsLoading())
        return true;
    return m_Drawable->IsLoading();
}

// The layertype element has to come before option, because Load creates the drawable from the type
// it has read by then. The erase is not written; CScriptLayerList::Save leaves out layers that are
// in one.
void CScriptLayer::Save(Vexa::CXMLWriter& writer) const
{
    using namespace layerxml;
    WriteCounter(writer, "posx", m_X);
    WriteCounter(writer, "posy", m_Y);
    WriteCounter(writer, "posz", m_Z);
    WriteCounter(writer, "scalew", m_ScaleW);
    WriteCounter(writer, "scaleh", m_ScaleH);
    WriteCounter(writer, "scaled", m_ScaleD);
    WriteFloat(writer, "rotatex", m_RotationAxis.x);
    WriteFloat(writer, "rotatey", m_RotationAxis.y);
    WriteFloat(writer, "rotatez", m_RotationAxis.z);
    WriteCounter(writer, "rotate", m_Rotation);
    WriteFloat(writer, "defaultrotatex", m_DefaultRotationAxis.x);
    WriteFloat(writer, "defaultrotatey", m_DefaultRotationAxis.y);
    WriteFloat(writer, "defaultrotatez", m_DefaultRotationAxis.z);
    WriteFloat(writer, "defaultrotateangle", m_DefaultRotationAngle);
    WriteCounter(writer, "lightx", m_LightX);
    WriteCounter(writer, "lighty", m_LightY);
    WriteCounter(writer, "colorr", m_ColorR);
    WriteCounter(writer, "colorb", m_ColorB);
    WriteCounter(writer, "colorg", m_ColorG);
    WriteCounter(writer, "alpha", m_Alpha);
    WriteInt(writer, "offsetx", m_OffsetX);
    WriteInt(writer, "offsety", m_OffsetY);
    WriteInt(writer, "bltstate", m_BlendState);
    WriteInt(writer, "layertype", m_Type);
    WriteInt(writer, "ismoveplay", m_MovePlay ? 1 : 0);
    WriteInt(writer, "isdrawplay", m_DrawPlay ? 1 : 0);
    WriteInt(writer, "createframe", m_CreateFrame);
    writer.WriteText(Vexa::String::FromASCII("layername"), m_Name);
    writer.Next();
    WriteInt(writer, "drawpriority", m_DrawPriority);
    WriteInt(writer, "zanzocreateframe", m_ZanzoCreateFrame);
    WriteInt(writer, "zanzomaxcount", m_ZanzoMaxCount);
    WriteInt(writer, "zanzoframe", m_ZanzoFrame);
    if (!m_Drawable)
        return;
    writer.BeginChild(Vexa::String::FromASCII("option"));
    {
        Vexa::CXMLWriter::ChildScope scope(&writer);
        m_Drawable->Save(writer);
    }
}

// Tables tie each key to a local variable. A new property therefore needs a variable, a table row,
// a store at the end and a matching line in Save. Keys that no table claims are passed over.
void CScriptLayer::Load(Vexa::CXMLReader& reader)
{
    using Vexa::CLinearCounter;
    // Everything is read first and stored at the end; a missing key leaves 0.
    CLinearCounter<float> x, y, z, scaleW, scaleH, scaleD, rotation, lightX, lightY;
    CLinearCounter<int> colorR, colorG, colorB, alpha;
    Vexa::VECTOR3DF axis{0, 0, 0}, defaultAxis{0, 0, 0};
    float defaultAngle = 0;
    int offsetX = 0, offsetY = 0, blendState = 0, type = 0, createFrame = 0, priority = 0;
    int zanzoCreateFrame = 0, zanzoMaxCount = 0, zanzoFrame = 0;
    int movePlay = 1, drawPlay = 1;
    Vexa::mstring name;
    boost::shared_ptr<ILayerDraw> drawable;

    struct FLOATCOUNTER
    {
        const char* stem;
        CLinearCounter<float>* counter;
    };
    struct INTCOUNTER
    {
        const char* stem;
        CLinearCounter<int>* counter;
    };
    struct VALUE
    {
        const char* key;
        int* value;
    };
    struct FLOATVALUE
    {
        const char* key;
        float* value;
    };
    const FLOATCOUNTER floatCounters[] = {{"posx", &x},          {"posy", &y},        {"posz", &z},
                                          {"scalew", &scaleW},   {"scaleh", &scaleH}, {"scaled", &scaleD},
                                          {"rotate", &rotation}, {"lightx", &lightX}, {"lighty", &lightY}};
    const INTCOUNTER intCounters[] = {
        {"colorr", &colorR}, {"colorg", &colorG}, {"colorb", &colorB}, {"alpha", &alpha}};
    const VALUE ints[] = {{"offsetx", &offsetX},
                          {"offsety", &offsetY},
                          {"bltstate", &blendState},
                          {"layertype", &type},
                          {"ismoveplay", &movePlay},
                          {"isdrawplay", &drawPlay},
                          {"createframe", &createFrame},
                          {"drawpriority", &priority},
                          {"zanzocreateframe", &zanzoCreateFrame},
                          {"zanzomaxcount", &zanzoMaxCount},
                          {"zanzoframe", &zanzoFrame}};
    const FLOATVALUE floats[] = {{"rotatex", &axis.x},
                                 {"rotatey", &axis.y},
                                 {"rotatez", &axis.z},
                                 {"defaultrotatex", &defaultAxis.x},
                                 {"defaultrotatey", &defaultAxis.y},
                                 {"defaultrotatez", &defaultAxis.z},
                                 {"defaultrotateangle", &defaultAngle}};

    for (; !reader.IsEnd(); reader.Next())
    {
        const std::string key = layerxml::Key(reader);
        if (key == "layername")
        {
            name = reader.GetText();
            continue;
        }
        if (key == "option")
        {
            // The drawable of the kind read so far, with its plain constructor; other kinds skip it.
            drawable = MakeLayerDraw(type);
            if (drawable)
            {
                reader.EnterChild();
                Vexa::CXMLReader::ChildScope scope(&reader);
                drawable->Load(reader);
            }
            continue;
        }
        bool found = false;
        for (const VALUE& v : ints)
            if (key == v.key)
            {
                *v.value = reader.GetInt();
                found = true;
            }
        // Exact keys are tried before the counter stems. The key rotatex, for one, begins with the
        // stem rotate; once found is set, ReadCounter is not asked about it.
        for (const FLOATVALUE& v : floats)
            if (!found && key == v.key)
            {
                *v.value = reader.GetFloat();
                found = true;
            }
        for (const FLOATCOUNTER& c : floatCounters)
            if (!found)
                found = layerxml::ReadCounter(reader, key, c.stem, *c.counter);
        for (const INTCOUNTER& c : intCounters)
            if (!found)
                found = layerxml::ReadCounter(reader, key, c.stem, *c.counter);
    }

    // A createFrame of 120 runs 120 updates and one of 1000 runs 300, though m_CreateFrame still
    // gets the full 1000. Zero or a negative count runs none.
    if (type == LAYERTYPE_EFFECT && drawable)
        for (int i = 0; i < std::min(createFrame, MAX_EFFECT_RESUME_STEPS); ++i)
            drawable->Update();

    using layerxml::Restored;
    // No member has changed up to here, so an exception while reading leaves the layer as it was.
    m_X = Restored(x);
    m_Y = Restored(y);
    m_Z = Restored(z);
    m_ScaleW = Restored(scaleW);
    m_ScaleH = Restored(scaleH);
    m_ScaleD = Restored(scaleD);
    m_Rotation = Restored(rotation);
    m_LightX = Restored(lightX);
    m_LightY = Restored(lightY);
    m_ColorR = Restored(colorR);
    m_ColorG = Restored(colorG);
    m_ColorB = Restored(colorB);
    m_Alpha = Restored(alpha);
    // Axes missing from the data arrive as (0, 0, 0) and become z here.
    m_RotationAxis = UnitAxis(axis);
    m_DefaultRotationAxis = UnitAxis(defaultAxis);
    m_DefaultRotationAngle = defaultAngle;
    m_OffsetX = offsetX;
    m_OffsetY = offsetY;
    // The blend state indexes the six-entry shader sets: a value outside the modes draws normally.
    m_BlendState = blendState >= 0 && blendState <= 4 ? blendState : 0;
    m_Type = static_cast<LAYERTYPE>(type);
    m_MovePlay = movePlay != 0 ? 1 : 0;
    m_DrawPlay = drawPlay != 0 ? 1 : 0;
    m_CreateFrame = createFrame;
    m_Name = name;
    m_DrawPriority = priority;
    // The frame count comes back too, so the trail keeps its rhythm: with interval 5 and frame 7
    // saved, the fourth update takes the next after-image, at frame 10.
    m_ZanzoCreateFrame = zanzoCreateFrame;
    m_ZanzoMaxCount = zanzoMaxCount;
    m_ZanzoFrame = zanzoFrame;
    m_Drawable = drawable;
    // Neither is in the saved data, so what the layer had before must not carry over into the
    // restored state.
    m_Erase.Clear();
    m_Zanzo.clear();
}
