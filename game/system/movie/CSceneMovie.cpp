/*
 * Plays a movie made of numbered JPEG pictures in time with a music track. Initialize mounts the
 * archive and decodes picture 0, and the first Update starts the music. From then on each Draw
 * advances the clock, works out the picture due and decodes it, skipping pictures when it is late.
 * Update ends the movie on a right click, after the last picture or when the music has stopped;
 * Finalize then stops the player and unmounts the archive. All pictures use one texture name,
 * which the destructor deletes.
 */
#include "game/system/movie/CSceneMovie.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/SceneRecords.h"
#include "game/system/look/ScreenInput.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/CPackFileManager.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CJPEGLoader.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstdio>

using namespace Vexa;

namespace
{
constexpr unsigned char VK_A = 'A';
constexpr unsigned char VK_Q = 'Q';
} // namespace

CSceneMovieImpl::~CSceneMovieImpl()
{
    // The flag is set only after a texture was registered, so a movie whose first picture failed
    // deletes nothing.
    if (m_HasTexture && m_pApp)
        m_pApp->GetGraphic().DeleteTexture(String::FromASCII(TEXTURE_NAME));
}

void CSceneMovieImpl::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    const auto movieInput = boost::dynamic_pointer_cast<CSceneMovieInput>(input);
    m_Mode = movieInput ? movieInput->m_Mode : 0;
    // Either archive is mounted as "opening", so DecodePicture builds the same paths in both
    // modes. The mount has to come before the first decode below.
    CPackFileManager::GetInstance().Mount(String::FromASCII(m_Mode == 1 ? "opening_low.dat" : "opening.dat"),
                                          String::FromASCII("opening"));
    HideCursor(m_pApp->GetCursor());
    m_IsDone = 0;
    m_CurrentPicture = -1;
    m_Skipped = 0;
    m_Decoded = 0;
    m_Tiles = 0;
    std::fill(std::begin(m_LastTimes), std::end(m_LastTimes), 0);
    std::fill(std::begin(m_TotalTimes), std::end(m_TotalTimes), 0);
    m_Picture = CTextureModel(SIZE2DI{0, 0}, String::FromASCII(TEXTURE_NAME), PIXELFORMAT_NONE);
    m_HasMusicStarted = false;
    // Kept last: a failed decode sets m_IsDone, which the resets above would otherwise clear
    // again.
    DecodePicture(0);
}

void CSceneMovieImpl::StartMusic()
{
    m_HasMusicStarted = true;
    MarkTrackHeard(m_pApp->GetSystemData(), MUSIC_TRACK);
    CBGMPlayer& player = m_pApp->GetBGMPlayer();
    player.Load(MUSIC_TRACK);
    player.Play(-1, false);
    // The starting point for StepClock: only a position beyond this one counts as the music
    // moving.
    m_LastMusicPosition = player.m_Position;
    // A negative position must not put the clock before the first picture.
    m_Clock = std::max(0, player.m_Position);
    m_MovedClock = m_Clock;
    m_StallFrames = 0;
    m_HasMusicMoved = false;
}

void CSceneMovieImpl::Finalize(boost::shared_ptr<ISceneOutput>&)
{
    m_pApp->GetBGMPlayer().Stop();
    // Unmounting by the archive's name removes whichever archive is mounted under "opening", so no
    // mount is left behind however often the movie runs.
    CPackFileManager::GetInstance().Unmount(String::FromASCII("opening.dat"));
}

void CSceneMovieImpl::FinishMovie()
{
    // Freezes the movie: Update returns at once, and Draw repeats the last decoded picture without
    // advancing the clock.
    m_IsDone = 1;
    Finish();
}

bool CSceneMovieImpl::DecodePicture(int n)
{
    char name[32];
    // Seven digits with leading zeros: picture 42 is opening\no0000042.jpg.
    std::snprintf(name, sizeof(name), "opening\\no%07d.jpg", n);
    const unsigned int t0 = m_Timer.GetTime();
    auto buffer = boost::make_shared<CTextureBufferMemory>();
    try
    {
        LoadJPEGImage(String::FromASCII(name), *buffer);
    }
    catch (const CException& e)
    {
        LogException(e);
        // A picture that cannot be loaded ends the movie instead of passing the exception on.
        // m_Picture and m_CurrentPicture still describe the last good one.
        FinishMovie();
        return false;
    }
    const unsigned int t1 = m_Timer.GetTime();
    m_Picture = CTextureModel(buffer->GetSize(), String::FromASCII(TEXTURE_NAME), buffer->GetFormat());
    const unsigned int t2 = m_Timer.GetTime();
    m_pApp->GetGraphic().RegistTexture(String::FromASCII(TEXTURE_NAME), buffer);
    m_HasTexture = true;
    const unsigned int t3 = m_Timer.GetTime();
    ++m_Decoded;
    // Decoding, model and registration times. The unsigned differences stay right even if the
    // timer wraps between two readings.
    const int times[3] = {static_cast<int>(t1 - t0), static_cast<int>(t2 - t1), static_cast<int>(t3 - t2)};
    for (int k = 0; k < 3; ++k)
    {
        m_TotalTimes[k] += times[k];
        m_LastTimes[k] = times[k];
    }
    m_CurrentPicture = n;
    return true;
}

int CSceneMovieImpl::TargetPicture() const
{
    // Guards the division below while nothing has been decoded.
    if (m_Decoded == 0)
        return m_CurrentPicture;
    const long long preparation =
        (static_cast<long long>(m_TotalTimes[0]) + m_TotalTimes[1] + m_TotalTimes[2]) / m_Decoded;
    // The average preparation time is added so that the chosen picture is the one due when it is
    // ready, not when its decoding begins. If there were 30 pictures a second, clock 1000 and
    // preparation 20 would give 1020 * 30 / 1000 = 30.
    const long long target = (preparation + m_Clock) * PICTURES_PER_SECOND / 1000;
    // Never goes back and never passes the last picture. As each new picture comes from this
    // clamp, the lower bound cannot rise above the upper one.
    return static_cast<int>(std::clamp<long long>(target, m_CurrentPicture, LAST_PICTURE));
}

void CSceneMovieImpl::StepClock()
{
    CBGMPlayer& player = m_pApp->GetBGMPlayer();
    const int position = player.m_Position;
    if (position > m_LastMusicPosition)
    {
        // The music moves on: it leads, but never takes the pictures back.
        m_HasMusicMoved = true;
        m_StallFrames = 0;
        m_Clock = std::max(m_Clock, position);
        m_MovedClock = m_Clock;
    }
    else if (!m_IsSuspended)
    {
        ++m_StallFrames;
        if (m_StallFrames >= STALL_FRAMES)
            m_Clock = std::max(m_Clock, m_MovedClock + static_cast<int>(m_StallFrames * 1000LL / 60));
    }
    // Stored even when the position fell, so after a jump back the next rise counts as movement
    // again, while the max above holds the clock.
    m_LastMusicPosition = position;
}

void CSceneMovieImpl::Update()
{
    if (m_IsDone)
        return;
    // The music starts with the movie's first frame, not at its creation: a movie made during the
    // program's start-up passes (which update and draw no scene) would lose that much of its music
    // before its first picture is shown.
    if (!m_HasMusicStarted)
        StartMusic();
    if (m_pApp->GetMouse().IsRightPushed())
    {
        Finish();
        return;
    }
    // Draw has already shown the last picture by the time the next Update sees it here.
    if (m_CurrentPicture >= LAST_PICTURE)
    {
        FinishMovie();
        return;
    }
    const CKeybord& keys = m_pApp->GetKeybord();
    if (keys.IsDown(VK_Q) && keys.IsPushed(VK_A))
        m_Tiles = (m_Tiles + 1) % 16;
    // Music that has played and stopped by itself ends the movie, wherever its pictures are.
    if (m_HasMusicMoved && !m_IsSuspended && !m_pApp->GetBGMPlayer().IsPlaying())
        FinishMovie();
}

void CSceneMovieImpl::Draw(CGraphic& graphic)
{
    if (m_Decoded == 0)
        return;
    if (!m_IsDone && m_HasMusicStarted)
    {
        // The clock is read where the picture is chosen: the scene manager may hold the updates back
        // (while its own pictures load) but the music runs on.
        StepClock();
        const int target = TargetPicture();
        if (target != m_CurrentPicture)
        {
            // Going from picture 10 to 13 skips two, 11 and 12.
            m_Skipped += target - m_CurrentPicture - 1;
            if (!DecodePicture(target))
                return;
        }
    }
    const SIZE2DI size = m_Picture.GetSize();
    const RECT2DI source{0, 0, size.w, size.h};
    const POINT2DF middle{static_cast<float>(size.w / 2), static_cast<float>(size.h / 2)};
    if (m_Mode == 1)
    {
        graphic.DrawTextureScaled(m_Picture, POINT2DF{400, 300}, source, middle, 255, SIZE2DF{2, 2});
        return;
    }
    if (m_Tiles == 0)
    {
        graphic.DrawTexture(m_Picture, POINT2DF{400, 300}, source, middle, 255);
        return;
    }
    const int n = m_Tiles;
    // The extra half percent closes the gaps left by whole-number tile steps. For a picture 800
    // wide and n = 3 the step is 266 and each tile 268 wide.
    const float scale = 1.005f / static_cast<float>(n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            graphic.DrawTextureScaled(
                m_Picture,
                POINT2DF{static_cast<float>(i * (size.w / n)), static_cast<float>(j * (size.h / n))}, source,
                POINT2DF{0, 0}, 255, SIZE2DF{scale, scale});
}

void CSceneMovieImpl::Resume()
{
    m_IsSuspended = false;
    // Frames stalled before the pause must not count towards a new stall.
    m_StallFrames = 0;
    m_pApp->GetBGMPlayer().Resume();
}

void CSceneMovieImpl::Suspend()
{
    // Also keeps Update from taking the paused player for music that has ended.
    m_IsSuspended = true;
    m_pApp->GetBGMPlayer().Pause();
}
