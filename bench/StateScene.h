#pragma once
// A game scene for the save benchmarks: 4 KiB of state bytes and no picture (the save writes a black
// thumbnail).

#include "game/app/scene/CSceneBase.h"

#include <vector>

namespace vexabench
{

class StateScene : public CSceneBase
{
public:
    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>&) override {}
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>&) override {}
    void Update() override {}
    void Draw(Vexa::CGraphic&) override {}
    void SaveState(std::vector<unsigned char>& data) override { data.assign(4096, 0x5A); }
};

} // namespace vexabench
