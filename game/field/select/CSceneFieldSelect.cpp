/*
 * Runs a map screen on which the player picks a destination from place buttons, by mouse or arrow
 * keys. Initialize turns the input's markers into buttons, and a button's id is its index in both
 * m_Buttons and m_Input's markers, so the two lists must stay in step. Update advances the
 * animations and the GUI once loading is done; a click comes back through OnGUIMessage, which
 * stores the destination that Finalize hands out. ToBytes and FromBytes pack the input into a
 * fixed-size record for saves, and LoadState feeds the unpacked input through the same Initialize
 * as a fresh start.
 */
#include "game/field/select/CSceneFieldSelect.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/CSceneManager.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/LoadPoll.h"
#include "game/field/object/CharaObject.h"
#include "game/story/CGameRoutine.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Graphic/DrawSSA.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <cstring>
#include <iterator>

using namespace Vexa;

namespace
{
const char SOURCE[] = ".\\field\\select\\CSceneFieldSelect";

constexpr unsigned char VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;
constexpr RECT2DI FIXED_PICTURE{456, 88, 288, 176};
constexpr RECT2DI COUNTDOWN_LABEL{248, 160, 160, 40};
constexpr RECT2DI COUNTDOWN_MARK{408, 160, 40, 40};
// Layout of the resume record: four header fields in bytes 0 to 15, then markers of 16 bytes each,
// then the character ids. From 16 to 496 there is room for 30 markers, so a larger marker count
// would run into the ids.
constexpr int MARKER_BYTES = 16;
constexpr int MARKERS_AT = 16;
constexpr int CHARAS_AT = 496;

void PutInt(std::vector<unsigned char>& bytes, std::size_t at, std::int32_t value)
{
    // Copying by memcpy works at any alignment and uses the machine's byte order. The caller must
    // make sure that at + 4 lies within the vector.
    std::memcpy(bytes.data() + at, &value, 4);
}

std::int32_t GetInt(const std::vector<unsigned char>& bytes, std::size_t at)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

POINT2DF ToFloat(const POINT2DI& p)
{
    return POINT2DF{static_cast<float>(p.x), static_cast<float>(p.y)};
}

// The frame of an animation at a clock in 1/60-second ticks, looping over its length.
int LoopedFrame(CSpriteSSA& sprite, int ticks)
{
    const auto& file = sprite.GetInfo();
    if (!file)
        return 0;
    // A length below 1 would make the remainder below divide by zero.
    int length = sprite.GetLength();
    if (length < 1)
        length = 1;
    // The clock is wrapped first and then scaled to the file's frame rate: at length 120 and rate
    // 30, tick 130 wraps to 10 and gives frame 5. The product is taken in 64 bits so that it
    // cannot overflow an int.
    return static_cast<int>(static_cast<long long>(ticks % length) * file->m_FrameRate / 60);
}

void DrawAnimation(CGraphic& graphic, IGameApp& app, CSpriteSSA& sprite, CTexture& texture, int ticks,
                   const POINT2DF& at)
{
    if (!sprite.GetInfo())
        return;
    CSpriteSSA::PARTSTATELIST parts;
    sprite.GetPartsAtFrame(LoopedFrame(sprite, ticks), parts, false);
    // DrawSSA takes the extended graphic; when the one passed in is not of that type, the
    // application's own graphic is used.
    auto* ex = dynamic_cast<CGraphicEx*>(&graphic);
    DrawSSA(at, ex != nullptr ? *ex : app.GetGraphic(), texture, parts, 255);
}
} // namespace

// Indexed by a marker's placeSlot, in the same order as SLOT_PLATES, so an entry added or moved
// here must be added or moved there too. Each point is where the centre of the plate is drawn.
const POINT2DI CSceneFieldSelectImpl::SLOT_POSITIONS[PLACE_SLOTS] = {
    {74, 331},  {176, 226}, {251, 293}, {321, 224}, {420, 430}, {664, 446}, {448, 346},
    {400, 279}, {570, 335}, {358, 98},  {350, 183}, {511, 108}, {592, 167}, {720, 170},
    {698, 248}, {592, 259}, {667, 292}, {696, 328}, {735, 366}, {503, 226}, {428, 486},
    {428, 533}, {428, 585}, {512, 263}, {487, 311}, {600, 340}, {260, 183}};

// Slots 25 and 26 show the plates of 24 and 10.
const RECT2DI CSceneFieldSelectImpl::SLOT_PLATES[PLACE_SLOTS] = {
    {896, 0, 128, 32},   {923, 32, 70, 32},   {906, 64, 108, 32},  {924, 96, 69, 32},   {934, 128, 51, 32},
    {923, 160, 75, 32},  {907, 192, 109, 32}, {915, 224, 92, 32},  {915, 256, 90, 32},  {906, 288, 109, 32},
    {933, 320, 53, 32},  {921, 352, 71, 32},  {924, 384, 72, 32},  {908, 416, 107, 32}, {925, 448, 69, 32},
    {918, 480, 88, 32},  {924, 512, 73, 32},  {933, 544, 56, 32},  {932, 576, 56, 32},  {924, 608, 76, 32},
    {896, 672, 128, 32}, {896, 704, 128, 32}, {896, 736, 128, 32}, {920, 768, 80, 32},  {920, 800, 80, 32},
    {920, 800, 80, 32},  {933, 320, 53, 32}};

// Indexed by a marker's picture. Entry 0 means no picture: its width of -1 fails the width test in
// the button's Draw.
const RECT2DI CSceneFieldSelectImpl::PICTURE_RECTS[PICTURES] = {
    {0, 0, -1, -1},     {368, 864, 64, 80},  {0, 624, 64, 80},   {64, 624, 64, 80},  {128, 624, 64, 80},
    {192, 624, 96, 80}, {288, 624, 168, 80}, {0, 704, 72, 80},   {72, 704, 72, 80},  {144, 704, 112, 80},
    {256, 704, 80, 80}, {336, 704, 80, 80},  {0, 784, 56, 80},   {56, 784, 80, 80},  {136, 784, 48, 80},
    {184, 784, 56, 80}, {240, 784, 80, 80},  {320, 784, 72, 80}, {392, 784, 64, 80}, {0, 864, 64, 80},
    {64, 864, 72, 80},  {136, 864, 72, 80},  {208, 864, 96, 80}, {304, 864, 64, 80}, {0, 944, 88, 80},
    {88, 944, 88, 80},  {176, 944, 80, 80},  {256, 944, 64, 80}, {320, 944, 96, 80}};

// ---------------------------------------------------------------------------------------------------
// A place button

bool FieldSelectButtonListener::IsCollision(const POINT2DI& point)
{
    // The point is relative to the button's position. The box is 128 x 32 whatever the plate's own
    // width, and its right and bottom edges are outside: x 63 hits, x 64 does not.
    return -64 <= point.x && point.x < 64 && -16 <= point.y && point.y < 16;
}

// Steps the appearing animation once a frame: wait out the delay, stretch to 0.8 x 1.4, settle at
// 0.9 x 0.9, then stay in STATE_SHOWN, which Draw shows at full size.
void FieldSelectButtonListener::UpdateFrame()
{
    ++m_FrameCount;
    switch (m_State)
    {
    case STATE_WAIT:
        // The test follows the decrement, so a delay of 30 ends on the 31st call.
        if (--m_Delay < 0)
        {
            m_State = STATE_GROW;
            m_ScaleX = CLinearCounter<float>{0.0f, 0.8f, 5, 0};
            m_ScaleY = CLinearCounter<float>{1.0f, 1.4f, 5, 0};
        }
        break;
    case STATE_GROW:
        ++m_ScaleX.nowstep;
        ++m_ScaleY.nowstep;
        if (m_ScaleX.IsEnd() && m_ScaleY.IsEnd())
        {
            m_State = STATE_SETTLE;
            // Settling starts from the values just reached, so the size does not jump between the
            // two phases.
            m_ScaleX = CLinearCounter<float>{m_ScaleX.GetValue(), 0.9f, 5, 0};
            m_ScaleY = CLinearCounter<float>{m_ScaleY.GetValue(), 0.9f, 5, 0};
        }
        break;
    case STATE_SETTLE:
        ++m_ScaleX.nowstep;
        ++m_ScaleY.nowstep;
        if (m_ScaleX.IsEnd() && m_ScaleY.IsEnd())
            m_State = STATE_SHOWN;
        break;
    default:
        break;
    }
}

void FieldSelectButtonListener::Draw(const POINT2DI& position, CGraphic& graphic)
{
    if (m_State == STATE_WAIT)
        return;
    SIZE2DF scale{1.0f, 1.0f};
    POINT2DF at = ToFloat(position);
    if (m_State == STATE_SHOWN)
    {
        // The highlight shift of two pixels right and up applies only once the button is fully
        // shown, not while it is still scaling.
        if (m_Highlight)
        {
            at.x += 2;
            at.y -= 2;
        }
    }
    else
    {
        scale = SIZE2DF{m_ScaleX.GetValue(), m_ScaleY.GetValue()};
    }
    // The pivot is the picture's left edge, 10 pixels above its bottom: an 80-pixel picture
    // reaches 70 pixels above the position and 10 below it. It is drawn first, so the plate covers
    // its foot.
    if (m_Picture.w > 0)
        graphic.DrawTextureScaled(*m_pParts, at, m_Picture, POINT2DF{0, static_cast<float>(m_Picture.h - 10)},
                                  255, scale);
    graphic.DrawTextureScaled(*m_pParts, at, m_Plate,
                              POINT2DF{static_cast<float>(m_Plate.w / 2), static_cast<float>(m_Plate.h / 2)},
                              255, scale);
}

// ---------------------------------------------------------------------------------------------------
// The resume record

std::vector<unsigned char> CSceneFieldSelectImpl::ToBytes(const CSceneFieldSelectInput& input, int bgmNo)
{
    // The zero fill matters: an unused marker entry keeps destination 0, which FromBytes takes as
    // the end of the list.
    std::vector<unsigned char> bytes(RESUME_SIZE, 0);
    bytes[0] = input.m_AltPictures;
    PutInt(bytes, 4, input.m_FieldCountdown);
    PutInt(bytes, 8, bgmNo);
    PutInt(bytes, 12, input.m_MapIndex);
    // Entries beyond the record's room are dropped with a warning; the save itself still goes
    // through.
    if (input.m_Markers.size() > static_cast<std::size_t>(RESUME_MARKERS) ||
        input.m_CharaIds.size() > static_cast<std::size_t>(RESUME_CHARAS))
        CWarning(SOURCE, __LINE__) << Sjis("フィールドセレクトの再開データに入りきりません ")
                                   << input.m_Markers.size() << " " << input.m_CharaIds.size();
    for (std::size_t i = 0; i < input.m_Markers.size() && i < static_cast<std::size_t>(RESUME_MARKERS); ++i)
    {
        const CSceneFieldSelectInput::MARKERINFO& m = input.m_Markers[i];
        const std::size_t at = MARKERS_AT + MARKER_BYTES * i;
        PutInt(bytes, at, m.destination);
        PutInt(bytes, at + 4, m.placeSlot);
        PutInt(bytes, at + 8, m.picture);
        bytes[at + 12] = m.flag1;
        bytes[at + 13] = m.flag2;
    }
    // Unused id places are filled with -1 rather than left at 0, because -1 is the end mark
    // FromBytes looks for.
    for (std::size_t i = 0; i < static_cast<std::size_t>(RESUME_CHARAS); ++i)
        PutInt(bytes, CHARAS_AT + 4 * i, i < input.m_CharaIds.size() ? input.m_CharaIds[i] : -1);
    return bytes;
}

bool CSceneFieldSelectImpl::FromBytes(const std::vector<unsigned char>& bytes, CSceneFieldSelectInput& out)
{
    // Checked before anything is written, so out is untouched when this returns false. It also
    // keeps the fixed offsets read below inside the vector; longer input is accepted and its tail
    // ignored.
    if (bytes.size() < static_cast<std::size_t>(RESUME_SIZE))
        return false;
    out.m_MapIndex = GetInt(bytes, 12);
    out.m_BGMNo = GetInt(bytes, 8);
    out.m_Markers.clear();
    out.m_CharaIds.clear();
    for (std::size_t i = 0; i < static_cast<std::size_t>(RESUME_MARKERS); ++i)
    {
        const std::size_t at = MARKERS_AT + MARKER_BYTES * i;
        CSceneFieldSelectInput::MARKERINFO m;
        m.destination = GetInt(bytes, at);
        // Destination 0 ends the list, so a marker stored with that destination would hide the
        // ones after it.
        if (m.destination == 0)
            break;
        m.placeSlot = GetInt(bytes, at + 4);
        m.picture = GetInt(bytes, at + 8);
        m.flag1 = bytes[at + 12];
        m.flag2 = bytes[at + 13];
        out.m_Markers.push_back(m);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(RESUME_CHARAS); ++i)
    {
        const int id = GetInt(bytes, CHARAS_AT + 4 * i);
        if (id == -1)
            break;
        out.m_CharaIds.push_back(id);
    }
    out.m_FieldCountdown = GetInt(bytes, 4);
    out.m_AltPictures = bytes[0];
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The scene

CSceneFieldSelectImpl::~CSceneFieldSelectImpl()
{
    // The buttons are taken out of the GUI manager while both still exist, since the manager holds
    // pointers to them.
    ClearButtons();
}

void CSceneFieldSelectImpl::ClearButtons()
{
    // Unregister first, then clear: clearing the vector first would leave the manager with
    // pointers to destroyed buttons.
    for (CGUIButton& button : m_Buttons)
        m_GUI.DeleteParts(button);
    m_Buttons.clear();
    m_OrderX.clear();
    m_OrderY.clear();
}

mstring CSceneFieldSelectImpl::GetCaption()
{
    return Mstr("フィールドセレクト");
}

FieldSelectButtonListener& CSceneFieldSelectImpl::Look(int id)
{
    // The cast is unchecked. It holds because Initialize gives each button a
    // FieldSelectButtonListener; id must be a valid index into m_Buttons.
    return static_cast<FieldSelectButtonListener&>(*m_Buttons[static_cast<std::size_t>(id)].GetListener());
}

void CSceneFieldSelectImpl::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    auto record = boost::dynamic_pointer_cast<CSceneFieldSelectInput>(input);
    if (!record)
        throw CException(SOURCE, Mstr("フィールドセレクトの入力がありません"), __LINE__);
    // Slots and pictures index the tables (a damaged save can hold anything): markers whose slot is
    // outside them are left out, pictures outside them become none.
    bool clean = true;
    for (const CSceneFieldSelectInput::MARKERINFO& m : record->m_Markers)
        clean =
            clean && m.placeSlot >= 0 && m.placeSlot < PLACE_SLOTS && m.picture >= 0 && m.picture < PICTURES;
    if (!clean)
    {
        CWarning(SOURCE, __LINE__) << Sjis("フィールドセレクトの入力に範囲外の場所があります");
        // The repair is made on a copy, so the caller's input stays as it was.
        auto copy = boost::make_shared<CSceneFieldSelectInput>(*record);
        copy->m_Markers.clear();
        for (CSceneFieldSelectInput::MARKERINFO m : record->m_Markers)
        {
            if (m.placeSlot < 0 || m.placeSlot >= PLACE_SLOTS)
                continue;
            if (m.picture < 0 || m.picture >= PICTURES)
                m.picture = 0;
            copy->m_Markers.push_back(m);
        }
        record = copy;
    }
    // The repaired record is the one kept, because OnGUIMessage looks up a clicked button's id in
    // its markers and the buttons below are built from the same list.
    m_Input = record;
    m_MapIndex = record->m_MapIndex;
    m_Result = 0;

    CMouseCursor& cursor = m_pApp->GetCursor();
    cursor.SetAnimation(0);
    // Only the top mode is replaced; an empty stack gets one entry first, as back() on an empty
    // container is undefined.
    if (cursor.m_Mode.empty())
        cursor.m_Mode.push_back(0);
    else
        cursor.m_Mode.back() = 0;

    const bool alt = record->m_AltPictures != 0;
    m_Background.LoadFile(
        String::FromASCII(alt ? "System\\FieldSelect\\bg_y.bmp" : "System\\FieldSelect\\bg.bmp"));
    m_Clouds.LoadFile(String::FromASCII("System\\FieldSelect\\kumo.ssa"));
    m_Parts.LoadFile(
        String::FromASCII(alt ? "System\\FieldSelect\\Parts01_y.png" : "System\\FieldSelect\\Parts01.png"));

    // Buttons from an earlier call must leave the manager before the vector is resized.
    ClearButtons();
    m_GUI.Initialize(&m_pApp->GetMouse(), &m_pApp->GetKeybord(), nullptr);
    m_GUI.SetMessageFunction(boost::bind(&CSceneFieldSelectImpl::OnGUIMessage, this, boost::placeholders::_1,
                                         boost::placeholders::_2));
    // Sized once: the GUI manager keeps pointers to the buttons.
    m_Buttons.resize(record->m_Markers.size());
    for (std::size_t i = 0; i < record->m_Markers.size(); ++i)
    {
        const CSceneFieldSelectInput::MARKERINFO& m = record->m_Markers[i];
        const RECT2DI plate = m.flag2 ? ALT_PLATE : SLOT_PLATES[m.placeSlot];
        const POINT2DI position = SLOT_POSITIONS[m.placeSlot];
        const int id = static_cast<int>(i);
        CGUIButton& button = m_Buttons[i];
        // The delay grows with the index, so the buttons appear one after another: 30 for the
        // first, 40 for the second, 60 for the fourth.
        button.SetListener(boost::make_shared<FieldSelectButtonListener>(
            &m_Parts, plate, PICTURE_RECTS[m.picture], m.flag1, 30 + 10 * id));
        button.SetPosition(position);
        m_GUI.RegistParts(id, button);
        // Sorted by x, then y, then id. The id keeps two markers on the same slot as separate
        // entries, which the set would otherwise merge.
        m_OrderX.insert(ORDERKEY{position.x, position.y, id});
        m_OrderY.insert(ORDERKEY{position.y, position.x, id});
    }

    const std::size_t n = record->m_CharaIds.size();
    m_CharaSprites.assign(n, CSpriteSSA());
    m_CharaTextures.assign(n, CTextureFile());
    for (std::size_t j = 0; j < n; ++j)
    {
        const int id = record->m_CharaIds[j];
        // The running pose, facing the viewer: pattern 2's first sprite, never turned.
        m_CharaSprites[j].LoadFile(CharaObject::GetPatternName(id, 4));
        m_CharaTextures[j].LoadFile(CharaObject::GetCharaPictureName(id));
    }

    PlayFieldTrack(*m_pApp, record->m_BGMNo);

    // These counters only move in Update after loading has finished, so the opening animation is
    // not used up behind the black loading picture.
    m_Frame = 0;
    m_Zoom = CLinearCounter<float>{1.1f, 1.0f, 20, 0};
    m_CharaSlide = CLinearCounter<int>{350, 0, 30, 0};
    m_CountdownSlide = CLinearCounter<int>{-100, 0, 30, 0};
}

void CSceneFieldSelectImpl::Finalize(boost::shared_ptr<ISceneOutput>& output)
{
    auto result = boost::make_shared<CSceneFieldSelectOutput>();
    // Stays 0, as set in Initialize, unless a button was clicked.
    result->m_Destination = m_Result;
    output = result;
}

void CSceneFieldSelectImpl::LoadState(const std::vector<unsigned char>& bytes)
{
    auto input = boost::make_shared<CSceneFieldSelectInput>();
    if (!FromBytes(bytes, *input))
    {
        // The game state knows which places the story offers now: build the input from it again.
        CWarning(SOURCE, __LINE__) << Sjis("フィールドセレクトの再開データが短すぎます ") << bytes.size();
        auto* routine = dynamic_cast<CGameRoutine*>(&m_pApp->GetGameRoutine());
        // The rebuild needs the full game routine; with any other kind there is nothing to build
        // an input from, so loading fails here.
        if (routine == nullptr)
            throw CException(SOURCE, Mstr("フィールドセレクトにゲームの状態がありません"), __LINE__);
        routine->GetImpl().MakeFieldSelectInput(input);
    }
    Initialize(input);
}

void CSceneFieldSelectImpl::SaveState(std::vector<unsigned char>& bytes)
{
    // The track saved is the one the player reports now, not the input's m_BGMNo, so a change of
    // music since the scene began is kept.
    bytes = ToBytes(*m_Input, m_pApp->GetBGMPlayer().GetCurrentTrack());
}

bool CSceneFieldSelectImpl::IsLoading()
{
    // Everything is polled each time, so that a failed load is reported as soon as it is known.
    bool loading = false;
    // The call stands to the left of ||; on the right it would be skipped as soon as loading was
    // true.
    for (CSpriteSSA& sprite : m_CharaSprites)
        loading = IsStillLoading(sprite) || loading;
    for (CTextureFile& texture : m_CharaTextures)
        loading = IsStillLoading(texture) || loading;
    loading = IsStillLoading(m_Background) || loading;
    loading = IsStillLoading(m_Clouds) || loading;
    loading = IsStillLoading(m_Parts) || loading;
    return loading;
}

void CSceneFieldSelectImpl::Update()
{
    if (IsLoading())
        return;
    ++m_Frame;
    ++m_Zoom.nowstep;
    ++m_CharaSlide.nowstep;
    ++m_CountdownSlide.nowstep;
    // A right push ends the frame here, so the arrow keys and buttons are not handled in the same
    // frame.
    if (m_pApp->GetMouse().IsRightPushed())
    {
        m_pApp->GetSceneManager().DoSystemCommand(2);
        return;
    }
    MoveFocusByKeys();
    m_GUI.UpdateFrame();
}

// Moves the focus to the neighbour in the sorted order of the pressed axis, wrapping at both ends.
// For ids 0, 1, 2 at (74, 331), (176, 226), (251, 293) the x order is 0, 1, 2 and the y order 1,
// 2, 0: right from 2 wraps to 0, and down from 0 wraps to 1.
void CSceneFieldSelectImpl::MoveFocusByKeys()
{
    const CKeybord& keys = m_pApp->GetKeybord();
    const bool left = keys.IsPushed(VK_LEFT), up = keys.IsPushed(VK_UP), right = keys.IsPushed(VK_RIGHT),
               down = keys.IsPushed(VK_DOWN);
    if (!left && !up && !right && !down)
        return;
    const IGUIParts* focus = m_GUI.GetFocusParts();
    if (focus == nullptr)
        return;
    const int id = focus->GetID();
    if (id < 0 || static_cast<std::size_t>(id) >= m_Buttons.size())
        return;
    const POINT2DI p = m_Buttons[static_cast<std::size_t>(id)].GetPosition();
    // Left or right takes precedence over up or down; with opposite keys pressed together, right
    // and down win.
    const bool horizontal = left || right;
    const std::set<ORDERKEY>& order = horizontal ? m_OrderX : m_OrderY;
    // Must be built exactly as in Initialize, or the search fails and the focus stays. Moving a
    // button after registration would therefore need its keys renewed.
    const ORDERKEY key = horizontal ? ORDERKEY{p.x, p.y, id} : ORDERKEY{p.y, p.x, id};
    auto at = order.find(key);
    if (at == order.end())
        return;
    const bool forward = horizontal ? right : down;
    if (forward)
    {
        if (++at == order.end())
            at = order.begin();
    }
    else
    {
        if (at == order.begin())
            at = order.end();
        // Stepping back from end() gives the last entry. The set cannot be empty here, since the
        // search found the focused button.
        --at;
    }
    m_GUI.SetFocus(std::get<2>(*at));
}

void CSceneFieldSelectImpl::OnGUIMessage(unsigned int id, GUIMESSAGE message)
{
    if (message == GUIMESSAGE_FOCUSIN)
    {
        m_pApp->PlaySystemSound(0);
        return;
    }
    // The range check guards the marker lookup below; other messages and unknown ids are ignored.
    if (message != GUIMESSAGE_BUTTONCLICK || id >= m_Input->m_Markers.size())
        return;
    m_Result = m_Input->m_Markers[id].destination;
    Finish();
    m_pApp->PlaySystemSound(1);
}

// Paints back to front: background, place buttons, clouds over them, the fixed picture, the
// characters and last the countdown row.
void CSceneFieldSelectImpl::Draw(CGraphic& graphic)
{
    if (IsLoading())
    {
        graphic.FillRect(RECT2DF{0, 0, 800, 600}, COLOR_A8R8G8B8{0, 0, 0, 255});
        return;
    }
    const float zoom = m_Zoom.GetValue();
    // Point and pivot are both the screen's centre, so the zoom from 1.1 down to 1.0 closes in
    // evenly on all sides.
    graphic.DrawTextureScaled(m_Background, POINT2DF{400, 300}, RECT2DI{0, 0, 800, 600}, POINT2DF{400, 300},
                              255, SIZE2DF{zoom, zoom});
    m_GUI.Draw(graphic);
    DrawAnimation(graphic, *m_pApp, m_Clouds, m_Parts, m_Frame, POINT2DF{0, 0});
    graphic.DrawTexture(m_Parts, POINT2DF{145, 507}, FIXED_PICTURE, POINT2DF{144, 88}, 255);

    const int n = static_cast<int>(m_CharaSprites.size());
    for (int j = 0; j < n; ++j)
        DrawAnimation(graphic, *m_pApp, m_CharaSprites[static_cast<std::size_t>(j)],
                      m_CharaTextures[static_cast<std::size_t>(j)], m_Frame / 2,
                      POINT2DF{static_cast<float>(CharaX(m_CharaSlide.GetValue(), n, j)), 569});

    // At the slide's start of -100 the 40-pixel label sits at y -90 and the marks are centred at y
    // -33, all above the screen; they reach y 10 and 67 when the slide ends.
    static const COUNTDOWNROW ROW{COUNTDOWN_LABEL,    {635, 10}, COUNTDOWN_MARK, {20, 20}, 772, 45, 67,
                                  MAX_COUNTDOWN_MARKS};
    DrawCountdownRow(graphic, m_Parts, m_Input->m_FieldCountdown, m_CountdownSlide.GetValue(), ROW);
}

boost::shared_ptr<CSurfaceRenderTarget> CSceneFieldSelectImpl::CreateThumbnail()
{
    // Uses the ordinary Draw, so a thumbnail taken while files are still loading is black.
    return DrawFieldThumbnail(m_pApp->GetGraphic(), [this](CGraphic& graphic) { Draw(graphic); });
}
