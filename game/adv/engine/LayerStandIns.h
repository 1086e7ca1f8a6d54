#pragma once
// Stand-ins for the layer list, the full-screen filter and the scene camera, with the operations the
// engine's frame calls on them. They hold named layers that draw nothing, no filter and a camera at
// rest; the real layer list, filters and camera replace them.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CCamera.h"
#include "vexa/Graphic/MatrixMath.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <vector>

namespace Vexa
{
class CGraphic;
} // namespace Vexa

// Stand-in: a named layer without a drawable. It counts its steps, so that a list sharing it with
// another can be seen to step it once a frame.
class CScriptLayer
{
public:
    void Update() { ++m_UpdateCount; }
    void Draw(Vexa::CGraphic&, int) {}
    bool IsLoading() const { return m_IsLoading; }

    Vexa::mstring m_Name;
    int m_Priority = 0;
    int m_UpdateCount = 0;
    bool m_IsLoading = false;
};

// Stand-in: the drawn layers; a copy shares the layer objects.
class CScriptLayerList
{
public:
    using LayerPtr = boost::shared_ptr<CScriptLayer>;

    LayerPtr FindOrCreate(const Vexa::mstring& name)
    {
        for (const LayerPtr& layer : m_Layers)
            if (layer->m_Name == name)
                return layer;
        LayerPtr layer = boost::make_shared<CScriptLayer>();
        layer->m_Name = name;
        m_Layers.push_back(layer);
        return layer;
    }
    void Update()
    {
        for (const LayerPtr& layer : m_Layers)
            layer->Update();
    }
    // Steps only the layers the other list does not hold: those it steps itself.
    void UpdateExcept(const CScriptLayerList& other)
    {
        for (const LayerPtr& layer : m_Layers)
            if (!other.Holds(layer))
                layer->Update();
    }
    bool Holds(const LayerPtr& layer) const
    {
        for (const LayerPtr& held : m_Layers)
            if (held == layer)
                return true;
        return false;
    }
    void Draw(Vexa::CGraphic& graphic, int flag)
    {
        for (auto it = m_Layers.rbegin(); it != m_Layers.rend(); ++it)
            (*it)->Draw(graphic, flag);
    }
    bool IsLoading(const Vexa::mstring& name) const
    {
        for (const LayerPtr& layer : m_Layers)
            if (layer->m_Name == name)
                return layer->IsLoading();
        return false;
    }
    bool IsAnyLoading() const
    {
        for (const LayerPtr& layer : m_Layers)
            if (layer->IsLoading())
                return true;
        return false;
    }
    void Clear() { m_Layers.clear(); }

    std::vector<LayerPtr> m_Layers;
};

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

    boost::shared_ptr<ILayerFilter> m_Filter;
    int m_Width = 800;
    int m_Height = 600;
};

// Stand-in: the scene camera at rest, seen as its depth 0: one unit a screen pixel, x to the right
// from the left edge, y upward from the bottom edge.
class CSceneCamera
{
public:
    void Initialize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
        m_Camera.m_View = Vexa::IdentityMatrix();
        m_Camera.m_IsViewValid = true;
        m_Camera.m_Projection = Vexa::MakeOrthoFrustumMatrix(0, static_cast<float>(width), 0,
                                                             static_cast<float>(height), -1000, 1000);
    }
    void Update() {}
    Vexa::CCamera& GetCamera() { return m_Camera; }

private:
    Vexa::CCamera m_Camera;
    int m_Width = 800;
    int m_Height = 600;
};
