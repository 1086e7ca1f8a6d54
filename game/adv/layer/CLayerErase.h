#pragma once
// How a layer leaves the scene: a fade of its alpha, a dissolve through a mask picture, or a break into
// convex pieces that fly apart from a centre, turn about x and fall. The layer steps it every frame,
// the drawables read it while they draw, and the layer list removes the layer when it has ended.

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTextureFile.h"

#include <vector>

enum ERASETYPE : int
{
    ERASETYPE_NONE = 0,
    ERASETYPE_ALPHA = 1,
    ERASETYPE_MASK = 2,
    ERASETYPE_DIVISION = 3,
};

// A point of a piece's outline: picture coordinates (y up from the picture's bottom, z 0), from which
// the texture coordinates come, and the coordinates relative to the piece's centroid, from which the
// vertex comes.
struct ERASEPOINT
{
    float x = 0, y = 0, z = 0;
    float localX = 0, localY = 0, localZ = 0;
};

// One convex piece of a division erase, its outline in order around its edge.
struct ERASEPIECE
{
    std::vector<ERASEPOINT> outline;
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    Vexa::CLinearCounter<float> rotation; // degrees
    float speed = 0;                      // units a frame
};

// A vertex of a piece as it is drawn: where it stands before the layer's world matrix, and the picture
// point it shows.
struct ERASEVERTEX
{
    float x = 0, y = 0, z = 0;
    float pictureX = 0, pictureY = 0, pictureZ = 0;
};

// Where the edge a-b meets the segment p1-p2, written to out (with out's local coordinates left as
// given); false when they do not meet or run parallel.
bool IntersectSegments(const ERASEPOINT& a, const ERASEPOINT& b, const ERASEPOINT& p1, const ERASEPOINT& p2,
                       ERASEPOINT& out);

class CLayerErase
{
public:
    // More cuts than this are not made: the pieces would grow as k (k + 1) / 2 + 1.
    static constexpr int MAX_CUTS = 64;
    // A division erase ends after this many frames.
    static constexpr int DIVISION_FRAMES = 300;

    // Fades 255 to 0 over frames.
    void BeginAlpha(int frames);
    // Dissolves through the picture of the file over frames; the picture starts loading.
    void BeginMask(const Vexa::mstring& maskFile, int frames);
    // Breaks the width x height picture with count random cuts, the pieces flying away from the centre
    // (cx, cy) at (speedLow + a random part below |speedHigh - speedLow|) / 1000 units a frame and
    // falling by gravity / 1000.
    void BeginDivision(int width, int height, int count, int cx, int cy, int speedLow, int speedHigh,
                       int gravity);
    // One frame of the current erase.
    void Update();
    // No erase; mask picture and pieces released.
    void Clear();
    // The alpha or mask counter has run out, or the division has lasted its frames.
    bool IsEnded() const;

    // The dissolve's phase (1 while the mask value is 256 or more) and threshold at this frame.
    void GetMaskState(int& phase, int& threshold) const;
    Vexa::CTextureFile& GetMaskPicture() { return m_MaskPicture; }
    // One vertex list a piece, each point turned by the piece's rotation about x and moved to its place.
    std::vector<std::vector<ERASEVERTEX>> BuildPieceVertices() const;

    // A random segment across the rectangle widened by 100 on every side, from one edge to another.
    static void MakeCutLine(int width, int height, ERASEPOINT& first, ERASEPOINT& second);
    // Splits every piece present now by the segment from p1 to p2.
    void SplitPieces(const ERASEPOINT& p1, const ERASEPOINT& p2);

    ERASETYPE GetType() const { return m_Type; }
    const Vexa::CLinearCounter<int>& GetAlpha() const { return m_Alpha; }
    const Vexa::CLinearCounter<int>& GetMask() const { return m_Mask; }
    const std::vector<ERASEPIECE>& GetPieces() const { return m_Pieces; }
    float GetGravity() const { return m_Gravity; }
    int GetDivisionFrame() const { return m_DivisionFrame; }

private:
    ERASETYPE m_Type = ERASETYPE_NONE;
    Vexa::CLinearCounter<int> m_Alpha;
    Vexa::CTextureFile m_MaskPicture;
    Vexa::CLinearCounter<int> m_Mask;
    std::vector<ERASEPIECE> m_Pieces;
    float m_Gravity = 0;
    int m_DivisionFrame = 0;
};
