// The field-select input: the place buttons of the story clock, the hero and his party, the countdown.

#include "game/story/CGameRoutine.h"
#include "game/story/StoryMarkers.h"
#include "game/story/records/CSceneFieldSelectInput.h"

#include <boost/make_shared.hpp>

namespace
{
using MARKER = CSceneFieldSelectInput::MARKERINFO;

// The school's every place, offered at clock 9999.
constexpr MARKER ALL_PLACES[] = {
    {14, 1, 23, 0, 0},  {15, 14, 0, 0, 0}, {3, 7, 17, 0, 0}, {18, 13, 0, 0, 0}, {11, 8, 0, 0, 0},
    {17, 2, 0, 0, 0},   {19, 3, 0, 0, 0},  {2, 19, 0, 0, 0}, {1, 4, 0, 0, 0},   {10, 5, 0, 0, 0},
    {12, 10, 0, 0, 0},  {7, 16, 0, 0, 0},  {5, 6, 0, 0, 0},  {16, 12, 0, 0, 0}, {20, 9, 0, 0, 0},
    {8, 11, 0, 0, 0},   {4, 15, 0, 0, 0},  {6, 17, 0, 0, 0}, {13, 18, 0, 0, 0}, {8, 0, 0, 0, 0},
    {22, 23, 23, 0, 0},
};
} // namespace

// Fills a new input from the clock, the play counts and the party, and hands it to the caller only
// at the end. Markers are appended in the order the cases list them.
void CGameRoutineImpl::MakeFieldSelectInput(boost::shared_ptr<CSceneFieldSelectInput>& out) const
{
    auto input = boost::make_shared<CSceneFieldSelectInput>();
    input->m_MapIndex = m_MapIndex;
    input->m_BGMNo = GetClockBGM();
    const auto V = [this](int k) { return m_StoryVariables[k]; };
    const auto played = [this](int n) { return m_PlayCounts[n] != 0; };
    std::vector<MARKER>& m = input->m_Markers;
    const auto add = [&m](bool when, MARKER marker)
    {
        if (when)
            m.push_back(marker);
    };
    // Matches exact clock values only; other clocks take their markers from AppendStoryMarkers.
    switch (V(VAR_CLOCK))
    {
    case 106:
        add(true, {4, 7, 23, 0, 0});
        break;
    case 108:
        // Each marker goes away on its own once its variable is no longer 0, so with all four set
        // the list is empty.
        add(V(222) == 0, {9, 11, 28, 0, 0});
        add(V(223) == 0, {12, 10, 25, 0, 0});
        add(V(224) == 0, {4, 7, 12, 0, 0});
        add(V(225) == 0, {2, 19, 0, 0, 0});
        break;
    case 110:
        add(true, {1, 4, 0, 1, 0});
        add(V(226) == 0, {10, 5, 1, 0, 0});
        add(true, {16, 12, 2, 0, 0});
        break;
    case 250:
        add(true, {12, 10, 25, 1, 0});
        add(true, {11, 8, 0, 1, 0});
        add(V(207) != 2, {4, 15, 12, 0, 0});
        add(V(200) != 2, {9, 11, 28, 0, 0});
        // At 2, variable 218 removes this whole group. Otherwise 233 decides: at 0 only the marker
        // starting with 18 is added. With 233 set, 267 at 0 and 234 at 0, only the one starting
        // with 14 is added.
        if (V(218) != 2)
        {
            if (V(233) != 0)
            {
                add(V(267) != 0, {13, 7, 15, 1, 0});
                add(V(234) == 0, {14, 1, played(237) ? 5 : 23, 1, 0});
            }
            else
                add(true, {18, 13, 0, 1, 0});
        }
        break;
    case 350:
        // The value 2 in variable 202, 203 or 211 takes away the markers that depend on it. The
        // last marker has no condition, so the list is not left empty.
        add(V(202) != 2, {20, 9, 7, 0, 0});
        add(V(202) != 2 && V(236) != 0, {16, 12, 0, 0, 0});
        add(V(203) != 2, {12, 10, 0, 0, 0});
        add(V(203) != 2, {1, 4, 0, 0, 0});
        add(V(203) != 2 && V(239) != 0, {4, 15, 0, 0, 0});
        add(V(211) != 2, {18, 13, 0, 0, 0});
        add(true, {11, 8, 0, 0, 0});
        break;
    case 610:
        add(true, {34, 15, 2, 0, 0});
        add(true, {41, 8, 0, 0, 0});
        input->m_AltPictures = 1;
        break;
    case 710:
        add(true, {1, 4, played(704) ? 0 : 3, 0, 0});
        add(!played(701), {20, 18, 24, 0, 0});
        add(!played(702), {14, 1, 21, 0, 0});
        add(!played(707), {4, 15, 18, 0, 0});
        // Added only after all four scripts have played. By then the markers of 701, 702 and 707
        // are gone, so two remain: this one and the first.
        add(played(701) && played(702) && played(704) && played(707), {22, 23, 2, 0, 0});
        break;
    case 1420:
        add(!played(1407), {5, 23, 0, 0, 0});
        add(!played(1408), {2, 19, 0, 0, 0});
        break;
    case 1610:
        // These are the variables DecideFieldMapExit counts at this clock. With two of them set it
        // starts a script instead, so a field select opened from there has at least two markers.
        add(V(243) == 0, {17, 2, 0, 0, 0});
        add(V(244) == 0, {18, 13, 0, 0, 0});
        add(V(245) == 0, {1, 4, 0, 0, 0});
        break;
    case 9999:
        m.assign(std::begin(ALL_PLACES), std::end(ALL_PLACES));
        break;
    default:
        AppendStoryMarkers(V(VAR_CLOCK), m);
        break;
    }
    // Id 0 is the hero, so he comes first and the list has an entry even without a party.
    input->m_CharaIds.push_back(0);
    for (const CCharaParty& member : m_Hero.GetParty())
        input->m_CharaIds.push_back(member.m_Info.m_CharaId);
    input->m_FieldCountdown = V(VAR_FIELD_COUNTDOWN);
    out = input;
}
