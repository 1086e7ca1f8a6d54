// The story-flow tables case by case: a preset state, the key (an arrival at a place or the end of a
// script), the outcome and the state afterwards.

#include "StoryFixture.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/story/records/CSceneFieldMapInput.h"
#include "game/story/records/CSceneFieldSelectInput.h"
#include "game/story/records/MinigameRecords.h"

#include <algorithm>
#include <optional>
#include <utility>

using Vexa::POINT2DI;

namespace storytest
{
namespace
{

using Pairs = std::vector<std::pair<int, int>>;
// Marks a row whose call must return false. It is also the default of CASE::id, so a row that
// names no next scene is checked as one that decides nothing.
constexpr int NOTHING = -1;

// One row is a whole test: the state to set up, the single call to make and what must hold
// afterwards. A field left at its default mostly means no check, so a row states only what matters
// to it. The rows use designated initializers, which C++ accepts only in the order of declaration;
// a new field must therefore be placed where the rows can name it in that order.
struct CASE
{
    // Shown with each failure of the row, and the only thing there that tells two rows with the
    // same key apart.
    const char* name = "";
    // Variables not listed keep their value from NewGame. A won script is given as variable 221 at
    // 1: "105 won" has it and moves the clock to 106, "105 lost" lacks it and stays at 105.
    Pairs vars = {};   // story variables (0 the clock)
    // For the end of a script the count already includes the play that has just ended: "110 first
    // play" sets 110 to 1 and "110 second play" sets it to 2. For an arrival it holds the plays
    // before the visit.
    Pairs counts = {}; // play counts
    // Members join in this order, which matters because partyAfter is compared in order.
    std::vector<int> party = {};
    std::vector<int> cards = {};
    Pairs npcs = {}; // (id, balloon) added to the start map
    // Goes before key: a row with both would run the arrival and never look at the script.
    int place = 0;   // an arrival at this place; 0: the end of script `key`
    int key = 0;
    // Decides which class of record is expected and thereby how arg and extra are read.
    int id = NOTHING; // the next scene, or NOTHING
    // At -1 the field map and field select skip the check of the map, as "309 lost, countdown 2"
    // does. A script number is compared whatever its value, so a SCENE_ADV row has to give one.
    int arg = -1;     // script, field map's map, field select's map, mini-game mode
    // Has no value that skips it: a SCENE_FIELDMAP row must say 0 or 1, and a SCENE_GETTHEAI row
    // its lives, or the row fails on the -1.
    int extra = -1;   // field map's exits, GetTheAI's lives
    // Only the variables listed are compared. Listing one with its old value demands that it was
    // left alone: "712 lost" starts at clock 710 and expects 710 again, while its countdown goes
    // from 3 to -1.
    Pairs varsAfter = {};
    // The arrival at clock 1650 starts with 250 plays of script 1620 and expects 250 again, so the
    // counter does not go on to 251. A 0 demands that a script was not played, as for 1716 before
    // 1708.
    Pairs countsAfter = {};
    // -1 means no check because 0 is a real result: scripts that clear the field, such as 137 and
    // 254, leave the routine on map 0.
    int mapAfter = -1;
    // Only the first number tells whether to check, so {0, 0} is a real expectation, used for
    // instance by "1123 otherwise".
    std::pair<int, int> hero = {-1, -1};
    // The optional keeps two cases apart: without a value the party is not looked at, while {{}}
    // holds an empty list and demands that nobody is left, as after "254 clears the field and
    // plays 300".
    std::optional<std::vector<int>> partyAfter = {};
    std::optional<std::vector<int>> cardsAfter = {};
    // Characters the entry must have removed. "105 won" starts with 1 and 4 on the map and expects
    // both to be gone.
    std::vector<int> gone = {}; // ids no longer on the map
    // Demands presence as well as the balloon: "338 lost adds 85" starts without that character
    // and expects it with balloon 2.
    Pairs balloons = {};        // (id, balloon) on the map afterwards
};

// Every row starts here, so an entry that does not move the hero ends on 5, and "arrival 420 on 5"
// is an arrival on the map where he already is. The map must have an entry point, as the set-up
// places the hero there.
constexpr int START_MAP = 5;

// clang-format off
const CASE CASES[] = {
    // The common branch.
    {.name = "100 with variable 230 at 1 decides nothing", .vars = {{0, 100}, {230, 1}}, .key = 100,
     .varsAfter = {{0, 100}, {220, 0}}, .mapAfter = START_MAP},
    {.name = "100 starts the story", .vars = {{0, 100}}, .key = 100, .id = SCENE_FIELDMAP, .arg = 1, .extra = 0,
     .varsAfter = {{0, 101}, {220, -1}}, .mapAfter = 1, .hero = {428, 956}},
    {.name = "101", .vars = {{0, 101}}, .key = 101, .id = SCENE_FIELDMAP, .arg = 5, .extra = 0,
     .varsAfter = {{0, 102}}, .hero = {1052, 1180}},
    {.name = "102 plays the movie", .vars = {{0, 102}}, .key = 102, .id = SCENE_MOVIE, .varsAfter = {{0, 103}}},
    {.name = "105 won", .vars = {{0, 105}, {221, 1}}, .npcs = {{1, 0}, {4, 0}}, .key = 105,
     .id = SCENE_FIELDMAP, .arg = START_MAP, .extra = 1, .varsAfter = {{0, 106}}, .partyAfter = {{3}},
     .gone = {1, 4}},
    {.name = "105 lost", .vars = {{0, 105}}, .npcs = {{1, 0}}, .key = 105, .id = SCENE_FIELDMAP,
     .arg = START_MAP, .extra = 0, .varsAfter = {{0, 105}}, .partyAfter = {{}}, .balloons = {{1, 0}}},
    {.name = "109", .vars = {{0, 107}}, .key = 109, .id = SCENE_FIELDSELECT, .arg = 9, .varsAfter = {{0, 108}},
     .hero = {400, 1184}},
    {.name = "arrival 108 on 9, first time", .vars = {{0, 108}, {221, 4}}, .place = 9, .id = SCENE_ADV,
     .arg = 110, .varsAfter = {{221, 0}}, .countsAfter = {{110, 1}}, .mapAfter = 9},
    {.name = "arrival 108 on 9, second time", .vars = {{0, 108}}, .counts = {{110, 1}}, .place = 9,
     .id = SCENE_FIELDMAP, .arg = 9, .extra = 1, .countsAfter = {{110, 1}}},
    {.name = "110 first play, 222 and 223 set", .vars = {{0, 108}, {222, 1}, {223, 1}}, .counts = {{110, 1}},
     .npcs = {{7, 2}}, .key = 110, .id = SCENE_FIELDMAP, .arg = 9, .extra = 1, .varsAfter = {{0, 109}},
     .mapAfter = 9, .hero = {820, 1204}},
    {.name = "110 second play", .vars = {{0, 108}, {222, 1}}, .counts = {{110, 2}}, .npcs = {{7, 2}}, .key = 110,
     .id = SCENE_FIELDMAP, .arg = START_MAP, .extra = 1, .varsAfter = {{0, 108}}, .mapAfter = START_MAP,
     .balloons = {{7, 0}}},
    {.name = "111 first play, only 223 set", .vars = {{0, 108}, {223, 1}}, .counts = {{111, 1}}, .key = 111,
     .id = SCENE_FIELDMAP, .arg = 12, .extra = 1, .varsAfter = {{0, 108}}, .hero = {1396, 732}},
    {.name = "112 with 224 swaps 502 for 504", .vars = {{0, 108}, {224, 1}, {225, 1}}, .npcs = {{502, 1}},
     .key = 112, .id = SCENE_FIELDMAP, .arg = START_MAP, .extra = 1, .varsAfter = {{0, 109}}, .gone = {502},
     .balloons = {{504, 0}}},
    {.name = "113 without 225", .vars = {{0, 108}, {224, 1}}, .npcs = {{503, 0}}, .key = 113,
     .id = SCENE_FIELDMAP, .arg = START_MAP, .extra = 1, .varsAfter = {{0, 108}}, .balloons = {{503, 0}}},
    {.name = "arrival 109 on 4", .vars = {{0, 109}}, .place = 4, .id = SCENE_ADV, .arg = 116},
    {.name = "116 leads to 119", .vars = {{0, 109}}, .key = 116, .id = SCENE_ADV, .arg = 119},
    {.name = "119", .vars = {{0, 109}}, .key = 119, .id = SCENE_FIELDSELECT, .arg = START_MAP,
     .varsAfter = {{0, 110}, {220, 5}}},
    {.name = "arrival 112 on 10, 128 unplayed", .vars = {{0, 112}}, .place = 10, .id = SCENE_ADV, .arg = 128},
    {.name = "arrival 112 on 10, 128 and 130 played", .vars = {{0, 112}}, .counts = {{128, 1}, {130, 1}},
     .place = 10, .id = SCENE_ADV, .arg = 132},
    {.name = "arrival 112 on 10, 128 played", .vars = {{0, 112}}, .counts = {{128, 1}}, .place = 10,
     .id = SCENE_ADV, .arg = 129},
    {.name = "123 won", .vars = {{0, 111}, {221, 1}, {220, 2}}, .party = {2, 3, 7}, .npcs = {{512, 0}},
     .key = 123, .id = SCENE_FIELDMAP, .arg = START_MAP, .extra = 1, .varsAfter = {{0, 112}, {220, 5}},
     .partyAfter = {{7}}, .gone = {512}},
    {.name = "123 lost with countdown 1", .vars = {{0, 111}, {220, 1}}, .key = 123, .id = SCENE_ADV, .arg = 124,
     .varsAfter = {{220, 0}, {0, 111}}},
    {.name = "123 lost with countdown 3", .vars = {{0, 111}, {220, 3}}, .key = 123, .id = SCENE_FIELDMAP,
     .arg = START_MAP, .extra = 1, .varsAfter = {{220, 2}}},
    {.name = "124 ends the game", .vars = {{0, 111}}, .key = 124, .id = SCENE_TITTLE},
    {.name = "129 won", .vars = {{0, 112}, {221, 1}, {220, 1}}, .key = 129, .id = SCENE_GETTHEAI, .arg = 0,
     .extra = 3, .varsAfter = {{220, 1}}},
    {.name = "129 lost, countdown 2", .vars = {{0, 112}, {220, 2}}, .key = 129, .id = SCENE_FIELDSELECT,
     .varsAfter = {{220, 1}}},
    {.name = "129 lost, countdown 1", .vars = {{0, 112}, {220, 1}}, .key = 129, .id = SCENE_ADV, .arg = 133},
    {.name = "130 with countdown -1", .vars = {{0, 112}, {220, -1}}, .key = 130, .id = SCENE_FIELDSELECT,
     .varsAfter = {{220, -1}}},
    {.name = "132 won with 229", .vars = {{0, 112}, {221, 1}, {229, 1}}, .key = 132, .id = SCENE_GETTHEAI,
     .arg = 0, .extra = 8},
    {.name = "132 won without 229", .vars = {{0, 112}, {221, 1}}, .key = 132, .id = SCENE_GETTHEAI, .arg = 0,
     .extra = 3},
    {.name = "132 lost", .vars = {{0, 112}, {229, 1}}, .key = 132, .id = SCENE_FIELDSELECT},
    {.name = "134", .vars = {{0, 112}}, .key = 134, .id = SCENE_FIELDMAP, .arg = 4, .extra = 0,
     .varsAfter = {{0, 113}, {220, -1}}, .hero = {776, 712}, .partyAfter = {{3, 2}}},
    {.name = "137 clears the field", .vars = {{0, 113}, {220, 3}}, .party = {3, 2}, .cards = {4},
     .key = 137, .id = SCENE_ADV, .arg = 143, .varsAfter = {{220, -1}}, .mapAfter = 0, .hero = {0, 0},
     .partyAfter = {{}}, .cardsAfter = {{}}},
    {.name = "190 Sasaki mode 2", .vars = {{0, 150}}, .key = 190, .id = SCENE_SASAKI, .arg = 2},
    {.name = "191", .vars = {{0, 150}}, .key = 191, .id = SCENE_FIELDSELECT, .arg = 4, .hero = {776, 712}},
    {.name = "222 balloon of 4 and clock 250", .vars = {{0, 240}}, .npcs = {{4, 0}}, .key = 222,
     .id = SCENE_FIELDSELECT, .varsAfter = {{0, 250}}, .balloons = {{4, 1}}},
    {.name = "222 without character 4", .vars = {{0, 240}}, .key = 222, .id = SCENE_FIELDSELECT,
     .varsAfter = {{0, 250}}},
    {.name = "240 with 218 at 2", .vars = {{0, 250}, {218, 2}}, .key = 240, .id = SCENE_FIELDSELECT},
    {.name = "240 with 218 at 1", .vars = {{0, 250}, {218, 1}}, .key = 240, .id = SCENE_FIELDMAP,
     .extra = 1},
    {.name = "248 with 205 at 2", .vars = {{0, 250}, {205, 2}}, .party = {5, 19, 1}, .key = 248,
     .id = SCENE_FIELDMAP, .arg = 11, .extra = 1, .varsAfter = {{0, 280}}, .hero = {1236, 732},
     .partyAfter = {{1}}},
    {.name = "248 otherwise", .vars = {{0, 250}, {205, 1}}, .party = {5, 19}, .key = 248, .id = SCENE_FIELDMAP,
     .arg = START_MAP, .extra = 1, .varsAfter = {{0, 250}}, .partyAfter = {{5, 19}}},
    {.name = "254 clears the field and plays 300", .vars = {{0, 280}}, .party = {5}, .cards = {1, 2},
     .key = 254, .id = SCENE_ADV, .arg = 300, .countsAfter = {{300, 1}}, .mapAfter = 0, .partyAfter = {{}},
     .cardsAfter = {{}}},
    {.name = "300", .vars = {{0, 280}}, .key = 300, .id = SCENE_FIELDSELECT, .arg = 11,
     .varsAfter = {{0, 310}, {220, -1}}, .hero = {1236, 732}, .partyAfter = {{1, 4, 3, 2, 5}}},
    {.name = "309 won", .vars = {{0, 320}, {221, 1}}, .party = {1, 3}, .key = 309, .id = SCENE_FIELDSELECT,
     .arg = 7, .varsAfter = {{0, 340}, {220, -1}}, .partyAfter = {{3, 2, 6}}},
    {.name = "309 lost, countdown 1", .vars = {{0, 320}, {220, 1}}, .party = {1, 3}, .key = 309,
     .id = SCENE_ADV, .arg = 388, .varsAfter = {{220, 0}, {0, 320}}, .partyAfter = {{3}}},
    {.name = "309 lost, countdown 2", .vars = {{0, 320}, {220, 2}}, .party = {1}, .key = 309,
     .id = SCENE_FIELDMAP, .extra = 1, .varsAfter = {{220, 1}}, .partyAfter = {{}}},
    {.name = "319 with the three flags", .vars = {{0, 300}, {202, 2}, {203, 2}, {211, 2}}, .cards = {21, 5, 22},
     .npcs = {{10, 1}}, .key = 319, .id = SCENE_ADV, .arg = 374, .cardsAfter = {{5}}, .gone = {10}},
    {.name = "319 without them", .vars = {{0, 300}, {202, 2}, {203, 2}}, .cards = {22}, .key = 319,
     .id = SCENE_FIELDSELECT, .cardsAfter = {{}}},
    {.name = "320 lost", .vars = {{0, 300}}, .npcs = {{28, 1}, {10, 0}}, .key = 320, .id = SCENE_FIELDMAP,
     .extra = 1, .balloons = {{28, 0}, {10, 2}}},
    {.name = "320 won", .vars = {{0, 300}, {221, 1}}, .key = 320, .id = SCENE_BATTING, .arg = 0},
    {.name = "338 lost adds 85", .vars = {{0, 350}}, .key = 338, .id = SCENE_FIELDMAP, .extra = 1,
     .balloons = {{85, 2}}},
    {.name = "339", .vars = {{0, 350}}, .npcs = {{85, 2}}, .key = 339, .id = SCENE_ADV, .arg = 337,
     .gone = {85}},
    {.name = "arrival 350 on 4, 329 played", .vars = {{0, 350}, {239, 1}}, .counts = {{329, 1}}, .place = 4,
     .id = SCENE_ADV, .arg = 330},
    {.name = "arrival 350 on 4, 239 set", .vars = {{0, 350}, {239, 1}}, .place = 4, .id = SCENE_ADV,
     .arg = 327},
    {.name = "arrival 350 on 4, neither", .vars = {{0, 350}}, .place = 4, .id = SCENE_FIELDMAP, .arg = 4,
     .extra = 1},
    {.name = "arrival 250 on 13 once", .vars = {{0, 250}}, .counts = {{237, 1}}, .place = 13,
     .id = SCENE_FIELDMAP, .arg = 13, .extra = 1},
    {.name = "387 with 28", .vars = {{0, 380}, {240, 28}}, .party = {2}, .cards = {3}, .key = 387,
     .id = SCENE_ADV, .arg = 400, .varsAfter = {{0, 400}, {220, -1}}, .countsAfter = {{400, 1}}, .mapAfter = 0,
     .hero = {0, 0}, .partyAfter = {{}}, .cardsAfter = {{}}},
    {.name = "387 with 29", .vars = {{0, 380}, {240, 29}}, .key = 387, .id = SCENE_ADV, .arg = 1000,
     .varsAfter = {{0, 1000}}},
    {.name = "387 with 27", .vars = {{0, 380}, {240, 27}}, .key = 387, .id = SCENE_ADV, .arg = 1600,
     .varsAfter = {{0, 1600}}},
    {.name = "387 with 26", .vars = {{0, 380}, {240, 26}}, .party = {2}, .key = 387, .id = SCENE_FIELDMAP,
     .arg = START_MAP, .extra = 1, .varsAfter = {{0, 380}}, .partyAfter = {{2}}},

    // The second branch.
    {.name = "arrival 420 on 13", .vars = {{0, 420}}, .place = 13, .id = SCENE_FIELDMAP, .arg = 13, .extra = 1,
     .varsAfter = {{241, 1}}},
    {.name = "arrival 420 on 5", .vars = {{0, 420}, {241, 2}}, .place = 5, .id = SCENE_FIELDMAP, .arg = 5,
     .extra = 1, .varsAfter = {{241, 2}}},
    {.name = "404 with countdown 1", .vars = {{0, 420}, {220, 1}}, .key = 404, .id = SCENE_ADV, .arg = 424,
     .varsAfter = {{220, 0}}, .mapAfter = START_MAP},
    {.name = "404 with countdown -1", .vars = {{0, 420}, {220, -1}}, .key = 404, .id = SCENE_FIELDSELECT,
     .arg = 11, .varsAfter = {{220, -1}}, .hero = {1236, 732}},
    {.name = "425 with countdown 1", .vars = {{0, 430}, {220, 1}}, .key = 425, .id = SCENE_ADV, .arg = 426},
    {.name = "409 starts Bomber", .vars = {{0, 430}, {241, 5}, {220, 2}}, .key = 409, .id = SCENE_BOMBER,
     .arg = 0, .varsAfter = {{0, 435}, {220, -1}, {241, 0}}},
    {.name = "428 with countdown 2", .vars = {{0, 450}, {220, 2}}, .key = 428, .id = SCENE_FIELDMAP, .arg = 21,
     .extra = 1, .varsAfter = {{220, 1}}, .hero = {1260, 1500}},
    {.name = "507 with 242", .vars = {{0, 510}, {242, 1}}, .key = 507, .id = SCENE_SHOOTER, .arg = 0,
     .varsAfter = {{0, 520}}},
    {.name = "507 without 242", .vars = {{0, 510}}, .key = 507, .id = SCENE_FIELDMAP, .extra = 1,
     .varsAfter = {{0, 510}}},
    {.name = "509 with 204 at 2", .vars = {{0, 520}, {204, 2}}, .key = 509, .id = SCENE_ADV, .arg = 516},
    {.name = "509 otherwise", .vars = {{0, 520}}, .key = 509, .id = SCENE_ADV, .arg = 506},
    {.name = "514 lost", .vars = {{0, 530}}, .key = 514, .id = SCENE_TITTLE},
    {.name = "514 won", .vars = {{0, 530}, {221, 1}}, .key = 514, .id = SCENE_ADV, .arg = 515},
    {.name = "515 with 212 at 2", .vars = {{0, 530}, {212, 2}}, .party = {1, 15}, .key = 515, .id = SCENE_ADV,
     .arg = 516, .partyAfter = {{1}}},
    {.name = "515 otherwise", .vars = {{0, 530}}, .party = {15}, .key = 515, .id = SCENE_ADV, .arg = 506,
     .partyAfter = {{}}},
    {.name = "600 with 260", .vars = {{0, 600}, {260, 1}, {221, 1}}, .cards = {3, 4}, .key = 600,
     .id = SCENE_ADV, .arg = 900, .varsAfter = {{0, 900}}, .countsAfter = {{900, 1}}, .cardsAfter = {{}}},
    {.name = "600 won", .vars = {{0, 600}, {221, 1}}, .cards = {3}, .key = 600, .id = SCENE_FIELDMAP, .arg = 41,
     .extra = 0, .varsAfter = {{0, 610}, {220, -1}}, .hero = {1236, 732}, .cardsAfter = {{3}}},
    {.name = "600 lost", .vars = {{0, 600}}, .key = 600, .id = SCENE_TITTLE, .varsAfter = {{0, 600}}},
    {.name = "601 with all three", .vars = {{0, 610}}, .counts = {{604, 1}, {605, 1}, {606, 1}},
     .npcs = {{10, 1}}, .key = 601, .id = SCENE_FIELDMAP, .extra = 1, .balloons = {{10, 0}}},
    {.name = "601 without", .vars = {{0, 610}}, .counts = {{604, 1}, {605, 1}}, .key = 601,
     .id = SCENE_FIELDMAP, .extra = 0},
    {.name = "604 with all three, 607 unplayed", .vars = {{0, 610}},
     .counts = {{604, 1}, {605, 1}, {606, 1}}, .npcs = {{4, 2}}, .key = 604, .id = SCENE_ADV, .arg = 607,
     .balloons = {{4, 0}}},
    {.name = "605 with all three, 607 played", .vars = {{0, 610}},
     .counts = {{604, 1}, {605, 1}, {606, 1}, {607, 1}}, .key = 605, .id = SCENE_FIELDMAP, .extra = 1},
    {.name = "606 without all three", .vars = {{0, 610}}, .counts = {{606, 1}, {607, 1}}, .key = 606,
     .id = SCENE_FIELDMAP, .extra = 0},
    {.name = "614 won", .vars = {{0, 630}, {221, 1}}, .key = 614, .id = SCENE_FIELDMAP, .arg = 31, .extra = 1,
     .varsAfter = {{0, 640}, {220, 3}}, .hero = {964, 932}, .partyAfter = {{1}}},
    {.name = "617 lost", .vars = {{0, 640}}, .key = 617, .id = SCENE_ADV, .arg = 616},
    {.name = "712 lost", .vars = {{0, 710}, {220, 3}}, .key = 712, .id = SCENE_FIELDSELECT,
     .varsAfter = {{0, 710}, {220, -1}}},
    {.name = "712 won", .vars = {{0, 710}, {221, 1}}, .key = 712, .id = SCENE_FIELDSELECT,
     .varsAfter = {{0, 720}, {220, -1}}},
    {.name = "714 won", .vars = {{0, 720}, {221, 1}}, .key = 714, .id = SCENE_SHOOTER, .arg = 1},
    {.name = "714 lost", .vars = {{0, 720}}, .key = 714, .id = SCENE_ADV, .arg = 719},
    {.name = "804 won", .vars = {{0, 800}, {221, 1}}, .key = 804, .id = SCENE_ADV, .arg = 805},
    {.name = "911 with the nine", .vars = {{0, 930}},
     .counts = {{911, 1}, {912, 1}, {913, 1}, {916, 1}, {917, 1}, {918, 1}, {919, 1}, {920, 1}, {921, 1}},
     .key = 911, .id = SCENE_ADV, .arg = 922},
    {.name = "921 with eight", .vars = {{0, 930}},
     .counts = {{911, 1}, {912, 1}, {913, 1}, {916, 1}, {917, 1}, {918, 1}, {919, 1}, {921, 1}}, .key = 921,
     .id = SCENE_FIELDSELECT},
    {.name = "arrival 930 on 4", .vars = {{0, 930}}, .place = 4, .id = SCENE_FIELDMAP, .arg = 4, .extra = 1,
     .varsAfter = {{261, 1}}},
    {.name = "arrival 940 on 31, first", .vars = {{0, 940}}, .place = 31, .id = SCENE_ADV, .arg = 923,
     .varsAfter = {{262, 1}}},
    {.name = "arrival 940 on 31, second", .vars = {{0, 940}}, .counts = {{923, 1}}, .place = 31,
     .id = SCENE_ADV, .arg = 924, .varsAfter = {{262, 1}}},
    {.name = "arrival 940 on 31, third", .vars = {{0, 940}}, .counts = {{923, 1}, {924, 1}}, .place = 31,
     .id = SCENE_ADV, .arg = 925, .varsAfter = {{262, 1}}, .countsAfter = {{925, 1}}},
    {.name = "arrival 940 on 31, fourth", .vars = {{0, 940}}, .counts = {{923, 1}, {924, 1}, {925, 1}},
     .place = 31, .id = SCENE_ADV, .arg = 925, .countsAfter = {{925, 2}}},
    {.name = "arrival 940 on 15", .vars = {{0, 940}}, .place = 15, .id = SCENE_ADV, .arg = 923,
     .varsAfter = {{262, 6}}},
    {.name = "arrival 940 on 13 keeps 262", .vars = {{0, 940}, {262, 3}}, .place = 13, .id = SCENE_ADV,
     .arg = 923, .varsAfter = {{262, 3}}},
    {.name = "927 lost", .vars = {{0, 940}}, .key = 927, .id = SCENE_TITTLE},

    // The third branch.
    {.name = "1003 with three set", .vars = {{0, 1010}, {247, 1}, {248, 1}, {249, 1}}, .npcs = {{11, 0}},
     .key = 1003, .id = SCENE_ADV, .arg = 1008, .gone = {11}},
    {.name = "1003 with two set", .vars = {{0, 1010}, {247, 1}, {248, 1}}, .npcs = {{11, 0}}, .key = 1003,
     .id = SCENE_FIELDMAP, .extra = 1, .gone = {11}},
    {.name = "1007 without 251", .vars = {{0, 1010}, {247, 1}, {248, 1}, {249, 1}}, .npcs = {{9, 1}},
     .key = 1007, .id = SCENE_ADV, .arg = 1008, .balloons = {{9, 1}}},
    {.name = "1016 won", .vars = {{0, 1040}, {221, 1}}, .key = 1016, .id = SCENE_FIELDSELECT,
     .varsAfter = {{0, 1045}}},
    {.name = "1016 lost", .vars = {{0, 1040}}, .key = 1016, .id = SCENE_FIELDSELECT, .varsAfter = {{0, 1040}}},
    {.name = "1017 before 1019", .vars = {{0, 1045}}, .npcs = {{7, 0}, {8, 0}}, .key = 1017,
     .id = SCENE_FIELDMAP, .extra = 1, .gone = {7}, .balloons = {{8, 0}}},
    {.name = "1019 after 1017", .vars = {{0, 1045}}, .counts = {{1017, 1}}, .npcs = {{8, 0}}, .key = 1019,
     .id = SCENE_ADV, .arg = 1020, .gone = {8}},
    {.name = "1032 lost", .vars = {{0, 1060}}, .key = 1032, .id = SCENE_TITTLE},
    {.name = "1119 won", .vars = {{0, 1150}, {221, 1}}, .key = 1119, .id = SCENE_CLIMBER, .arg = 0},
    {.name = "1121 lost", .vars = {{0, 1150}}, .key = 1121, .id = SCENE_FIELDSELECT},
    {.name = "1123 with 216 at 2", .vars = {{0, 1140}, {216, 2}}, .key = 1123, .id = SCENE_ADV, .arg = 1137,
     .varsAfter = {{0, 1140}}},
    {.name = "1123 otherwise", .vars = {{0, 1140}, {216, 1}}, .key = 1123, .id = SCENE_FIELDSELECT, .arg = 0,
     .varsAfter = {{0, 1130}, {220, -1}}, .hero = {0, 0}},
    {.name = "1136 lost", .vars = {{0, 1170}}, .key = 1136, .id = SCENE_TITTLE},
    {.name = "1136 won, 213 not 2", .vars = {{0, 1170}, {221, 1}}, .key = 1136, .id = SCENE_FIELDSELECT,
     .varsAfter = {{0, 1130}, {220, -1}}, .partyAfter = {{3}}},
    {.name = "1136 won, 213 at 2", .vars = {{0, 1170}, {221, 1}, {213, 2}}, .key = 1136, .id = SCENE_ADV,
     .arg = 1137},
    {.name = "1137 lost", .vars = {{0, 1140}}, .key = 1137, .id = SCENE_TITTLE},
    {.name = "1212 with 1213", .vars = {{0, 1240}}, .counts = {{1212, 1}, {1213, 1}}, .key = 1212,
     .id = SCENE_ADV, .arg = 1214},
    {.name = "1213 alone", .vars = {{0, 1240}}, .counts = {{1213, 1}}, .key = 1213, .id = SCENE_FIELDSELECT},
    {.name = "1224", .vars = {{0, 1260}}, .cards = {2, 3}, .key = 1224, .id = SCENE_ADV, .arg = 1300,
     .varsAfter = {{0, 1300}}, .cardsAfter = {{}}},
    {.name = "1318 lost", .vars = {{0, 1330}, {255, 1}}, .key = 1318, .id = SCENE_TITTLE},
    {.name = "1318 won with 255", .vars = {{0, 1330}, {221, 1}, {255, 1}}, .key = 1318, .id = SCENE_ADV,
     .arg = 1319},
    {.name = "1318 won without 255", .vars = {{0, 1330}, {221, 1}}, .key = 1318, .id = SCENE_ADV, .arg = 1320},
    {.name = "1320", .vars = {{0, 1330}}, .party = {3}, .key = 1320, .id = SCENE_ADV, .arg = 1400,
     .varsAfter = {{0, 1400}, {220, -1}}, .mapAfter = 0, .partyAfter = {{}}},
    {.name = "1403 won", .vars = {{0, 1400}, {221, 1}}, .key = 1403, .id = SCENE_FIELDSELECT,
     .varsAfter = {{0, 1410}}},
    {.name = "1409", .vars = {{0, 1420}}, .party = {1, 3}, .key = 1409, .id = SCENE_FIELDSELECT,
     .varsAfter = {{0, 1430}}, .partyAfter = {{}}},
    {.name = "1502 before 1503", .vars = {{0, 1510}}, .counts = {{1502, 1}}, .key = 1502,
     .id = SCENE_FIELDMAP, .extra = 1},
    {.name = "1011 with 266", .vars = {{0, 1010}, {266, 1}}, .npcs = {{133, 0}}, .key = 1011,
     .id = SCENE_FIELDSELECT, .arg = 0, .gone = {133}},

    // The fourth branch.
    {.name = "arrival 1610 on 17", .vars = {{0, 1610}}, .place = 17, .id = SCENE_FIELDMAP, .arg = 17, .extra = 1,
     .varsAfter = {{243, 1}}, .hero = {1036, 996}},
    {.name = "arrival 1610 on 1", .vars = {{0, 1610}}, .place = 1, .id = SCENE_FIELDMAP, .arg = 1, .extra = 1,
     .varsAfter = {{245, 1}, {243, 0}}, .hero = {1212, 940}},
    {.name = "arrival 1650 at play count 250", .vars = {{0, 1650}, {221, 7}}, .counts = {{1620, 250}},
     .place = 1, .id = SCENE_ADV, .arg = 1620, .varsAfter = {{221, 0}}, .countsAfter = {{1620, 250}}},
    {.name = "1607", .vars = {{0, 1620}}, .npcs = {{11, 1}, {2, 0}}, .key = 1607, .id = SCENE_FIELDMAP,
     .extra = 0, .varsAfter = {{0, 1630}}, .balloons = {{11, 0}, {2, 2}}},
    {.name = "1620 lost", .vars = {{0, 1650}}, .key = 1620, .id = SCENE_FIELDSELECT, .varsAfter = {{0, 1650}}},
    {.name = "1640 won", .vars = {{0, 1695}, {221, 1}}, .party = {6}, .key = 1640, .id = SCENE_ADV,
     .arg = 1700, .varsAfter = {{0, 1700}}, .partyAfter = {{}}},
    {.name = "arrival 1710 on 2 before 1708", .vars = {{0, 1710}}, .place = 2, .id = SCENE_FIELDMAP, .arg = 2,
     .extra = 1, .countsAfter = {{1716, 0}}},
    {.name = "arrival 1710 on 2 after 1708", .vars = {{0, 1710}}, .counts = {{1708, 1}}, .place = 2,
     .id = SCENE_ADV, .arg = 1716},
    {.name = "arrival 1710 on 2 after 1716", .vars = {{0, 1710}}, .counts = {{1708, 1}, {1716, 1}}, .place = 2,
     .id = SCENE_FIELDMAP, .arg = 2, .extra = 1},
    {.name = "arrival 1710 on 4 with 214 at 2", .vars = {{0, 1710}, {214, 2}}, .place = 4, .id = SCENE_ADV,
     .arg = 1718},
    {.name = "arrival 1710 on 4 with 206 at 2", .vars = {{0, 1710}, {206, 2}}, .place = 4, .id = SCENE_ADV,
     .arg = 1718},
    {.name = "arrival 1710 on 4 after 1718", .vars = {{0, 1710}, {214, 2}}, .counts = {{1718, 1}}, .place = 4,
     .id = SCENE_FIELDMAP, .arg = 4, .extra = 1},
    {.name = "arrival 1710 on 4 with neither", .vars = {{0, 1710}, {214, 1}}, .place = 4, .id = SCENE_FIELDMAP,
     .arg = 4, .extra = 1},
    {.name = "arrival 1710 on 14 with 206 at 2", .vars = {{0, 1710}, {206, 2}}, .counts = {{1708, 1}},
     .place = 14, .id = SCENE_FIELDMAP, .arg = 14, .extra = 1},
    {.name = "arrival 1710 on 14", .vars = {{0, 1710}}, .counts = {{1708, 1}}, .place = 14, .id = SCENE_ADV,
     .arg = 1713},
    {.name = "1711 with 206 at 2", .vars = {{0, 1710}, {206, 2}}, .key = 1711, .id = SCENE_ADV, .arg = 1721},
    {.name = "1711 otherwise", .vars = {{0, 1710}}, .key = 1711, .id = SCENE_ADV, .arg = 1712},
    {.name = "1803 lost", .vars = {{0, 1810}}, .party = {6}, .key = 1803, .id = SCENE_TITTLE,
     .partyAfter = {{6}}},
    {.name = "1904 lost", .vars = {{0, 1910}}, .key = 1904, .id = SCENE_FIELDSELECT, .arg = 0, .hero = {0, 0}},
    {.name = "1904 won", .vars = {{0, 1910}, {221, 1}}, .key = 1904, .id = SCENE_SASAKI, .arg = 1},
    {.name = "1908 after 1911", .vars = {{0, 1910}}, .counts = {{1911, 1}}, .key = 1908, .id = SCENE_ADV,
     .arg = 1912},
    {.name = "1908 alone", .vars = {{0, 1910}}, .npcs = {{16, 1}}, .key = 1908, .id = SCENE_FIELDMAP,
     .extra = 1, .balloons = {{16, 0}}},
    {.name = "1920 with the four", .vars = {{0, 1930}},
     .counts = {{1918, 1}, {1919, 1}, {1920, 1}, {1921, 1}}, .key = 1920, .id = SCENE_ADV, .arg = 1922},
    {.name = "1919 with three", .vars = {{0, 1930}}, .counts = {{1918, 1}, {1919, 1}, {1920, 1}}, .key = 1919,
     .id = SCENE_FIELDSELECT},
    {.name = "2007 lost", .vars = {{0, 2000}}, .key = 2007, .id = SCENE_TITTLE},
    {.name = "2101", .vars = {{0, 2110}}, .key = 2101, .id = SCENE_GETTHEAI, .arg = 1, .extra = 3},
    {.name = "2104", .vars = {{0, 2110}}, .key = 2104, .id = SCENE_YAMA, .arg = 1},
    {.name = "2107", .vars = {{0, 2110}}, .key = 2107, .id = SCENE_BATTING, .arg = 1},
    {.name = "2106 before 2108", .vars = {{0, 2110}}, .counts = {{2103, 1}, {2106, 1}}, .key = 2106,
     .id = SCENE_FIELDSELECT},
    {.name = "2108 after the other two", .vars = {{0, 2110}}, .counts = {{2103, 1}, {2106, 1}, {2108, 1}},
     .key = 2108, .id = SCENE_ADV, .arg = 2109},
    {.name = "2111 ends the game", .vars = {{0, 2110}}, .key = 2111, .id = SCENE_TITTLE},
    // Further arms.
    {.name = "106 lost", .vars = {{0, 106}}, .key = 106, .id = SCENE_FIELDMAP, .extra = 1, .varsAfter = {{0, 106}}},
    {.name = "228 won", .vars = {{0, 250}, {221, 1}}, .key = 228, .id = SCENE_KAWARAWARI, .arg = 0},
    {.name = "228 lost", .vars = {{0, 250}}, .key = 228, .id = SCENE_FIELDMAP, .extra = 1},
    {.name = "239 with 234", .vars = {{0, 250}, {234, 1}}, .key = 239, .id = SCENE_FIELDSELECT},
    {.name = "239 without 234", .vars = {{0, 250}}, .key = 239, .id = SCENE_FIELDMAP, .extra = 1},
    {.name = "241 won", .vars = {{0, 250}, {221, 1}}, .npcs = {{502, 0}}, .key = 241, .id = SCENE_FIELDMAP,
     .extra = 1, .gone = {502}, .balloons = {{504, 0}}},
    {.name = "241 lost", .vars = {{0, 250}}, .npcs = {{502, 1}}, .key = 241, .id = SCENE_FIELDMAP, .extra = 1,
     .balloons = {{502, 1}}},
    {.name = "250 lost", .vars = {{0, 250}}, .key = 250, .id = SCENE_FIELDSELECT},
    {.name = "250 won", .vars = {{0, 250}, {221, 1}}, .key = 250, .id = SCENE_YAMA, .arg = 0},
    {.name = "321 won", .vars = {{0, 350}, {221, 1}}, .cards = {22, 21}, .npcs = {{10, 0}}, .key = 321,
     .id = SCENE_ADV, .arg = 319, .cardsAfter = {{}}, .gone = {10}},
    {.name = "321 lost", .vars = {{0, 350}}, .cards = {22}, .key = 321, .id = SCENE_FIELDSELECT,
     .cardsAfter = {{22}}},
    {.name = "328 with the three flags", .vars = {{0, 350}, {202, 2}, {203, 2}, {211, 2}}, .key = 328,
     .id = SCENE_ADV, .arg = 374},
    {.name = "329 won", .vars = {{0, 350}, {221, 1}}, .key = 329, .id = SCENE_HAMMERTHROW, .arg = 0},
    {.name = "336", .vars = {{0, 350}}, .npcs = {{519, 0}}, .key = 336, .id = SCENE_SASAKI, .arg = 0,
     .gone = {519}},
    {.name = "382 lost", .vars = {{0, 360}}, .key = 382, .id = SCENE_FIELDMAP, .extra = 1,
     .varsAfter = {{0, 360}}},
    {.name = "385 lost", .vars = {{0, 370}}, .key = 385, .id = SCENE_FIELDMAP, .extra = 0},
    {.name = "386 with 265", .vars = {{0, 380}, {265, 1}}, .npcs = {{5, 0}}, .key = 386, .id = SCENE_FIELDMAP,
     .extra = 1, .balloons = {{5, 1}}},
    {.name = "122 without 226", .vars = {{0, 112}}, .npcs = {{511, 0}}, .key = 122, .id = SCENE_FIELDMAP,
     .extra = 1, .balloons = {{511, 0}}},
    {.name = "615 with countdown 1", .vars = {{0, 640}, {220, 1}}, .key = 615, .id = SCENE_ADV, .arg = 616},
    {.name = "615 with countdown 2", .vars = {{0, 640}, {220, 2}}, .key = 615, .id = SCENE_FIELDMAP, .arg = 31,
     .extra = 1, .hero = {964, 932}},
    {.name = "617 won", .vars = {{0, 640}, {221, 1}}, .party = {1}, .key = 617, .id = SCENE_FIELDSELECT,
     .varsAfter = {{0, 650}, {220, -1}}, .partyAfter = {{}}},
    {.name = "711 lost", .vars = {{0, 710}}, .key = 711, .id = SCENE_TITTLE},
    {.name = "909 with countdown 1", .vars = {{0, 930}, {220, 1}}, .key = 909, .id = SCENE_ADV, .arg = 910},
    {.name = "914 with countdown 2", .vars = {{0, 930}, {220, 2}}, .key = 914, .id = SCENE_FIELDSELECT,
     .arg = 31, .hero = {1312, 720}},
    {.name = "927 won", .vars = {{0, 940}, {221, 1}}, .key = 927, .id = SCENE_ADV, .arg = 928},
    {.name = "1025 lost", .vars = {{0, 1050}}, .key = 1025, .id = SCENE_FIELDMAP, .extra = 1,
     .varsAfter = {{0, 1050}}},
    {.name = "1028 with 252", .vars = {{0, 1060}, {252, 1}}, .npcs = {{12, 0}}, .key = 1028,
     .id = SCENE_FIELDSELECT, .balloons = {{12, 1}}},
    {.name = "1132 lost", .vars = {{0, 1160}}, .party = {3}, .key = 1132, .id = SCENE_FIELDMAP, .extra = 1,
     .partyAfter = {{3}}},
    {.name = "1132 won", .vars = {{0, 1160}, {221, 1}}, .party = {3}, .key = 1132, .id = SCENE_FIELDSELECT,
     .varsAfter = {{0, 1170}}, .partyAfter = {{}}},
    {.name = "1226 with 1227", .vars = {{0, 1260}}, .counts = {{1227, 1}}, .key = 1226, .id = SCENE_ADV,
     .arg = 1228},
    {.name = "1227 alone", .vars = {{0, 1260}}, .key = 1227, .id = SCENE_FIELDSELECT},
    {.name = "1403 lost", .vars = {{0, 1400}}, .key = 1403, .id = SCENE_TITTLE},
    {.name = "1503 with 1502", .vars = {{0, 1510}}, .counts = {{1502, 1}}, .key = 1503, .id = SCENE_ADV,
     .arg = 1504},
    {.name = "1620 won", .vars = {{0, 1650}, {221, 1}}, .key = 1620, .id = SCENE_FIELDSELECT,
     .varsAfter = {{0, 1660}}},
    {.name = "1716 with 214 at 2", .vars = {{0, 1710}, {214, 2}}, .key = 1716, .id = SCENE_ADV, .arg = 1721},
    {.name = "1716 otherwise", .vars = {{0, 1710}}, .key = 1716, .id = SCENE_ADV, .arg = 1717},
    {.name = "1619 with 246", .vars = {{0, 1640}, {246, 1}}, .npcs = {{221, 0}}, .key = 1619,
     .id = SCENE_FIELDMAP, .extra = 1, .balloons = {{221, 1}}},
    {.name = "1806 lost", .vars = {{0, 1820}}, .key = 1806, .id = SCENE_TITTLE},
    {.name = "1911 alone", .vars = {{0, 1910}}, .npcs = {{2, 1}}, .key = 1911, .id = SCENE_FIELDMAP,
     .extra = 1, .balloons = {{2, 0}}},
    {.name = "2103 with all three", .vars = {{0, 2110}}, .counts = {{2103, 1}, {2106, 1}, {2108, 1}},
     .key = 2103, .id = SCENE_ADV, .arg = 2109},
    {.name = "arrival 1710 on 15 after 1708", .vars = {{0, 1710}}, .counts = {{1708, 1}}, .place = 15,
     .id = SCENE_ADV, .arg = 1714},
    {.name = "arrival 2110 on 20", .vars = {{0, 2110}}, .place = 20, .id = SCENE_ADV, .arg = 2107},
    {.name = "arrival 1420 on 5", .vars = {{0, 1420}}, .place = 5, .id = SCENE_ADV, .arg = 1407},
    {.name = "arrival 930 on 1", .vars = {{0, 930}}, .place = 1, .id = SCENE_FIELDMAP, .arg = 1, .extra = 1,
     .varsAfter = {{261, 2}}},
    {.name = "arrival 430 on 2", .vars = {{0, 430}}, .place = 2, .id = SCENE_FIELDMAP, .arg = 2, .extra = 1,
     .varsAfter = {{241, 4}}},
    {.name = "arrival at clock 2200", .vars = {{0, 2200}}, .place = 20, .id = SCENE_FIELDMAP, .arg = 20,
     .extra = 1},
};
// clang-format on

class FlowCasesTest : public StoryTest
{
};

// Collects the ids in the party's own order, so that comparing with a row's list also catches a
// wrong order: script 300 must give 1, 4, 3, 2, 5 and not just these five ids. The hero is not
// among them.
std::vector<int> PartyOf(CGameRoutineImpl& r)
{
    std::vector<int> ids;
    for (const CCharaParty& member : r.m_Hero.GetParty())
        ids.push_back(member.m_Info.m_CharaId);
    return ids;
}

// Runs the whole table on one routine: set up the row, make one call, check the answer and the
// state. It calls DecideArrivalScene and DecideAfterScript themselves, so no ended scene or output
// record is needed. An ASSERT leaves the test function, so the rows after it are not run; an
// EXPECT records the failure and goes on.
TEST_F(FlowCasesTest, EveryCase)
{
    for (const CASE& c : CASES)
    {
        // Lasts until the end of this pass and so adds the name of the row to the failures of all
        // checks below.
        SCOPED_TRACE(c.name);
        // The rows share one routine. The table relies on this call to drop the variables, counts,
        // party, cards and characters of the row before, which makes the order of the rows
        // irrelevant.
        R().NewGame();
        R().m_IsStarted = 1;
        // Set before the hero is put on the map, so that whatever the entry reads, it sees the
        // clock and variables of the row and not those of a new game.
        for (const auto& [k, v] : c.vars)
            R().m_StoryVariables[k] = v;
        // Comes before the characters of the row are added, so they are placed on the map the hero
        // has entered.
        R().PlaceHeroAtEntry(START_MAP);
        // Play counts are bytes, hence the cast; the 250 in the table still fits.
        for (const auto& [n, count] : c.counts)
            R().m_PlayCounts[n] = static_cast<std::uint8_t>(count);
        for (const int id : c.party)
            R().m_Hero.AddPartyMember(id);
        // Cards go in one by one, in the order that cardsAfter is later compared with.
        for (const int card : c.cards)
            R().AddCard(card);
        // Grows by 16 before each use, so no two characters of a row share a point: the first
        // stands at x 1192 - 16 = 1176, the second at 1160, both at y 620.
        int offset = 0;
        for (const auto& [id, balloon] : c.npcs)
        {
            offset += 16;
            R().AddNpc(NPCINFO(POINT2DI{1192 - offset, 616 + 4}, 0, id, balloon, 0, 0, 8));
        }
        // A known nonzero pattern goes into the snapshot below. The end of a script may clear it
        // even if nothing is decided, so the same value is put back before the bytes are compared.
        R().m_Hero.m_Info.m_Pattern = 3;
        // Taken after the last step of the set-up, so that any later difference comes from the
        // call under test. It is used only by rows that expect no decision.
        std::vector<unsigned char> before = R().ToBytes();

        // Not a scene id the table expects. If the call leaves it in place, a row that wants a
        // scene fails on the id.
        int id = 77;
        // An object of the base class that the test keeps a pointer to: a refused decision must
        // leave exactly this one in input, and no expected record class matches it.
        const boost::shared_ptr<Vexa::ISceneInput> marker = boost::make_shared<Vexa::ISceneInput>();
        boost::shared_ptr<Vexa::ISceneInput> input = marker;
        // A nonzero place is an arrival: "arrival 108 on 9, first time" asks for place 9, whereas
        // "101" has place 0 and ends script 101. Both calls answer in the same three ways, so the
        // checks below are shared.
        const bool chosen =
            c.place ? R().DecideArrivalScene(c.place, id, input) : R().DecideAfterScript(c.key, id, input);
        // A refusal has to leave both out values alone, as the caller may go on using what it had
        // in them.
        if (c.id == NOTHING)
        {
            EXPECT_FALSE(chosen);
            EXPECT_EQ(id, 77);
            EXPECT_EQ(input, marker);
            // Undoes the one change that is allowed when nothing is decided; see the set-up above.
            R().m_Hero.m_Info.m_Pattern = 3;
            // Shows that a refused entry has none of its effects, not even some. Script 100
            // normally moves the clock to 101 and sets the countdown to -1; with variable 230 at 1
            // neither may happen.
            EXPECT_EQ(R().ToBytes(), before);
        }
        else
        {
            // Stops here on a refusal, since input would still hold the marker and the checks of
            // the record would only add noise.
            ASSERT_TRUE(chosen);
            EXPECT_EQ(id, c.id);
            // Each scene has its own class of input record. The id was compared above, and the
            // casts here check that the record belongs to it, because the two are separate out
            // values that could disagree.
            switch (c.id)
            {
            case SCENE_ADV:
            {
                // The cast gives null for a record of another class, which the next line turns
                // into a failure before the number is read.
                const auto adv = boost::dynamic_pointer_cast<CSceneADVInput>(input);
                ASSERT_TRUE(adv);
                EXPECT_EQ(adv->m_ScriptNo, c.arg);
                // Variable 221 says whether a script was won, so it has to be 0 when the next one
                // starts. "1318 won with 255" ends with 221 at 1 and goes on to 1319; were the 1
                // kept, 1319 would begin as already won.
                EXPECT_EQ(R().m_StoryVariables[221], 0);
                break;
            }
            case SCENE_FIELDMAP:
            {
                const auto fm = boost::dynamic_pointer_cast<CSceneFieldMapInput>(input);
                ASSERT_TRUE(fm);
                // The record and the routine hold the map separately and must agree, also in rows
                // that do not say which map it is.
                EXPECT_EQ(fm->m_MapIndex, R().m_MapIndex);
                // "248 with 205 at 2" names map 11, to which the hero is moved; "240 with 218 at
                // 1" names none and is content with the agreement above.
                if (c.arg >= 0)
                {
                    EXPECT_EQ(fm->m_MapIndex, c.arg);
                }
                // Whether the exits work is also held twice. "101" expects 0 in both places and
                // "105 won" expects 1 in both.
                EXPECT_EQ(fm->m_ExitEnabled, c.extra);
                EXPECT_EQ(R().m_ExitsEnabled, c.extra);
                // Asked for after the call, so the music belongs to the state the entry leaves.
                // "105 won" raises the clock to 106, and its record must carry the music of 106.
                // An entry that filled the record before changing the clock could fail here.
                EXPECT_EQ(fm->m_BGMNo, R().GetFieldBGM(R().m_MapIndex));
                break;
            }
            case SCENE_FIELDSELECT:
            {
                const auto fs = boost::dynamic_pointer_cast<CSceneFieldSelectInput>(input);
                ASSERT_TRUE(fs);
                // The places of the clock after the entry's effects.
                boost::shared_ptr<CSceneFieldSelectInput> now;
                // A second record, built from the state as it is now, serves as the expected
                // value. "222 balloon of 4 and clock 250" moves the clock from 240 to 250, so its
                // record has to list the places of 250. This keeps the marker lists themselves out
                // of this table.
                R().MakeFieldSelectInput(now);
                // Compares the lists in order, element by element, with the equality of the marker
                // type.
                EXPECT_EQ(fs->m_Markers, now->m_Markers);
                // Variable 220 must also be set before the record is made: "119" puts it at 5, and
                // the record has to carry that 5.
                EXPECT_EQ(fs->m_FieldCountdown, now->m_FieldCountdown);
                // The map is read from the routine: "300" must end on map 11. A 0 counts as a real
                // map number here, as in "1904 lost", where the hero has left the field.
                if (c.arg >= 0)
                {
                    EXPECT_EQ(R().m_MapIndex, c.arg);
                }
                break;
            }
            case SCENE_MOVIE:
            {
                const auto movie = boost::dynamic_pointer_cast<CSceneMovieInput>(input);
                ASSERT_TRUE(movie);
                // The one movie of the table follows script 102 and is expected in mode 0.
                EXPECT_EQ(movie->m_Mode, 0);
                break;
            }
            case SCENE_TITTLE:
                // The title takes no record. Since input held the marker before the call, a null
                // shows that the entry cleared it on purpose.
                EXPECT_FALSE(input);
                break;
            case SCENE_GETTHEAI:
            {
                const auto game = boost::dynamic_pointer_cast<CSceneGetTheAIInput>(input);
                ASSERT_TRUE(game);
                EXPECT_EQ(game->m_Mode, c.arg);
                // The lives vary apart from the mode: "132 won with 229" gives 8 and "132 won
                // without 229" gives 3, both in mode 0, while "2101" gives 3 in mode 1.
                EXPECT_EQ(game->m_Life, c.extra);
                break;
            }
            // The remaining mini-games share one check: the record must be of the very class that
            // MakeMinigameInput builds for the id. An id the helper has no record for stops the
            // test and is printed, so a new kind of scene needs either a case of its own or
            // support there.
            default:
            {
                const auto expected = MakeMinigameInput(c.id, c.arg);
                ASSERT_TRUE(expected) << c.id;
                ASSERT_TRUE(input);
                // typeid on a dereferenced polymorphic object gives its actual class, so a base
                // class or a derived one would not pass. Both pointers are asserted first because
                // both are dereferenced here.
                EXPECT_EQ(typeid(*input), typeid(*expected));
                break;
            }
            }
            // Comparing the class says nothing about the contents, so the mode is read separately
            // in this and the following blocks. Sasaki appears in three modes: 0 after script 336,
            // 1 after "1904 won" and 2 after script 190.
            if (c.id == SCENE_SASAKI)
            {
                EXPECT_EQ(boost::dynamic_pointer_cast<CSceneSasakiInput>(input)->m_Mode, c.arg);
            }
            // Mode 0 after "250 won", mode 1 after script 2104.
            if (c.id == SCENE_YAMA)
            {
                EXPECT_EQ(boost::dynamic_pointer_cast<CSceneYamaInput>(input)->m_Mode, c.arg);
            }
            // "320 won" starts it in mode 0 and script 2107 in mode 1, so the two ways into the
            // same game stay distinct.
            if (c.id == SCENE_BATTING)
            {
                EXPECT_EQ(boost::dynamic_pointer_cast<CSceneBattingInput>(input)->m_Mode, c.arg);
            }
            // "507 with 242" expects mode 0 and "714 won" expects mode 1.
            if (c.id == SCENE_SHOOTER)
            {
                EXPECT_EQ(boost::dynamic_pointer_cast<CSceneShooterInput>(input)->m_Mode, c.arg);
            }
            // Reached through script 409, which also moves the clock from 430 to 435 and resets
            // variables 220 and 241; those effects are checked further down.
            if (c.id == SCENE_BOMBER)
            {
                EXPECT_EQ(boost::dynamic_pointer_cast<CSceneBomberInput>(input)->m_Mode, c.arg);
            }
            if (c.id == SCENE_CLIMBER)
            {
                EXPECT_EQ(boost::dynamic_pointer_cast<CSceneClimberInput>(input)->m_Mode, c.arg);
            }
        }
        // From here on the checks apply to every row, also to those that decide nothing. "123 won"
        // shows several effects at once: the clock goes from 111 to 112 and the countdown from 2
        // to 5.
        for (const auto& [k, v] : c.varsAfter)
            EXPECT_EQ(R().m_StoryVariables[k], v) << "variable " << k;
        // "arrival 940 on 31, fourth" starts with 925 played once and expects 2, so choosing a
        // script also counts it. The decision does the counting, as no script is run in this test.
        for (const auto& [n, count] : c.countsAfter)
            EXPECT_EQ(R().m_PlayCounts[n], count) << "play count of " << n;
        // Needed beside the check of arg, because a row that leads to a script has no map in its
        // record: script 137 goes on to 143 and must have left the field for map 0.
        if (c.mapAfter >= 0)
        {
            EXPECT_EQ(R().m_MapIndex, c.mapAfter);
        }
        // Points are compared exactly. "arrival 1610 on 17" must put the hero at (1036, 996), and
        // "137 clears the field" must put him at (0, 0).
        if (c.hero.first >= 0)
        {
            const POINT2DI p = R().m_Hero.m_Info.GetPoint();
            EXPECT_EQ((std::pair{p.x, p.y}), c.hero);
        }
        // Shows who left, who joined and in which order: "309 won" starts with 1 and 3 and must
        // end with 3, 2, 6, whereas "309 lost, countdown 1" only loses 1 and keeps 3.
        if (c.partyAfter)
        {
            EXPECT_EQ(PartyOf(R()), *c.partyAfter);
        }
        // "319 with the three flags" starts with cards 21, 5 and 22 and must keep just 5, so the
        // entry takes out particular cards and does not empty the hand. Script 137, which clears
        // the field, must leave none.
        if (c.cardsAfter)
        {
            EXPECT_EQ(R().GetCards(), *c.cardsAfter);
        }
        // "112 with 224 swaps 502 for 504" uses both lists: 502 must not be found any more, and
        // 504 must be there with balloon 0.
        for (const int gone : c.gone)
            EXPECT_EQ(R().FindNpc(gone), nullptr) << "character " << gone;
        for (const auto& [chara, balloon] : c.balloons)
        {
            // Balloons can change in both directions within one entry: "320 lost" takes character
            // 28 from 1 to 0 and character 10 from 0 to 2.
            CHARAINFO* info = R().FindChara(chara);
            // Has to stop the test, as the pointer is dereferenced next. It also catches an entry
            // that failed to add its character.
            ASSERT_NE(info, nullptr) << "character " << chara;
            EXPECT_EQ(info->m_Fukidashi, balloon) << "character " << chara;
        }
    }
}

// The two flags live outside the story state, in a settings record the routine reaches through
// m_pSystemData. Each script is ended twice, first without that record and then with it, to show
// that the flag is an extra and the choice of the next scene does not hang on it.
TEST_F(FlowCasesTest, TheProgressFlagsGoToTheSettingsRecordAndAreSkippedWithAWarningWithoutOne)
{
    for (const int script : {805, 137})
    {
        SCOPED_TRACE(script);
        // Puts the second script on a new game, free of what the first one changed.
        R().NewGame();
        R().m_IsStarted = 1;
        R().m_pSystemData = nullptr;
        int id = 0;
        boost::shared_ptr<Vexa::ISceneInput> input;
        // No settings record: no crash, the entry still decides.
        ASSERT_TRUE(R().DecideAfterScript(script, id, input));
        // Script 805 ends the game at the title, while 137 leads to another script.
        EXPECT_EQ(id, script == 805 ? SCENE_TITTLE : SCENE_ADV);

        // Made anew for each script, so a flag set by 805 cannot still be there when 137 is
        // checked.
        CSystemData settings;
        R().m_pSystemData = &settings;
        // The same script ends a second time on the same routine. For 137 the field has already
        // been cleared by the first call, and the entry must still decide.
        ASSERT_TRUE(R().DecideAfterScript(script, id, input));
        // Both flags are read for both scripts: 805 must set A and leave B at 0, and 137 the
        // reverse, so a mix-up of the two fails.
        EXPECT_EQ(settings.m_Record.storyFlagA, script == 805 ? 1 : 0);
        EXPECT_EQ(settings.m_Record.storyFlagB, script == 137 ? 1 : 0);
        // settings goes out of scope at the end of this pass; the routine outlives it and must not
        // keep its address.
        R().m_pSystemData = nullptr;
    }
}

TEST_F(FlowCasesTest, ARuleTakenTwiceCountsItsScriptAgain)
{
    // A counted arrival plays its script at every visit; a once-only one only the first time.
    R().NewGame();
    R().m_IsStarted = 1;
    // At this clock place 18 has a counted rule for script 213. The end of the script is never
    // reported to the routine, so the clock stays at 220 and each visit meets the same rule.
    R().m_StoryVariables[0] = 220;
    for (int visit = 1; visit <= 3; ++visit)
    {
        int id = 0;
        boost::shared_ptr<Vexa::ISceneInput> input;
        ASSERT_TRUE(R().DecideArrivalScene(18, id, input));
        EXPECT_EQ(id, SCENE_ADV);
        // The count follows the visits, 1, 2, 3, so the rule neither looks at earlier plays nor
        // stops counting them.
        EXPECT_EQ(R().m_PlayCounts[213], visit);
    }
    // The same place at 250 has a once-only rule for script 231. Its play count is still 0, as the
    // visits above counted only 213.
    R().m_StoryVariables[0] = 250;
    for (int visit = 1; visit <= 2; ++visit)
    {
        int id = 0;
        boost::shared_ptr<Vexa::ISceneInput> input;
        ASSERT_TRUE(R().DecideArrivalScene(18, id, input));
        // The first visit plays 231 and raises its count to 1. The second finds that count and
        // falls through to the field map.
        EXPECT_EQ(id, visit == 1 ? SCENE_ADV : SCENE_FIELDMAP);
        // Still 1 after the second visit, since an arrival that only opens the field map must not
        // count the script.
        EXPECT_EQ(R().m_PlayCounts[231], 1);
    }
}

} // namespace
} // namespace storytest
