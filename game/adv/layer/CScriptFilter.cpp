/*
 * Keeps at most one full-screen filter and turns script commands and saved data into calls on it.
 * Each Begin method goes through Make, which ends the old filter, sets up the new one and records
 * its type. SetState relies on that type to cast the shared pointer to the right class before it
 * writes fields or starts fades. Save writes the type and then the filter's own data; Load makes a
 * filter from the type first and lets it read the rest. The screen size must be set before a
 * filter is begun, as Make passes it on.
 */
#include "game/adv/layer/CScriptFilter.h"

#include "game/adv/layer/LayerFilters.h"
#include "game/adv/layer/LayerXml.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"

#include <boost/make_shared.hpp>

namespace
{
const char SOURCE[] = ".\\adv\\layer\\CScriptFilter.cpp";

using layerfilter::Frames;

// The value at index, 0 when the command gave fewer.
int Optional(const std::vector<int>& v, std::size_t index)
{
    return index < v.size() ? v[index] : 0;
}

// True when the row has its count of values; else a warning and false.
bool HasValues(const std::vector<int>& v, std::size_t count, const char* row)
{
    // The count includes the row number itself, so a row with one value after it asks for 2.
    if (v.size() >= count)
        return true;
    Vexa::CWarning(SOURCE, __LINE__) << "FilterState " << row << " needs " << count << " values, " << v.size()
                                     << " given: ignored";
    return false;
}
} // namespace

// FILTER and type must belong together, because SetState casts m_Filter by m_Type without a check
// at run time. The reference returned stays good only while the holder keeps this filter.
template <class FILTER> FILTER& CScriptFilter::Make(FILTERTYPE type)
{
    // The old filter goes first, so that its targets are released before the new ones exist.
    End();
    auto filter = boost::make_shared<FILTER>();
    // These three filters take their size as one SIZE2DI, the others as two integers; if constexpr
    // compiles only the call that fits.
    if constexpr (std::is_same_v<FILTER, CLayerFilterBlur> || std::is_same_v<FILTER, CLayerFilterGlow> ||
                  std::is_same_v<FILTER, CLayerFilterMosaic>)
        filter->Setup(Vexa::SIZE2DI{m_Width, m_Height});
    else
        filter->Setup(m_Width, m_Height);
    // The filter is stored only after its Setup, so the holder stays empty until the filter is
    // ready.
    m_Filter = filter;
    m_Type = type;
    return *filter;
}

void CScriptFilter::BeginBlur()
{
    Make<CLayerFilterBlur>(FILTERTYPE_BLUR);
}

void CScriptFilter::BeginLaster(float angle)
{
    Make<CLayerFilterLaster>(FILTERTYPE_LASTER).SetLines(10, angle);
}

void CScriptFilter::BeginWave()
{
    Make<CLayerFilterWave>(FILTERTYPE_WAVE);
}

void CScriptFilter::BeginTVNoise()
{
    Make<CLayerFilterTVNoise>(FILTERTYPE_TVNOISE);
}

void CScriptFilter::BeginMosaic()
{
    Make<CLayerFilterMosaic>(FILTERTYPE_MOSAIC);
}

void CScriptFilter::BeginFishEye()
{
    Make<CLayerFilterFishEye>(FILTERTYPE_FISHEYE);
}

void CScriptFilter::BeginGlow()
{
    Make<CLayerFilterGlow>(FILTERTYPE_GLOW);
}

// Makes a filter from a bare type, as Load needs it. FILTERTYPE_NONE does nothing and does not end
// a current filter.
void CScriptFilter::Begin(FILTERTYPE type)
{
    switch (type)
    {
    case FILTERTYPE_BLUR:
        BeginBlur();
        break;
    case FILTERTYPE_LASTER:
        // A type alone carries no angle, so the lines are set up at 0.
        BeginLaster(0.0f);
        break;
    case FILTERTYPE_WAVE:
        BeginWave();
        break;
    case FILTERTYPE_TVNOISE:
        BeginTVNoise();
        break;
    case FILTERTYPE_MOSAIC:
        BeginMosaic();
        break;
    case FILTERTYPE_FISHEYE:
        BeginFishEye();
        break;
    case FILTERTYPE_GLOW:
        BeginGlow();
        break;
    case FILTERTYPE_NONE:
        break;
    }
}

void CScriptFilter::End()
{
    m_Filter.reset();
    m_Type = FILTERTYPE_NONE;
}

// Called from SetState, which has made sure that v is not empty and that the filter is a blur.
// Each row checks its values before it writes, so a rejected command leaves the filter as it was.
void CScriptFilter::SetBlurState(const std::vector<int>& v)
{
    auto& blur = static_cast<CLayerFilterBlur&>(*m_Filter);
    switch (v[0])
    {
    case 0:
        if (!HasValues(v, 2, "0 (blur blend)"))
            return;
        // The blend state indexes the five blends of the feedback draw.
        if (v[1] < 0 || v[1] > 4)
        {
            Vexa::CWarning(SOURCE, __LINE__) << "FilterState 0 " << v[1] << ": no blur blend state: ignored";
            return;
        }
        blur.m_BlendState = v[1];
        return;
    case 1:
        if (!HasValues(v, 2, "1 (blur effect)"))
            return;
        // Effect 0 needs no further values and keeps the scale and centre; effects 1 and 2 need
        // both scales.
        if (v[1] == 0)
        {
            blur.m_EffectType = 0;
            return;
        }
        if (v[1] != 1 && v[1] != 2)
            return;
        if (!HasValues(v, 4, "1 (blur zoom)"))
            return;
        blur.m_EffectType = v[1];
        // Scales come in thousandths: 1050 becomes 1.05.
        blur.m_ScaleWidth = static_cast<float>(v[2]) / 1000.0f;
        blur.m_ScaleHeight = static_cast<float>(v[3]) / 1000.0f;
        // The centre is taken only as a pair; with four or five values the zoom is centred on the
        // screen.
        if (v.size() >= 6)
        {
            blur.m_CenterX = v[4];
            blur.m_CenterY = v[5];
        }
        else
        {
            blur.m_CenterX = m_Width / 2;
            blur.m_CenterY = m_Height / 2;
        }
        return;
    case 2:
        if (!HasValues(v, 2, "2 (blur alpha)"))
            return;
        // Only the low eight bits of the alpha count: 256 becomes 0 and -1 becomes 255. A missing
        // length is passed on as 0.
        blur.FadeAlpha(static_cast<std::uint8_t>(v[1] & 255), Frames(Optional(v, 2)));
        return;
    default:
        return;
    }
}

// The same row number means something different for each filter type. Without a filter or without
// values nothing happens, and an unknown row is passed over without a warning.
void CScriptFilter::SetState(const std::vector<int>& v)
{
    if (!m_Filter || v.empty())
        return;
    const int row = v[0];
    switch (m_Type)
    {
    case FILTERTYPE_BLUR:
        SetBlurState(v);
        return;
    case FILTERTYPE_LASTER:
    {
        auto& laster = static_cast<CLayerFilterLaster&>(*m_Filter);
        // The row is tested before the values are counted, so an unknown row does not bring up the
        // warning for row 1.
        if (row != 0 && row != 1)
            return;
        if (!HasValues(v, 2, row == 0 ? "0 (raster speed)" : "1 (raster height)"))
            return;
        // Both rows differ only in the counter they fade; the target comes in thousandths and the
        // length may be left out.
        auto& counter = row == 0 ? laster.m_Speed : laster.m_HeightCounter;
        layerfilter::Fade(counter, static_cast<float>(v[1]) / 1000.0f, Frames(Optional(v, 2)));
        return;
    }
    case FILTERTYPE_WAVE:
    {
        auto& wave = static_cast<CLayerFilterWave&>(*m_Filter);
        switch (row)
        {
        case 0:
            if (HasValues(v, 4, "0 (wave impulse)"))
                wave.AddImpulse(v[1], v[2], static_cast<float>(v[3]) / 1000.0f);
            return;
        case 1:
            if (HasValues(v, 2, "1 (wave speed)"))
                wave.m_WaveSpeed = static_cast<float>(v[1]) / 1000.0f;
            return;
        case 2:
            if (HasValues(v, 2, "2 (wave time step)"))
                wave.m_AnimateSpeed = static_cast<float>(v[1]) / 1000.0f;
            return;
        case 3:
            if (HasValues(v, 2, "3 (wave damping)"))
                wave.m_WaveInvPower = static_cast<float>(v[1]) / 1000.0f;
            return;
        case 4:
            // The fade's length is a count of frames here.
            if (HasValues(v, 3, "4 (wave alpha)"))
                layerfilter::Fade(wave.m_Alpha, v[1], v[2]);
            return;
        default:
            return;
        }
    }
    case FILTERTYPE_TVNOISE:
        // This shift, the mosaic block and the fish-eye depth need their length given: two values
        // alone are ignored with a warning.
        if (row == 0 && HasValues(v, 3, "0 (TV noise shift)"))
            layerfilter::Fade(static_cast<CLayerFilterTVNoise&>(*m_Filter).m_Bure, v[1], Frames(v[2]));
        return;
    case FILTERTYPE_MOSAIC:
        if (row == 0 && HasValues(v, 3, "0 (mosaic block)"))
            static_cast<CLayerFilterMosaic&>(*m_Filter).FadePixel(v[1], Frames(v[2]));
        return;
    case FILTERTYPE_FISHEYE:
        if (row == 0 && HasValues(v, 3, "0 (fish-eye depth)"))
            static_cast<CLayerFilterFishEye&>(*m_Filter).FadeDepth(static_cast<float>(v[1]), Frames(v[2]));
        return;
    case FILTERTYPE_GLOW:
    {
        auto& glow = static_cast<CLayerFilterGlow&>(*m_Filter);
        if (row == 0 && HasValues(v, 2, "0 (glow divisor)"))
            glow.m_Divisor = v[1];
        else if (row == 1 && HasValues(v, 2, "1 (glow strength)"))
            glow.FadeStrength(static_cast<int>(static_cast<long long>(v[1]) * 255 / 100),
                              Frames(Optional(v, 2)));
        return;
    }
    case FILTERTYPE_NONE:
        return;
    }
}

// The type has to come before the option, since the option is read by the filter the type has
// made; Save writes them in that order. After an unknown type the holder stays empty and the
// option is skipped.
void CScriptFilter::Load(Vexa::CXMLReader& reader)
{
    for (; !reader.IsEnd(); reader.Next())
    {
        const std::string key = layerxml::Key(reader);
        if (key == "filtertype")
        {
            const int type = reader.GetInt();
            // The range test relies on the filter types lying between BLUR and GLOW; a number
            // outside is not cast or begun.
            if (type >= FILTERTYPE_BLUR && type <= FILTERTYPE_GLOW)
                Begin(static_cast<FILTERTYPE>(type));
            else
                Vexa::CWarning(SOURCE, __LINE__)
                    << "filtertype " << type << " names no filter: none restored";
        }
        else if (key == "option" && m_Filter)
        {
            reader.EnterChild();
            Vexa::CXMLReader::ChildScope scope(&reader);
            m_Filter->Load(reader);
        }
    }
}

// The option child is opened even without a filter and is then left empty.
void CScriptFilter::Save(Vexa::CXMLWriter& writer) const
{
    layerxml::WriteInt(writer, "filtertype", m_Type);
    writer.BeginChild(Vexa::String::FromASCII("option"));
    Vexa::CXMLWriter::ChildScope scope(&writer);
    if (m_Filter)
        m_Filter->Save(writer);
}
