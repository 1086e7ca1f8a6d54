#include "game/adv/command/AdvCommands.h"

#include "game/adv/script/CAdventureEngine.h"
#include "vexa/Auxiliary/String.h"

#include <algorithm>

namespace AdvCommands
{

namespace
{
const REGISTRATION REGISTRATIONS[] = {
    {"TEXTWINDOW", TextWindow},
    {"TEXTSPEED", TextSpeed},
    {"LW", LineWait},
    {"PW", PageWait},
    {"Text", Text},
    {"Name", Name},
    {"NameFont", NameFont},
    {"TextFont", TextFont},
    {"Font", Font},
    {"Wait", Wait},
    {"WaitBGM", WaitBGM},
    {"LoadWait", LoadWait},
    {"MenuAdd", MenuAdd},
    {"MenuStart", MenuStart},
    {"CardMenu", CardMenu},
    {"CardAdd", CardAdd},
    {"CardDel", CardDel},
    {"NakamaOn", NakamaOn},
    {"NakamaAdd", NakamaAdd},
    {"MemoryFlag", MemoryFlag},
    {"EndingMode", EndingMode},
    {"BgmPlay", BgmPlay},
    {"BgmStop", BgmStop},
    {"BgmFade", BgmFade},
    {"BgmVolume", BgmVolume},
    {"SELoad", SELoad},
    {"SEStream", SEStream},
    {"SEPlay", SEPlay},
    {"SEStop", SEStop},
    {"SEFadeIn", SEFadeIn},
    {"SEFadeOut", SEFadeOut},
    {"SEVolume", SEVolume},
};
} // namespace

std::span<const REGISTRATION> GetRegistrations()
{
    return REGISTRATIONS;
}

void RegisterAdvCommands(CAdventureEngine& engine)
{
    for (const REGISTRATION& row : REGISTRATIONS)
    {
        const Vexa::mstring name = Vexa::String::FromASCII(row.name);
        engine.SetCommandHandler(engine.GetCommandCode(name), row.function);
    }
}

int PercentToVolume(int percent)
{
    return static_cast<int>(std::clamp(static_cast<long long>(percent) * 100, 0LL, 10000LL));
}

} // namespace AdvCommands
