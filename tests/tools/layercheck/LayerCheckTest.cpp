/*
 * Tests the include checker on small source trees written to a temporary folder. A table of cases
 * goes through Check, which creates the files and runs CheckTree with the game's floor table, and
 * each result must be either empty or exactly one violation with the expected rule. A second test
 * fixes the order, line numbers and wording of several violations at once. The last one asks
 * FloorOf directly which floor a path belongs to.
 */
#include "tools/layercheck/LayerCheck.h"
#include "fixtures/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

// The path is relative to the root of the tree; its first folder decides which layer the file
// counts as.
struct SourceFile
{
    const char* path;
    const char* text;
};

// Writes a small tree of sources and checks it with the game's floor table.
std::vector<layercheck::Violation> Check(std::initializer_list<SourceFile> files)
{
    vexatest::TempDir dir;
    for (const SourceFile& file : files)
    {
        const auto path = dir / file.path;
        // WriteFile comes after the parent folders are made, since the cases use nested paths such
        // as game/adv/layer/Layer.cpp.
        std::filesystem::create_directories(path.parent_path());
        vexatest::WriteFile(path, file.text);
    }
    // The result is complete before dir goes out of scope, so the files exist for as long as they
    // are being read.
    return layercheck::CheckTree(dir.Path(), layercheck::GameFloors());
}

// Puts one violation on each line; the tests print this when a count is not the expected one.
std::string Describe(const std::vector<layercheck::Violation>& violations)
{
    std::string text;
    for (const auto& v : violations)
        text += layercheck::Describe(v) + "\n";
    return text;
}

// One row of the table: a file with its text, and the verdict on it. Rows that expect a rule hold
// a single wrong include, because the test asks for exactly one violation.
struct Case
{
    const char* file;
    const char* text;
    const char* rule; // a piece of the expected rule; nullptr when the include is allowed
    // A second file, written empty, for includes that are relative to the including file.
    // "../Scene.h" in game/adv/layer/Layer.cpp then leads to game/adv/Scene.h and is judged by
    // that file's floor. Most rows leave it out and get nullptr.
    const char* other = nullptr;
};

// clang-format off
const Case CASES[] = {
    // Libraries and the operating system only through platform/.
    {"vexa/A.cpp", "#include <unistd.h>\n", "POSIX"},
    {"vexa/A.h", "  #  include <sys/stat.h>\n", "POSIX"},
    {"vexa/A.cpp", "#include <pthread.h>\n", "POSIX"},
    {"vexa/A.cpp", "#include <dlfcn.h>\n", "POSIX"},
    {"vexa/A.cpp", "#include <fcntl.h>\n", "POSIX"},
    {"vexa/A.cpp", "#include <SDL2/SDL.h>\n", "SDL"},
    {"vexa/A.cpp", "#include \"SDL.h\"\n", "SDL"},
    {"vexa/A.cpp", "#include <ft2build.h>\n", "FreeType"},
    {"vexa/A.cpp", "#include FT_FREETYPE_H\n", "FreeType"},
    {"vexa/A.cpp", "#include <fontconfig/fontconfig.h>\n", "fontconfig"},
    {"vexa/A.cpp", "#include <iconv.h>\n", "iconv"},
    {"game/app/main.cpp", "#include <unistd.h>\n", "POSIX"},
    {"game/app/main.cpp", "#include <SDL2/SDL_events.h>\n", "SDL"},
    {"vexa/A.cpp", "#include <vector>\n#include <cstdio>\n#include <png.h>\n#include <boost/shared_ptr.hpp>\n", nullptr},
    {"vexa/A.cpp", "// #include <unistd.h>\n", nullptr},
    {"vexa/A.cpp", "/* #include <unistd.h> */\n", nullptr},
    {"vexa/A.cpp", "/*\n#include <unistd.h>\n*/ int x;\n", nullptr},
    {"vexa/A.cpp", "/* old */ #include <unistd.h>\n", "POSIX"},
    {"platform/system/A.cpp", "#include <unistd.h>\n#include <SDL2/SDL.h>\n#include <iconv.h>\n", nullptr},
    // One way between the layers.
    {"platform/system/A.cpp", "#include \"vexa/Auxiliary/CException.h\"\n", "platform/ includes neither"},
    {"platform/system/A.cpp", "#include \"game/app/Application.h\"\n", "platform/ includes neither"},
    {"vexa/A.cpp", "#include \"game/app/Application.h\"\n", "vexa/ never includes game/"},
    {"vexa/A.cpp", "#include \"tools/vexa-pack/PackWriter.h\"\n", "never include tools/"},
    {"vexa/A.cpp", "#include \"platform/d3d9/Device.h\"\n#include \"platform/window/Window.h\"\n", nullptr},
    // The game's few platform helpers.
    {"game/app/main.cpp", "#include \"platform/system/Clock.h\"\n#include \"platform/system/Paths.h\"\n"
                          "#include \"platform/gdi/FontCatalog.h\"\n#include \"platform/text/ShiftJis.h\"\n"
                          "#include \"platform/text/FileName.h\"\n", nullptr},
    {"game/app/main.cpp", "#include \"platform/d3d9/Device.h\"\n", "only through the engine"},
    {"game/app/main.cpp", "#include \"platform/dsound/Mixer.h\"\n", "only through the engine"},
    {"game/app/main.cpp", "#include \"platform/window/Window.h\"\n", "only through the engine"},
    {"game/app/main.cpp", "#include \"platform/system/Module.h\"\n", "only the system time"},
    {"game/app/main.cpp", "#include \"vexa/Graphic/CGraphic.h\"\n", nullptr},
    // Floors of game/: down or level is fine, up is not.
    {"game/adv/Scene.cpp", "#include \"game/adv/layer/Layer.h\"\n#include \"game/story/Routine.h\"\n", nullptr},
    {"game/adv/layer/Layer.cpp", "#include \"game/adv/Scene.h\"\n", "\"engines\" includes the higher floor \"scenes\""},
    {"game/adv/layer/Layer.cpp", "#include \"../Scene.h\"\n", "\"engines\" includes the higher floor \"scenes\"",
     "game/adv/Scene.h"},
    {"game/adv/layer/Layer.cpp", "#include \"Erase.h\"\n", nullptr, "game/adv/layer/Erase.h"},
    {"game/app/scene/SceneManager.cpp", "#include \"game/system/title/Title.h\"\n", "includes the higher floor \"scenes\""},
    {"game/app/scene/SceneFactory.cpp", "#include \"game/system/title/Title.h\"\n#include \"game/minigame/ball/Ball.h\"\n", nullptr},
    {"game/minigame/Frame.cpp", "#include \"game/minigame/ball/Ball.h\"\n", "\"engines\" includes the higher floor \"scenes\""},
    {"game/minigame/ball/Ball.cpp", "#include \"game/minigame/Frame.h\"\n#include \"game/app/scene/Scene.h\"\n", nullptr},
    {"game/story/Routine.cpp", "#include \"game/field/chara/Chara.h\"\n#include \"game/story/records/Hand.h\"\n", nullptr},
    {"game/field/chara/Chara.cpp", "#include \"game/story/Routine.h\"\n", "\"engines\" includes the higher floor \"story\""},
    {"game/story/records/Hand.h", "#include \"game/story/Routine.h\"\n", "\"records and interfaces\" includes the higher floor \"story\""},
    {"game/app/save/Save.cpp", "#include \"game/app/Application.h\"\n", "includes the higher floor \"composition root\""},
    {"game/system/title/Title.cpp", "#include \"game/system/look/Button.h\"\n#include \"game/field/map/Hit.h\"\n", nullptr},
    {"game/system/title/Title.cpp", "#include \"game/app/ContentNames.h\"\n", nullptr},
    {"game/unplaced/Thing.cpp", "int x;\n", "on no floor"},
};
// clang-format on

TEST(LayerCheckTest, EachIncludeIsJudgedByTheLayerOfBothFiles)
{
    // Besides the layers, the rows fix how text is read: an include inside a line or block comment
    // does not count, but one that follows a closed comment on the same line does. Spaces around
    // the # make no difference, and FT_FREETYPE_H counts as FreeType although it is a macro and no
    // file name.
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        // The second file adds no include of its own, but it must lie on a known floor:
        // game/unplaced/Thing.cpp shows that a file under game/ without a floor is a violation
        // even when it includes nothing.
        const auto violations =
            c.other ? Check({{c.file, c.text}, {c.other, ""}}) : Check({{c.file, c.text}});
        if (!c.rule)
        {
            EXPECT_TRUE(violations.empty()) << Describe(violations);
            continue;
        }
        // Stops the test here if the count is wrong, since the next lines read the first element.
        ASSERT_EQ(violations.size(), 1u) << Describe(violations);
        EXPECT_EQ(violations[0].file, c.file);
        // Looks for a piece of the rule only, so a row can say just "POSIX" or quote the two floor
        // names; the full wording is checked in the next test.
        EXPECT_NE(violations[0].rule.find(c.rule), std::string::npos) << violations[0].rule;
    }
}

TEST(LayerCheckTest, EveryWrongIncludeIsReportedWithItsLine)
{
    const auto violations = Check({
        {"vexa/Graphic/A.cpp", "#include <vector>\n\n#include <unistd.h>\n// note\n#include \"SDL.h\"\n"},
        {"platform/fs/B.cpp", "#include <dirent.h>\n#include \"vexa/X.h\"\n"},
        {"vexa/Sound/C.h", "#pragma once\n"},
    });
    ASSERT_EQ(violations.size(), 3u) << Describe(violations);
    // The platform file is reported first although it was listed second, so the result does not
    // follow the order in which the files were written. Within A.cpp the violations follow the
    // line numbers.
    EXPECT_EQ(layercheck::Describe(violations[0]),
              "platform/fs/B.cpp:2: #include vexa/X.h: platform/ includes neither vexa/ nor game/");
    EXPECT_EQ(layercheck::Describe(violations[1]),
              "vexa/Graphic/A.cpp:3: #include unistd.h: POSIX headers are included only by platform/");
    EXPECT_EQ(violations[2].line, 5);
    EXPECT_EQ(violations[2].include, "SDL.h");
}

TEST(LayerCheckTest, AFileSitsOnTheFloorOfItsClosestPattern)
{
    const auto& floors = layercheck::GameFloors();
    // Neighbouring paths are chosen so that a longer pattern has to win over a shorter one:
    // game/story/Routine.cpp is on "story", but game/story/records/Hand.h is on "records and
    // interfaces". In the same way game/field/FieldMap.cpp is among the scenes and
    // game/field/map/Route.cpp among the engines. Single files can differ as well, as
    // ContentNames.h and Application.cpp do in game/app.
    const std::pair<const char*, const char*> cases[] = {
        {"game/app/scene/SceneId.h", "records and interfaces"},
        {"game/app/scene/SceneFactory.cpp", "composition root"},
        {"game/app/Application.cpp", "composition root"},
        {"game/app/main.cpp", "composition root"},
        {"game/app/ContentNames.h", "records and interfaces"},
        {"game/app/save/Slot.cpp", "records and interfaces"},
        {"game/story/records/Hand.h", "records and interfaces"},
        {"game/story/tables/Flow.cpp", "story"},
        {"game/story/Routine.cpp", "story"},
        {"game/adv/script/Tag.cpp", "engines"},
        {"game/adv/layer/draw/Sprite.cpp", "engines"},
        {"game/adv/AdvScene.cpp", "scenes"},
        {"game/field/FieldMap.cpp", "scenes"},
        {"game/field/location/School.cpp", "scenes"},
        {"game/field/map/Route.cpp", "engines"},
        {"game/minigame/Caption.cpp", "engines"},
        {"game/minigame/ball/Ball.cpp", "scenes"},
        {"game/system/title/Title.cpp", "scenes"},
    };
    for (const auto& [path, floor] : cases)
    {
        const int index = layercheck::FloorOf(path, floors);
        // FloorOf gives -1 for a path on no floor; the check has to come before the cast, which
        // would turn -1 into a huge index.
        ASSERT_GE(index, 0) << path;
        EXPECT_EQ(floors[static_cast<std::size_t>(index)].name, floor) << path;
    }
    EXPECT_EQ(layercheck::FloorOf("game/unplaced/X.cpp", floors), -1);
    // A file directly in game/ has no floor either, so there is no pattern that catches whatever
    // is left over.
    EXPECT_EQ(layercheck::FloorOf("game/X.cpp", floors), -1);
}

} // namespace
