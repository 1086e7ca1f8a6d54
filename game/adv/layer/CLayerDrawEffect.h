#pragma once
// The holder of one numbered layer effect: it makes the effect from its number and argument list (routing
// the arguments into the effect's set-up values), steps, draws and saves it.

#include "game/adv/layer/CatmullRom.h"
#include "game/adv/layer/ILayerDraw.h"
#include "vexa/Auxiliary/CDataTag.h"
#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"

#include <boost/shared_ptr.hpp>
#include <vector>

class CLayerDrawEffectBase
{
public:
    CLayerDrawEffectBase() = default;
    virtual ~CLayerDrawEffectBase() = default;
    CLayerDrawEffectBase(const CLayerDrawEffectBase&) = delete;
    CLayerDrawEffectBase& operator=(const CLayerDrawEffectBase&) = delete;

    virtual void Update() = 0;
    virtual void Draw(Vexa::CGraphic& graphic) = 0;
    virtual bool IsLoading() = 0;
};

// One set-up value of an effect, in the order the effect takes them.
struct EFFECTVALUE
{
    enum KIND
    {
        KIND_INT,
        KIND_FLOAT,
        KIND_VECTOR,
        KIND_STRING,
    };
    KIND kind = KIND_INT;
    int i = 0;
    float f = 0;
    Vexa::VECTOR3DF v{0, 0, 0};
    Vexa::mstring s;
};

// What an effect is made from: its number, its values and (the path effect) its path keys.
struct EFFECTSETUP
{
    int number = 0;
    std::vector<EFFECTVALUE> values;
    std::vector<PATHKEY> keys;
};

// The set-up of an effect number and argument list; false when the number or the argument count is not
// one the effects take.
bool RouteEffectArguments(int number, const Vexa::CDataTag& arguments, EFFECTSETUP& setup);

// Makes the effect of a routed set-up; null when there is none of the number.
using LayerEffectMaker = boost::shared_ptr<CLayerDrawEffectBase> (*)(const EFFECTSETUP& setup);
// Replaces the maker (null: the built-in one); returns the one before.
LayerEffectMaker SetLayerEffectMaker(LayerEffectMaker maker);

class CLayerDrawEffect : public ILayerDraw
{
public:
    // How long Load waits for the effect's files before it gives up (30 s; tests shorten it).
    static int s_LoadTimeoutMs;

    CLayerDrawEffect() = default;
    // Makes the effect (none for an unknown number or argument count) and keeps a copy of the arguments.
    void Create(int number, const Vexa::CDataTag& arguments);

    void Update() override;
    // Effects 1 and 2 are not drawn while the flag is set (a snapshot taken with its flag).
    bool Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int flag) override;
    // "effectno", then one "effectarg" a value: a number as its integer, a string as its text. Load reads
    // a text beginning with a digit or "-" as a number, any other as a string, makes the effect and waits
    // (1 ms sleeps; in the storage's frame-stepped mode, for the storage work posted so far) until it has
    // loaded; after s_LoadTimeoutMs it throws, naming the effect and its file arguments.
    void Load(Vexa::CXMLReader& reader) override;
    void Save(Vexa::CXMLWriter& writer) override;
    bool IsLoading() override;

    int GetNumber() const { return m_Number; }
    const Vexa::CDataTag& GetArguments() const { return m_Arguments; }
    const boost::shared_ptr<CLayerDrawEffectBase>& GetEffect() const { return m_Effect; }

private:
    boost::shared_ptr<CLayerDrawEffectBase> m_Effect;
    int m_Number = 0;
    Vexa::CDataTag m_Arguments;
};
