/*
 * Keeps one numbered effect together with the arguments it was made from, so that it can be saved
 * and rebuilt. Create sends the arguments through RouteEffectArguments, which converts them into
 * typed set-up values, and hands those to the current maker; Load collects the same arguments from
 * XML, calls Create and blocks until the effect has loaded. Update, Draw and IsLoading pass on to
 * the effect and do nothing, or report false, when there is none. The maker is shared by all
 * holders and can be swapped through SetLayerEffectMaker.
 */
#include "game/adv/layer/CLayerDrawEffect.h"

#include "game/adv/layer/LayerDrawCommon.h"
#include "game/adv/layer/LayerEffects.h"
#include "game/adv/layer/LayerXml.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Storage/CStorageCore.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace
{
const char SOURCE[] = ".\\adv\\layer\\CLayerDrawEffect.cpp";

// Returns a reference to the one shared maker, so SetLayerEffectMaker can assign through it; as a
// local static it is set up on first use, whatever the start-up order of other statics.
LayerEffectMaker& Maker()
{
    static LayerEffectMaker maker = &MakeLayerEffect;
    return maker;
}

EFFECTVALUE Int(int value)
{
    EFFECTVALUE v;
    v.i = value;
    return v;
}
EFFECTVALUE Float(float value)
{
    EFFECTVALUE v;
    v.kind = EFFECTVALUE::KIND_FLOAT;
    v.f = value;
    return v;
}

// Effect 1's twelve values after the first six integers.
void RouteEffect1Tail(const Vexa::CDataTag& a, std::vector<EFFECTVALUE>& out)
{
    // Script arguments are integers, so fractions come in thousandths and the angle in degrees:
    // 1600, -90 and 500 become 1.6, about -1.5708 radians and 0.5.
    out.push_back(Float(static_cast<float>(a.GetInt(6)) / 1000));
    out.push_back(Float(static_cast<float>(a.GetInt(7)) * 0.017453292f));
    out.push_back(Float(static_cast<float>(a.GetInt(8)) / 1000));
    for (int i = 9; i <= 11; ++i)
        out.push_back(Int(a.GetInt(i)));
}
} // namespace

// Clears the set-up first and checks the count before adding values, so a false return leaves only
// the number in it. Effects 1 and 2 have a short form with a single argument and a long form with
// a minimum count; arguments beyond those read are ignored.
bool RouteEffectArguments(int number, const Vexa::CDataTag& a, EFFECTSETUP& setup)
{
    setup = EFFECTSETUP();
    setup.number = number;
    const int n = a.GetCount();
    std::vector<EFFECTVALUE>& out = setup.values;
    switch (number)
    {
    case 1:
        if (n == 1)
        {
            out.push_back(Int(a.GetInt(0)));
            return true;
        }
        if (n < 12)
            return false;
        for (int i = 0; i < 6; ++i)
            out.push_back(Int(a.GetInt(i)));
        RouteEffect1Tail(a, out);
        // Percent to a 0 to 255 scale, so 80 becomes 204. The product is taken in 64 bits because
        // a large percentage times 255 would overflow an int; the result is limited to a byte only
        // when the effect is made.
        if (n >= 13)
            out.push_back(Int(static_cast<int>(std::clamp<std::int64_t>(
                static_cast<std::int64_t>(a.GetInt(12)) * 255 / 100, INT32_MIN, INT32_MAX))));
        return true;
    case 2:
        if (n == 1)
        {
            out.push_back(Int(a.GetInt(0)));
            return true;
        }
        if (n < 15)
            return false;
        for (int i = 0; i < 8; ++i)
            out.push_back(Int(a.GetInt(i)));
        {
            // Arguments 8 to 10 become a single vector value, so from here on the value index is
            // two behind the argument index: argument 11 is value 9.
            EFFECTVALUE v;
            v.kind = EFFECTVALUE::KIND_VECTOR;
            v.v = {static_cast<float>(a.GetInt(8)), static_cast<float>(a.GetInt(9)),
                   static_cast<float>(a.GetInt(10))};
            out.push_back(v);
        }
        for (int i = 11; i <= 14; ++i)
            out.push_back(Int(a.GetInt(i)));
        return true;
    case 3:
    case 4:
        return true;
    case 5:
        // Groups of four (x, y, z, time); a last group cut short reads 0 for what is missing.
        for (int i = 0; i < n; i += 4)
        {
            PATHKEY key;
            key.x = static_cast<float>(a.GetInt(i));
            key.y = static_cast<float>(a.GetInt(i + 1));
            key.z = static_cast<float>(a.GetInt(i + 2));
            key.time = a.GetInt(i + 3);
            setup.keys.push_back(key);
        }
        return true;
    case 6:
        out.push_back(Int(a.GetInt(0)));
        return true;
    case 7:
        // Takes the text of every argument, numbers included, so the order and count of the values
        // match the arguments.
        for (int i = 0; i < n; ++i)
        {
            EFFECTVALUE v;
            v.kind = EFFECTVALUE::KIND_STRING;
            const Vexa::CData& data = a.GetData()[static_cast<std::size_t>(i)];
            v.s = data.text;
            out.push_back(v);
        }
        return true;
    default:
        return false;
    }
}

int CLayerDrawEffect::s_LoadTimeoutMs = 30000;

LayerEffectMaker SetLayerEffectMaker(LayerEffectMaker maker)
{
    // The old maker is returned so that a caller can put it back. Effects already made are not
    // affected; only later Create calls use the new one.
    const LayerEffectMaker before = Maker();
    Maker() = maker ? maker : &MakeLayerEffect;
    return before;
}

void CLayerDrawEffect::Create(int number, const Vexa::CDataTag& arguments)
{
    m_Effect.reset();
    EFFECTSETUP setup;
    if (RouteEffectArguments(number, arguments, setup))
        m_Effect = Maker()(setup);
    // Kept even when no effect was made, so that Save writes back what was asked for.
    m_Number = number;
    m_Arguments = arguments;
}

void CLayerDrawEffect::Update()
{
    if (m_Effect)
        m_Effect->Update();
}

bool CLayerDrawEffect::Draw(CLayerErase&, const LAYERDRAWINFO&, Vexa::CGraphic& graphic, int flag)
{
    if (!m_Effect || (flag != 0 && (m_Number == 1 || m_Number == 2)))
        return false;
    m_Effect->Draw(graphic);
    return false;
}

bool CLayerDrawEffect::IsLoading()
{
    return m_Effect && m_Effect->IsLoading();
}

void CLayerDrawEffect::Save(Vexa::CXMLWriter& writer)
{
    layerxml::WriteInt(writer, "effectno", m_Number);
    for (const Vexa::CData& value : m_Arguments.GetData())
    {
        // Number and string go under the same key without a type mark, in argument order; Load has
        // to tell them apart by their first character.
        if (value.number)
        {
            layerxml::WriteInt(writer, "effectarg", Vexa::String::ToInt(value.text));
        }
        else
        {
            writer.WriteText(Vexa::String::FromASCII("effectarg"), value.text);
            writer.Next();
        }
    }
}

void CLayerDrawEffect::Load(Vexa::CXMLReader& reader)
{
    int number = 0;
    Vexa::CDataTag arguments;
    for (; !reader.IsEnd(); reader.Next())
    {
        const std::string key = layerxml::Key(reader);
        if (key == "effectno")
        {
            number = reader.GetInt();
        }
        else if (key == "effectarg")
        {
            const Vexa::mstring text = reader.GetText();
            // "-5" is read as the number -5, while a text such as "parts.png" stays a string and
            // goes through the name check.
            const bool isNumber = !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-');
            if (isNumber)
                arguments.AddInt(reader.GetInt());
            else // the effects take their strings as file names
                arguments.AddString(layerdraw::CheckSavedName(text, "effectarg"));
        }
    }
    Create(number, arguments);
    // The storage thread loads the effect's files meanwhile; a failed load is thrown by the poll.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(s_LoadTimeoutMs);
    // Without an effect IsLoading is false at once, so an unknown number or a wrong argument count
    // passes without waiting or throwing.
    while (IsLoading())
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            Vexa::mstring message =
                Vexa::Mstr("エフェクトのファイルが読み込めません effect ") + Vexa::String::FromInt(number);
            for (const Vexa::CData& value : m_Arguments.GetData())
                if (!value.number)
                    message += Vexa::String::FromASCII(" ") + value.text;
            // Create has already run, so the holder still has the effect, number and arguments
            // when this is thrown.
            throw Vexa::CException(SOURCE, message, __LINE__);
        }
        // In the frame-stepped mode a load is seen only once the storage work posted before it is
        // complete: this wait completes it here, in the frame that asked.
        Vexa::CStorageCore* core = Vexa::CStorageCore::GetGlobalPointer();
        // Sleeping would not help in this mode, since the posted work is completed by this very
        // call; it is given only the time left until the deadline, not the full timeout.
        if (core && core->IsFrameStepped())
            core->CompletePosted(std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
