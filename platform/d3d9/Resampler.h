#pragma once
// Scaling a rectangle of a picture the way StretchRect does: column x of a width-pixel result
// samples the source at u = x0 + (x + 0.5) * sw / width (rows alike), addresses clamped at the
// picture's edges. Every pixel equals SamplePoint / SampleLinear at its centre, bit for bit. Linear
// filtering finds each column's and each row's taps and weights once per call, blends an output
// row's two source rows once per source column (vertical first, rounded, as the sampler does), then
// each output pixel's two blended columns.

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

    // Writes output row y (0 to height - 1), width pixels.
    void Row(int y, std::uint32_t* out);

private:
    void BlendSourceRows(int y0, int y1, std::uint32_t fy);

    TextureView m_Source;
    PixelRect m_From;
    int m_Width, m_Height;
    bool m_Linear;
    bool m_Identity;
    // Point: the clamped source column of each output column. Linear: the left tap's index in
    // m_Blend of each output column.
    std::vector<std::int32_t> m_Taps;
    // Point: the clamped source row of each output row. Linear: the row position in 1/256 texel.
    std::vector<std::int32_t> m_Rows;
    // Linear: the weight f of each column's right tap, and (256 - f) | f << 16 four times a column
    // for the wide loop's multiply-adds.
    std::vector<std::uint32_t> m_Frac;
    std::vector<std::uint32_t> m_Weights;
    // Linear: the source columns m_Base, m_Base + 1, ... (clamped) of the current output row blended
    // vertically, and which rows and weight they were blended from.
    int m_Base = 0;
    std::vector<std::uint32_t> m_Blend;
    int m_BlendY0 = -1, m_BlendY1 = -1;
    std::uint32_t m_BlendFy = 0;
};

} // namespace platform::d3d9
