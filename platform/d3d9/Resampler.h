#pragma once
// Scaling a rectangle of a picture the way StretchRect does: column x of a width-pixel result
// samples the source at u = x0 + (x + 0.5) * sw / width (rows alike), addresses clamped at the
// picture's edges. Every pixel equals SamplePoint / SampleLinear at its centre, bit for bit. Linear
// filtering finds each column's and each row's taps and weights once per call, blends an output
// row's two source rows once per source column (vertical first, rounded, as the sampler does), then
// each output pixel's two blended columns. Rows may be scaled on several threads at once, each with
// its own RowCache.

#include "platform/d3d9/PipelineTypes.h"
#include "platform/d3d9/Sampler.h"

#include <cstdint>
#include <vector>

namespace platform::d3d9
{

class RectScaler
{
public:
    // from lies inside the source; width and height are at least 1.
    RectScaler(const TextureView& source, const PixelRect& from, int width, int height, bool linear);

    // The source columns m_Base, m_Base + 1, ... (clamped) of an output row blended vertically, and
    // which rows and weight they were blended from: consecutive output rows of one source row pair
    // blend them once.
    struct RowCache
    {
        std::vector<std::uint32_t> blend;
        int y0 = -1, y1 = -1;
        std::uint32_t fy = 0;
    };

    // Writes output row y (0 to height - 1), width pixels.
    void Row(int y, std::uint32_t* out) { Row(y, out, m_Cache, false); }
    // The same through cache, which belongs to the calling thread: the scaler itself is only read.
    // streamed: the row is written past the caches, for a result too large to be read again from
    // them; StreamedStoresDone must follow the last such row before other threads read it.
    void Row(int y, std::uint32_t* out, RowCache& cache, bool streamed) const;
    RowCache NewCache() const;

private:
    void BlendSourceRows(int y0, int y1, std::uint32_t fy, RowCache& cache) const;

    TextureView m_Source;
    PixelRect m_From;
    int m_Width, m_Height;
    bool m_Linear;
    bool m_Identity;
    // Point: the clamped source column of each output column. Linear: the left tap's index in
    // blended row of each output column.
    std::vector<std::int32_t> m_Taps;
    // Point: the clamped source row of each output row. Linear: the row position in 1/256 texel.
    std::vector<std::int32_t> m_Rows;
    // Linear: the weight f of each column's right tap, and (256 - f) | f << 16 four times a column
    // for the wide loop's multiply-adds.
    std::vector<std::uint32_t> m_Frac;
    std::vector<std::uint32_t> m_Weights;
    // Linear: the first source column of the blended rows, and how many columns they hold.
    int m_Base = 0;
    int m_Blended = 0;
    RowCache m_Cache;
};

} // namespace platform::d3d9
