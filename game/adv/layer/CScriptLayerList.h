#pragma once
// The adventure scene's layers in ascending draw priority, equal priorities in the order they came:
// reached by name, stepped and drawn once a frame (the smallest priority on top), asked whether
// pictures still load, and saved as the "layerstatus" element.

#include "game/adv/layer/CScriptLayer.h"

#include <boost/shared_ptr.hpp>
#include <list>

class CScriptLayerList
{
public:
    using LayerList = std::list<boost::shared_ptr<CScriptLayer>>;

    // More updates than this in one skip are not run.
    static constexpr int MAX_SKIP = 100000;

    // The first layer of the name, else a new one of priority 0.
    boost::shared_ptr<CScriptLayer> FindOrCreate(const Vexa::mstring& name);
    // The first layer of the name; null when there is none.
    boost::shared_ptr<CScriptLayer> Find(const Vexa::mstring& name) const;
    // The named layer (made when missing) moves to its place for the priority.
    void SetPriority(const Vexa::mstring& name, int priority);
    void Remove(const Vexa::mstring& name);
    void Clear();
    // Every layer of the name runs count updates at once.
    void Skip(const Vexa::mstring& name, int count);
    void SetPlayState(const Vexa::mstring& name, bool move, bool draw);
    bool IsLoading(const Vexa::mstring& name);
    bool IsAnyLoading();

    // Front to back; a layer whose erase has ended leaves at once, before it is drawn again.
    void Update();
    // The same for the layers other does not hold: a scene fade's copy of the list steps only the old
    // layers, so a layer both hold advances once a frame.
    void UpdateExcept(const CScriptLayerList& other);
    // Back to front, so the front layer ends on top.
    void Draw(Vexa::CGraphic& graphic, int flag);

    // One "layer" element a layer not in an erase.
    void Save(Vexa::CXMLWriter& writer) const;
    // Appends a layer for every "layer" element, in the order they stand.
    void Load(Vexa::CXMLReader& reader);

    const LayerList& GetLayers() const { return m_Layers; }

private:
    void Insert(const boost::shared_ptr<CScriptLayer>& layer);
    // Steps every layer skip does not pick and drops those whose erase has ended.
    template <class SKIP> void UpdateLayers(SKIP&& skip);

    LayerList m_Layers;
};
