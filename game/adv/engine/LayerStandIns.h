#pragma once
// Stand-ins for the full-screen filter and its holder, with the operations the engine's frame calls on
// them: no filter is ever set; the real filters replace them.

#include <boost/shared_ptr.hpp>

namespace Vexa
{
class CGraphic;
class CXMLReader;
class CXMLWriter;
} // namespace Vexa

// Stand-in: the full-screen filter interface.
class ILayerFilter
{
public:
    virtual ~ILayerFilter() = default;
    virtual void Update() = 0;
    virtual void BeginCapture(Vexa::CGraphic& graphic) = 0;
    virtual void Apply(Vexa::CGraphic& graphic) = 0;
};

// Stand-in: the holder of the current filter (none until the filters exist).
class CScriptFilter
{
public:
    void SetScreenSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }
    ILayerFilter* GetFilter() const { return m_Filter.get(); }
    void End() { m_Filter.reset(); }
    // The keys of "filterstatus": the stand-in never holds a filter, so it has none to write or read.
    void Save(Vexa::CXMLWriter&) {}
    void Load(Vexa::CXMLReader&) {}

    boost::shared_ptr<ILayerFilter> m_Filter;
    int m_Width = 800;
    int m_Height = 600;
};
