// The commands of the layers: the list (priority, removal, skip, play state), the drawable factories,
// the property moves, the after-image trail, the erases, the snapshot and the numbered effects.

#include "game/adv/command/AdvCommands.h"

#include "game/adv/script/CAdventureEngine.h"
#include "game/story/CGameRoutine.h"
#include "game/story/records/Cards.h"
#include "vexa/Auxiliary/CDataTag.h"
#include "vexa/Auxiliary/String.h"

#include <cstdint>

namespace AdvCommands
{

namespace
{
// The script variable whose value follows effect 6's own values.
constexpr int EFFECT6_COUNT_VARIABLE = 220;

// The layer's name: the first argument, expanded.
Vexa::mstring LayerName(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // The first argument is indexed without a size check, so a command that comes here needs at
    // least one argument. The task is passed on because the text is expanded in its context.
    return engine.ExpandText(task, command.args[0]);
}

// A name the list does not know gets a new layer, so the commands that fetch their layer here also
// work as its first mention and have no missing layer to handle.
boost::shared_ptr<CScriptLayer> Layer(CAdventureEngine& engine, CScriptTask& task,
                                      const CScriptCommand& command)
{
    return engine.m_Layers.FindOrCreate(LayerName(engine, task, command));
}

// LoadBG and LoadBG2: the picture of the listed number with its offset, reported as shown.
template <void (CScriptLayer::*LOAD)(const Vexa::mstring&)>
int LoadPicture(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // The layer is fetched before the picture number is read, so it exists from here on, whatever
    // the picture lookup gives.
    const boost::shared_ptr<CScriptLayer> layer = Layer(engine, task, command);
    const int number = ArgInt(engine, task, command, 1);
    const CAdventureEngine::IMAGEINFO info = engine.GetImageInfo(number);
    ((*layer).*LOAD)(info.fileName);
    // The offset comes from the picture's list entry, not from the script. A later Offset command
    // goes through the same setter and so replaces it.
    layer->SetOffset(info.offsetX, info.offsetY);
    if (engine.m_OnPictureShown)
        engine.m_OnPictureShown(number);
    return COMMAND_CONTINUE;
}

// The commands of one value moved over an optional time.
using MOVE = void (CAdventureEngine::*)(const Vexa::mstring& name, int value, int frames);
// The engine method is a template argument, so the one-line commands below share one argument
// layout: name, value, then the time at index 2. A new move with that layout only needs another
// instantiation; one with two values, such as Scroll, reads its own arguments.
template <MOVE OPERATION>
int MoveOne(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const Vexa::mstring name = LayerName(engine, task, command);
    const int value = ArgInt(engine, task, command, 1);
    (engine.*OPERATION)(name, value, TimeArgumentFrames(engine, task, command, 2));
    return COMMAND_CONTINUE;
}

// The comparison ignores case, so "Play" and "PLAY" count too. Any other word, not just a
// particular opposite, gives false.
bool IsPlay(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command, std::size_t i)
{
    return Vexa::String::ToLower(engine.ExpandText(task, command.args[i])) == Vexa::String::FromASCII("play");
}
} // namespace

// The name goes straight to the layer list and no layer is fetched here, so the list decides what
// an unknown name does. LayerReset and LayerSkip work the same way.
int DrawPriority(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    engine.m_Layers.SetPriority(LayerName(engine, task, command), ArgInt(engine, task, command, 1));
    return COMMAND_CONTINUE;
}

// Differs from LoadBG2 only in the layer method it passes; number lookup, offset and the
// shown-picture report are shared.
int LoadBG(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    return LoadPicture<&CScriptLayer::LoadBG>(engine, task, command);
}

int LoadBG2(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    return LoadPicture<&CScriptLayer::LoadBG2>(engine, task, command);
}

int LoadAnimation(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const boost::shared_ptr<CScriptLayer> layer = Layer(engine, task, command);
    // The three numbers go to the layer as they are. Unlike the picture commands, no image list
    // entry is looked up here, and neither an offset nor a report follows.
    layer->LoadAnimation(ArgInt(engine, task, command, 1), ArgInt(engine, task, command, 2),
                         ArgInt(engine, task, command, 3));
    return COMMAND_CONTINUE;
}

int Create(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const boost::shared_ptr<CScriptLayer> layer = Layer(engine, task, command);
    const int width = ArgInt(engine, task, command, 1);
    const int height = ArgInt(engine, task, command, 2);
    // The casts keep the low eight bits of each colour part: 255 stays 255, 256 becomes 0 and -1
    // becomes 255. Scripts have to keep the parts within 0 to 255 to get the colour they name.
    const auto red = static_cast<std::uint8_t>(ArgInt(engine, task, command, 3));
    const auto green = static_cast<std::uint8_t>(ArgInt(engine, task, command, 4));
    const auto blue = static_cast<std::uint8_t>(ArgInt(engine, task, command, 5));
    layer->CreateColor(width, height, red, green, blue);
    return COMMAND_CONTINUE;
}

int SnapShot(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // The flag may be left out and is then 0. The size is checked first because index 1 does not
    // exist in the short form.
    const int flag = command.args.size() >= 2 ? ArgInt(engine, task, command, 1) : 0;
    engine.SnapShot(LayerName(engine, task, command), flag);
    return COMMAND_CONTINUE;
}

int Sprite(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const boost::shared_ptr<CScriptLayer> layer = Layer(engine, task, command);
    // Both numbers are looked up in the same image list and only the file names are used. The
    // list's offsets are not applied to a sprite, in contrast to LoadPicture.
    const Vexa::mstring picture = engine.GetImageInfo(ArgInt(engine, task, command, 1)).fileName;
    const Vexa::mstring animation = engine.GetImageInfo(ArgInt(engine, task, command, 2)).fileName;
    // Only the value 1 switches the last option on; 2 or -1 count as off.
    layer->LoadSprite(picture, animation, ArgInt(engine, task, command, 3) == 1);
    return COMMAND_CONTINUE;
}

int LoadModel(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const boost::shared_ptr<CScriptLayer> layer = Layer(engine, task, command);
    // The model and the tone are both listed under image numbers, so the script names no file
    // directly.
    const Vexa::mstring model = engine.GetImageInfo(ArgInt(engine, task, command, 1)).fileName;
    const Vexa::mstring tone = engine.GetImageInfo(ArgInt(engine, task, command, 2)).fileName;
    layer->LoadModel(model, tone);
    return COMMAND_CONTINUE;
}

int LoadScene(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    Layer(engine, task, command);
    return COMMAND_CONTINUE;
}

int SetSceneTime(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    Layer(engine, task, command);
    return COMMAND_CONTINUE;
}

int LightX(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const boost::shared_ptr<CScriptLayer> layer = Layer(engine, task, command);
    // The target is a float and the time sits at index 2. LightY repeats this for the other axis,
    // so the two can run over different times.
    layer->SetLightX(ArgFloat(engine, task, command, 1), TimeArgumentFrames(engine, task, command, 2));
    return COMMAND_CONTINUE;
}

int LightY(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const boost::shared_ptr<CScriptLayer> layer = Layer(engine, task, command);
    layer->SetLightY(ArgFloat(engine, task, command, 1), TimeArgumentFrames(engine, task, command, 2));
    return COMMAND_CONTINUE;
}

// This one goes through the engine by name instead of fetching the layer first, so the engine, not
// this command, resolves the name.
int SetBGMask(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    engine.SetBGMask(LayerName(engine, task, command), ArgInt(engine, task, command, 1));
    return COMMAND_CONTINUE;
}

int ZanzoBegin(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const boost::shared_ptr<CScriptLayer> layer = Layer(engine, task, command);
    // Both numbers are passed as they stand; neither is treated as a time or converted to frames
    // here.
    layer->ZanzoBegin(ArgInt(engine, task, command, 1), ArgInt(engine, task, command, 2));
    return COMMAND_CONTINUE;
}

int ZanzoEnd(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // Fetching by name means that ending the trail of an unknown layer first creates that layer.
    Layer(engine, task, command)->ZanzoEnd();
    return COMMAND_CONTINUE;
}

int EraseAlpha(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const boost::shared_ptr<CScriptLayer> layer = Layer(engine, task, command);
    // The time is at index 1, straight after the name, since this erase has no value of its own.
    // EraseMask has its mask number there and the time at index 2.
    layer->BeginEraseAlpha(TimeArgumentFrames(engine, task, command, 1));
    return COMMAND_CONTINUE;
}

int EraseMask(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const boost::shared_ptr<CScriptLayer> layer = Layer(engine, task, command);
    const Vexa::mstring mask = engine.GetImageInfo(ArgInt(engine, task, command, 1)).fileName;
    layer->BeginEraseMask(mask, TimeArgumentFrames(engine, task, command, 2));
    return COMMAND_CONTINUE;
}

int EraseDivision(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const boost::shared_ptr<CScriptLayer> layer = Layer(engine, task, command);
    // Values start at zero, so an argument left out reads as 0, and those after the seventh are
    // ignored. values[i - 1] holds argument i because argument 0 is the layer's name.
    int values[6] = {};
    for (std::size_t i = 1; i < command.args.size() && i <= 6; ++i)
        values[i - 1] = ArgInt(engine, task, command, i);
    // The number of arguments alone selects the form. A name with 30, 5, 8, 1 makes five, so 5 and
    // 8 are speeds and 1 is gravity. A name with 30, 400, 300, 5, 8 makes six, so 400 and 300 are
    // the centre and the gravity in values[5] stays 0.
    if (command.args.size() == 5)
    {
        // Count, speeds and gravity, from the layer's offset point.
        layer->BeginEraseDivision(values[0], values[1], values[2], values[3]);
        return COMMAND_CONTINUE;
    }
    // Count, centre, speeds and gravity; a gravity left out is none.
    layer->BeginEraseDivisionAt(values[0], values[1], values[2], values[3], values[4], values[5]);
    return COMMAND_CONTINUE;
}

// The effect number chooses the effect and everything after it is packed into one tag in script
// order. The effect reads its values by position, so the additions below have to come after the
// script's own values.
int Effect(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const boost::shared_ptr<CScriptLayer> layer = Layer(engine, task, command);
    const int number = ArgInt(engine, task, command, 1);
    Vexa::CDataTag arguments;
    for (std::size_t i = 2; i < command.args.size(); ++i)
        arguments.AddInt(ArgInt(engine, task, command, i));
    // With three script values at positions 0 to 2, the variable lands at position 3. It is read
    // once, when the command runs; a later change of the variable does not reach the tag.
    if (number == 6)
        arguments.AddInt(ScriptExpression::ToInt(engine.GetVariable(EFFECT6_COUNT_VARIABLE)));
    // The held cards are added as image names, strings behind the script's integers, in the order
    // GetCards gives them. Without a game routine, or with no cards held, the tag has only the
    // script's values.
    if (number == 7 && engine.m_GameRoutine)
        for (int card : engine.m_GameRoutine->GetCards())
            arguments.AddString(GetCardImageName(card));
    layer->CreateEffect(number, arguments);
    return COMMAND_CONTINUE;
}

int Offset(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const boost::shared_ptr<CScriptLayer> layer = Layer(engine, task, command);
    // The offset is set at once, with no time argument. It is the same setter that LoadPicture
    // uses, so the order of the two commands in a script matters: the later one wins.
    layer->SetOffset(ArgInt(engine, task, command, 1), ArgInt(engine, task, command, 2));
    return COMMAND_CONTINUE;
}

// Both axes move in one call over one time, to an absolute target. ScrollX and ScrollY move a
// single axis each, and ScrollEx takes distances instead.
int Scroll(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const Vexa::mstring name = LayerName(engine, task, command);
    const int x = ArgInt(engine, task, command, 1);
    const int y = ArgInt(engine, task, command, 2);
    engine.MoveLayerXY(name, x, y, TimeArgumentFrames(engine, task, command, 3));
    return COMMAND_CONTINUE;
}

int ScrollX(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    return MoveOne<&CAdventureEngine::MoveLayerX>(engine, task, command);
}

int ScrollY(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    return MoveOne<&CAdventureEngine::MoveLayerY>(engine, task, command);
}

int ScrollZ(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    return MoveOne<&CAdventureEngine::MoveLayerZ>(engine, task, command);
}

// Moves by a distance: the layer's present position is read, the distance is added and the sum
// goes to the same absolute move as Scroll. The target is fixed when the command runs.
int ScrollEx(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const Vexa::mstring name = LayerName(engine, task, command);
    const boost::shared_ptr<CScriptLayer> layer = engine.m_Layers.FindOrCreate(name);
    const int dx = ArgInt(engine, task, command, 1);
    const int dy = ArgInt(engine, task, command, 2);
    const int frames = TimeArgumentFrames(engine, task, command, 3);
    // The cast drops the fraction toward zero before the distance is added. A layer at x 120.7
    // with a distance of -20 heads for 100, and one at -3.5 with a distance of 10 heads for 7.
    const int x = static_cast<int>(layer->GetX().GetValue());
    const int y = static_cast<int>(layer->GetY().GetValue());
    // The name is passed again although the layer is at hand, because the engine's move works by
    // name. FindOrCreate above has made sure that the name is listed by now.
    engine.MoveLayerXY(name, x + dx, y + dy, frames);
    return COMMAND_CONTINUE;
}

// Width and height share one time here. ScaleW, ScaleH and ScaleD take their single value through
// MoveOne and can be given separate times.
int Scale(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const Vexa::mstring name = LayerName(engine, task, command);
    const int w = ArgInt(engine, task, command, 1);
    const int h = ArgInt(engine, task, command, 2);
    engine.ScaleLayerWH(name, w, h, TimeArgumentFrames(engine, task, command, 3));
    return COMMAND_CONTINUE;
}

int ScaleW(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    return MoveOne<&CAdventureEngine::ScaleLayerW>(engine, task, command);
}

int ScaleH(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    return MoveOne<&CAdventureEngine::ScaleLayerH>(engine, task, command);
}

int ScaleD(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    return MoveOne<&CAdventureEngine::ScaleLayerD>(engine, task, command);
}

// The value is a whole number handed to the engine without a range check here. The same holds for
// ColorG, ColorB and Alpha.
int ColorR(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    return MoveOne<&CAdventureEngine::ColorLayerR>(engine, task, command);
}

int ColorG(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    return MoveOne<&CAdventureEngine::ColorLayerG>(engine, task, command);
}

int ColorB(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    return MoveOne<&CAdventureEngine::ColorLayerB>(engine, task, command);
}

int Alpha(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    return MoveOne<&CAdventureEngine::AlphaLayer>(engine, task, command);
}

// Arguments 1 to 3 are the axis and argument 4 the angle. The angle is passed in degrees, unlike
// CameraRotate, which converts to radians first; converting here as well would change what the
// engine receives.
int Rotate(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const Vexa::mstring name = LayerName(engine, task, command);
    const float ax = ArgFloat(engine, task, command, 1);
    const float ay = ArgFloat(engine, task, command, 2);
    const float az = ArgFloat(engine, task, command, 3);
    const float degrees = ArgFloat(engine, task, command, 4);
    engine.RotateLayer(name, ax, ay, az, degrees, TimeArgumentFrames(engine, task, command, 5));
    return COMMAND_CONTINUE;
}

// Takes the same axis and angle as Rotate but no time, and sets them on the layer itself instead
// of going through the engine's timed move.
int DefaultRotate(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const boost::shared_ptr<CScriptLayer> layer = Layer(engine, task, command);
    layer->DefaultRotate(ArgFloat(engine, task, command, 1), ArgFloat(engine, task, command, 2),
                         ArgFloat(engine, task, command, 3), ArgFloat(engine, task, command, 4));
    return COMMAND_CONTINUE;
}

int BltMode(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // A mode outside 0 to 4 leaves the blend state as it was.
    Layer(engine, task, command)->SetBlendState(ArgInt(engine, task, command, 1));
    return COMMAND_CONTINUE;
}

// Only the list's own reference is dropped. Someone else who holds a boost::shared_ptr to the
// layer keeps it alive, and a later command with the same name gets a fresh layer.
int LayerReset(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    engine.m_Layers.Remove(LayerName(engine, task, command));
    return COMMAND_CONTINUE;
}

int LayerResetAll(CAdventureEngine& engine, CScriptTask&, const CScriptCommand&)
{
    engine.m_Layers.Clear();
    return COMMAND_CONTINUE;
}

int LayerSkip(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    engine.m_Layers.Skip(LayerName(engine, task, command), ArgInt(engine, task, command, 1));
    return COMMAND_CONTINUE;
}

// The two words are judged independently, so a script can stop the layer's movement and go on
// drawing it, or the reverse. Both arguments are indexed without a size check and have to be
// there.
int LayerState(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const Vexa::mstring name = LayerName(engine, task, command);
    const bool move = IsPlay(engine, task, command, 1);
    const bool draw = IsPlay(engine, task, command, 2);
    engine.m_Layers.SetPlayState(name, move, draw);
    return COMMAND_CONTINUE;
}

} // namespace AdvCommands
