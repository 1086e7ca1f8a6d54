#pragma once
// The adventure engine's holder of the current full-screen filter: starts, changes, ends, saves and
// restores it. The pointer and the type are always set and cleared together.

#include "game/adv/layer/ILayerFilter.h"

#include <boost/shared_ptr.hpp>
#include <vector>

class CScriptFilter
{
public:
    // The size handed to every new filter (the engine's, set once at its initialisation).
    void SetScreenSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }
    ILayerFilter* GetFilter() const { return m_Filter.get(); }
    FILTERTYPE GetType() const { return m_Type; }

    // Each releases the current filter first, then makes the new one with its setup values.
    void BeginBlur();
    // Lines 10 pixels apart at angle (radians).
    void BeginLaster(float angle);
    void BeginWave();
    void BeginTVNoise();
    void BeginMosaic();
    void BeginFishEye();
    void BeginGlow();
    // Releases the current filter; the holder is empty.
    void End();

    // The integer values of a FilterState command, in order: the current kind picks the group of
    // rows, the first value the row. A row missing a value it needs is ignored with a warning.
    void SetState(const std::vector<int>& values);

    // The reader stands on the first child of "filterstatus"; the holder is empty.
    void Load(Vexa::CXMLReader& reader);
    // "filtertype" and "option", written inside "filterstatus" (only while a filter is active).
    void Save(Vexa::CXMLWriter& writer) const;

private:
    template <class FILTER> FILTER& Make(FILTERTYPE type);
    void Begin(FILTERTYPE type);
    void SetBlurState(const std::vector<int>& v);

    boost::shared_ptr<ILayerFilter> m_Filter;
    FILTERTYPE m_Type = FILTERTYPE_NONE;
    int m_Width = 0;
    int m_Height = 0;
};
