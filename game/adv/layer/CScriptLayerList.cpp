/*
 * Keeps shared layers in a list sorted by draw priority and runs the per-frame work over it.
 * Insert is what upholds the order; updating walks the list forwards and drops layers whose erase
 * has ended, while drawing walks it backwards. Names are looked up by linear search and need not
 * be unique. Since layers are shared, one layer can stand in two lists, which UpdateExcept takes
 * into account.
 */
#include "game/adv/layer/CScriptLayerList.h"

#include "game/adv/layer/LayerXml.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"

#include <algorithm>
#include <boost/make_shared.hpp>

namespace
{
constexpr const char* SOURCE = ".\\adv\\layer\\CScriptLayerList";
}

// The strict comparison puts a layer behind its equals: a 5 put into 0, 5, 5, 9 lands just before
// the 9. Writing m_DrawPriority on a layer already in the list does not move it.
void CScriptLayerList::Insert(const boost::shared_ptr<CScriptLayer>& layer)
{
    const auto at =
        std::find_if(m_Layers.begin(), m_Layers.end(),
                     [&](const auto& other) { return other->m_DrawPriority > layer->m_DrawPriority; });
    m_Layers.insert(at, layer);
}

boost::shared_ptr<CScriptLayer> CScriptLayerList::Find(const Vexa::mstring& name) const
{
    for (const auto& layer : m_Layers)
        if (layer->GetName() == name)
            return layer;
    return {};
}

boost::shared_ptr<CScriptLayer> CScriptLayerList::FindOrCreate(const Vexa::mstring& name)
{
    if (auto layer = Find(name))
        return layer;
    auto layer = boost::make_shared<CScriptLayer>();
    layer->SetName(name);
    Insert(layer);
    return layer;
}

// The layer is taken out and inserted again, so even an unchanged priority moves it behind its
// equals: A, B at priority 5 become B, A after setting A to 5.
void CScriptLayerList::SetPriority(const Vexa::mstring& name, int priority)
{
    boost::shared_ptr<CScriptLayer> layer;
    const auto it = std::find_if(m_Layers.begin(), m_Layers.end(),
                                 [&](const auto& other) { return other->GetName() == name; });
    if (it != m_Layers.end())
    {
        // This copy keeps the layer alive once the list lets go of it on erase.
        layer = *it;
        m_Layers.erase(it);
    }
    else
    {
        layer = boost::make_shared<CScriptLayer>();
        layer->SetName(name);
    }
    layer->m_DrawPriority = priority;
    Insert(layer);
}

void CScriptLayerList::Remove(const Vexa::mstring& name)
{
    const auto it = std::find_if(m_Layers.begin(), m_Layers.end(),
                                 [&](const auto& layer) { return layer->GetName() == name; });
    if (it != m_Layers.end())
        m_Layers.erase(it);
}

void CScriptLayerList::Clear()
{
    m_Layers.clear();
}

// A count of 0 or less runs nothing. The updates bypass UpdateLayers, so a layer whose erase ends
// here stays in the list until the next Update.
void CScriptLayerList::Skip(const Vexa::mstring& name, int count)
{
    if (count > MAX_SKIP)
    {
        Vexa::CWarning(SOURCE, __LINE__) << "LayerSkip: " << count << " updates, ran " << MAX_SKIP;
        count = MAX_SKIP;
    }
    for (const auto& layer : m_Layers)
        if (layer->GetName() == name)
            for (int i = 0; i < count; ++i)
                layer->Update();
}

void CScriptLayerList::SetPlayState(const Vexa::mstring& name, bool move, bool draw)
{
    for (const auto& layer : m_Layers)
        if (layer->GetName() == name)
            layer->SetPlayState(move, draw);
}

bool CScriptLayerList::IsLoading(const Vexa::mstring& name)
{
    const auto layer = Find(name);
    return layer && layer->IsLoading();
}

bool CScriptLayerList::IsAnyLoading()
{
    for (const auto& layer : m_Layers)
        if (layer->IsLoading())
            return true;
    return false;
}

// A skipped layer is not tested for an ended erase either, so it stays in the list.
template <class SKIP> void CScriptLayerList::UpdateLayers(SKIP&& skip)
{
    for (auto it = m_Layers.begin(); it != m_Layers.end();)
    {
        // The layer stays alive through its own step even if that step drops the list's hold on it.
        const boost::shared_ptr<CScriptLayer> layer = *it;
        if (skip(layer))
        {
            ++it;
            continue;
        }
        layer->Update();
        if (layer->GetErase().IsEnded())
            it = m_Layers.erase(it);
        else
            ++it;
    }
}

void CScriptLayerList::Update()
{
    UpdateLayers([](const auto&) { return false; });
}

// Layers are compared by pointer, not by name: a different layer with the same name is still
// stepped.
void CScriptLayerList::UpdateExcept(const CScriptLayerList& other)
{
    UpdateLayers(
        [&other](const boost::shared_ptr<CScriptLayer>& layer)
        { return std::find(other.m_Layers.begin(), other.m_Layers.end(), layer) != other.m_Layers.end(); });
}

void CScriptLayerList::Draw(Vexa::CGraphic& graphic, int flag)
{
    for (auto it = m_Layers.rbegin(); it != m_Layers.rend(); ++it)
        (*it)->Draw(graphic, flag);
}

void CScriptLayerList::Save(Vexa::CXMLWriter& writer) const
{
    for (const auto& layer : m_Layers)
    {
        // The erase itself is not saved, so a layer written in the middle of one would come back
        // whole.
        if (layer->GetErase().GetType() != ERASETYPE_NONE)
            continue;
        writer.BeginChild(Vexa::String::FromASCII("layer"));
        Vexa::CXMLWriter::ChildScope scope(&writer);
        layer->Save(writer);
    }
}

// The list is not cleared first, so call Clear beforehand to replace its content. Layers are
// appended without Insert, relying on Save having written them in priority order.
void CScriptLayerList::Load(Vexa::CXMLReader& reader)
{
    for (; !reader.IsEnd(); reader.Next())
    {
        if (layerxml::Key(reader) != "layer")
            continue;
        reader.EnterChild();
        Vexa::CXMLReader::ChildScope scope(&reader);
        auto layer = boost::make_shared<CScriptLayer>();
        layer->Load(reader);
        m_Layers.push_back(layer);
    }
}
