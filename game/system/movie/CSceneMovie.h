#pragma once
// The opening movie: numbered JPEG pictures of a pack archive of their own, 24 a second, shown in step
// with the music clock of track 99. At most one picture is decoded a frame; pictures the clock has
// passed are counted as skipped and never decoded. A right click skips the movie.
//
// The clock is guarded against music that ends early, never starts or goes back to 0: the picture
// number never goes back, the movie ends once the music has played and stopped, and when the clock has
// not moved for 60 frames (while the scene runs on top) the scene's own frame count moves the pictures
// on.

#include "game/app/scene/CScenePimpl.h"

#include "vexa/Auxiliary/CTimer_timeGetTime.h"
#include "vexa/Graphic/CTextureModel.h"

class CSceneMovieImpl : public CSceneImplBase
{
public:
    static constexpr int LAST_PICTURE = 2384;
    static constexpr int PICTURES_PER_SECOND = 24;
    static constexpr int MUSIC_TRACK = 99;
    static constexpr int STALL_FRAMES = 60;
    static constexpr const char* TEXTURE_NAME = "CSceneMovie";

    ~CSceneMovieImpl() override;

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;
    void Resume() override;
    void Suspend() override;

    // Reads picture n into the texture; a picture that cannot be read ends the movie with a warning line.
    // False then.
    bool DecodePicture(int n);
    // The picture due now: the clock plus the average preparation time, in pictures, at most the last,
    // never below the one shown.
    int TargetPicture() const;
    // The music clock as the movie follows it, in milliseconds.
    int MovieClock() const { return m_Clock; }

    Vexa::CTimer_timeGetTime m_Timer;
    Vexa::CTextureModel m_Picture;
    int m_Mode = 0;
    int m_IsDone = 0;
    int m_CurrentPicture = -1;
    int m_Skipped = 0;
    int m_LastTimes[3] = {0, 0, 0};
    int m_TotalTimes[3] = {0, 0, 0};
    int m_Decoded = 0;
    int m_Tiles = 0;

private:
    void FinishMovie();
    void StartMusic();
    void StepClock();

    bool m_HasTexture = false;
    bool m_HasMusicStarted = false;
    bool m_IsSuspended = false;
    bool m_HasMusicMoved = false;
    int m_LastMusicPosition = 0;
    int m_Clock = 0;      // ms, never going back
    int m_MovedClock = 0; // the clock when the music last moved
    int m_StallFrames = 0;
};

class CSceneMovie : public CScenePimpl<CSceneMovieImpl>
{
};
