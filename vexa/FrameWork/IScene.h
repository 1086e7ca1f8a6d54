#pragma once
// A screen of the game as the scene manager runs it: created by id, started with an input record,
// updated and drawn each frame, and asked for its output record once it reports that it has finished.

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class CGraphic;

class ISceneInput
{
public:
    virtual ~ISceneInput() = default;
};

class ISceneOutput
{
public:
    virtual ~ISceneOutput() = default;
};

class IScene
{
public:
    virtual ~IScene() = default;
    // An empty pointer where the scene takes no input.
    virtual void Initialize(const boost::shared_ptr<ISceneInput>& input) = 0;
    // The scene stores its result in output (left empty when it has none).
    virtual void Finalize(boost::shared_ptr<ISceneOutput>& output) = 0;
    virtual void Update() = 0;
    virtual void Draw(CGraphic& graphic) = 0;
};

} // namespace Vexa
