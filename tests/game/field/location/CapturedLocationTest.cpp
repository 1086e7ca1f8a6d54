// Places drawn by a headless test game through the whole application (game thread, window thread,
// graphics core, Direct3D 9 driver, software device) from the demo set's field files on the storage
// thread: the front yard with its characters, the corridor's light, the club building's roof, the roof
// terrace's sky, the garden's second animation frame and the title backdrop; each captured frame
// compared with the one looked at once.

#include "fixtures/TestSupport.h"
#include "game/app/CStorageEx.h"
#include "game/field/chara/CHARAINFO.h"
#include "game/field/location/CFieldMapDefault.h"
#include "game/field/location/CFieldMapFade.h"
#include "game/field/location/CFieldMapFrontYard.h"
#include "game/field/location/CreateFieldMap.h"
#include "game/field/object/CharaObject.h"
#include "game/field/object/FieldDepthOrder.h"
#include "support/GoldenFrame.h"
#include "support/HeadlessRun.h"
#include "tools/vexa-content/FieldContent.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/FrameWork/Windows/IGameThread.h"
#include "vexa/Graphic/CGraphicEx.h"

#include "platform/system/Clock.h"
#include "platform/system/Paths.h"

#include <boost/make_shared.hpp>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace
{
using namespace Vexa;

// The field's files of the demo set, written beside the program through temporary names.
void PlaceFieldFiles(const std::filesystem::path& root)
{
    for (const content::GeneratedFile& f : content::FieldFiles(4))
    {
        std::string path = f.entry.path;
        // Entry paths come with backslashes, which std::filesystem on a POSIX system takes for
        // ordinary characters; without this step the whole path would become one file name in
        // root.
        std::replace(path.begin(), path.end(), '\\', '/');
        const std::filesystem::path target = root / std::filesystem::u8path(path);
        std::filesystem::create_directories(target.parent_path());
        // The process id keeps two test programs started together from writing the same temporary.
        // It lies in the target's own directory, so the rename replaces the target in one step and
        // a reader never meets a half-written file.
        const std::filesystem::path temporary = target.string() + "." + std::to_string(::getpid()) + ".tmp";
        vexatest::WriteFile(temporary, f.bytes);
        std::filesystem::rename(temporary, target);
    }
}

// One place with the characters standing in it. objects[i] was set up from charas[i], so the two
// lists grow together. The unique_ptrs keep each CHARAINFO at a fixed address while the vectors
// grow, and as members die in reverse order the objects go before the infos whose raw pointers
// they were given.
struct SCENE
{
    boost::shared_ptr<CFieldMapBase> map;
    POINT2DI scroll;
    std::vector<std::unique_ptr<CHARAINFO>> charas;
    std::vector<std::unique_ptr<CharaObject>> objects;

    void Add(int id, POINT2DI point, int direction, int balloon = 0)
    {
        auto chara = std::make_unique<CHARAINFO>();
        chara->m_CharaId = id;
        chara->SetPoint(point);
        chara->m_Direction = direction;
        chara->m_Fukidashi = balloon;
        auto object = std::make_unique<CharaObject>();
        object->Setup(chara.get(), false);
        charas.push_back(std::move(chara));
        objects.push_back(std::move(object));
    }
    // Polled by Start until the map and the characters' objects have all finished; the first one
    // still loading settles the answer.
    bool IsLoading()
    {
        if (map->IsLoading())
            return true;
        for (auto& o : objects)
            if (o->IsLoading())
                return true;
        return false;
    }
    // The map's own objects and the characters go into one depth order, so a character can come
    // out behind one map piece and in front of another. The order holds raw pointers and is built
    // anew for each draw; back and front pieces stay outside it.
    void Draw(CGraphic& g)
    {
        map->DrawBack(g, scroll);
        CFieldDepthOrder order;
        order.InsertAll(map->GetObjects());
        for (auto& o : objects)
            order.Insert(o.get());
        order.Draw(g, scroll);
        map->DrawFront(g, scroll);
    }
};

constexpr int SCENES = 6;

// Shows each scene for two frames and then asks to exit. Start does all loading and stepping
// beforehand; LocalUpdateFrame draws without updating a scene, so both frames of a scene hold the
// same state.
class FieldGame : public IGameThread
{
public:
    int frames = 0;

protected:
    void LocalSetup(DEFAULTCONFIG& config) override { config.caption = String::FromASCII("field places"); }
    void LocalInitialize(const DEFAULTDRIVER& drivers) override
    {
        try
        {
            Start(drivers);
        }
        catch (...)
        {
            // Releases whatever Start had built before it threw, in Close's order, before the
            // exception goes on.
            Close();
            throw;
        }
    }
    void LocalUpdateFrame() override
    {
        CGraphic& g = *m_Graphic;
        g.ClearColor(COLOR_R8G8B8{0, 0, 0});
        // Two frames a scene: frames 0 and 1 give scene 0, frames 10 and 11 give scene 5. The
        // index is in range while frames is below 12, which is why the exit is requested at the
        // twelfth.
        m_Scenes[static_cast<std::size_t>(frames / 2)].Draw(g);
        g.EndFrame();
        if (++frames >= 2 * SCENES)
            SetExitRequest(true);
        platform::system::Sleep(2);
    }
    void LocalFinalize() override { Close(); }

private:
    void Start(const DEFAULTDRIVER& drivers)
    {
        m_Storage = std::make_unique<CStorageEx>();
        m_Storage->Initialize();
        m_Graphic = std::make_unique<CGraphicEx>();
        m_Graphic->Initialize(GetConfig().screen, drivers.frame, drivers.font, drivers.frameSink);
        // A fixed seed, set before any map or character exists, so that whatever draws on the
        // random numbers gets the same ones on each run.
        SeedRandom(43);
        // Sized once, before the references below are taken; growing the vector later would leave
        // them dangling.
        m_Scenes.resize(SCENES);

        // The front yard: the hero, two party members (the second facing direction 2), an NPC with a
        // balloon, a blinking one and an object.
        SCENE& yard = m_Scenes[0];
        yard.map = CreateFieldMap(1);
        yard.scroll = {1400, -300};
        yard.Add(0, {900, 900}, 3);
        yard.Add(1, {880, 900}, 0);
        yard.Add(2, {900, 940}, 2);
        yard.Add(14, {800, 1000}, 1, 1);
        yard.Add(30, {1000, 800}, 3);
        yard.Add(512, {1000, 1000}, 0);

        SCENE& corridor = m_Scenes[1];
        corridor.map = CreateFieldMap(4);
        corridor.scroll = {1500, -300};
        corridor.Add(0, {900, 700}, 0);
        SCENE& clubs = m_Scenes[2];
        clubs.map = CreateFieldMap(16);
        clubs.scroll = {1255, -619};
        SCENE& roof = m_Scenes[3];
        roof.map = CreateFieldMap(13);
        roof.scroll = {1300, -619};
        SCENE& garden = m_Scenes[4];
        garden.map = CreateFieldMap(15);
        garden.scroll = {1255, -619};
        SCENE& title = m_Scenes[5];
        // The title is made directly, without going through the factory and its map indices.
        title.map = boost::make_shared<CFieldMapTittle>();
        title.scroll = {504, 440};

        for (SCENE& s : m_Scenes)
            s.map->Load();
        // Everything loads before the first frame, so that a frame number names the same picture on every
        // run.
        const auto loading = [&]
        {
            for (SCENE& s : m_Scenes)
                if (s.IsLoading())
                    return true;
            return false;
        };
        // At most 30000 sleeps of a millisecond, so a load that never ends fails the test after
        // half a minute or somewhat more instead of hanging it.
        for (int i = 0; i < 30000 && loading(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(loading());

        // objects[4] is the fifth character added, id 30. Ten updates bring its blink to a fixed
        // point, where it stays because no later frame updates it.
        yard.objects[4]->StartBlink();
        for (int i = 0; i < 10; ++i)
            yard.objects[4]->Update();
        // Start and end value are both 128, so the fade stands at half strength whatever its
        // count. The casts rely on indices 4 and 16 giving exactly these classes.
        static_cast<CFieldMap04&>(*corridor.map).m_Fade = {128, 128, 0, 0};
        static_cast<CFieldMap16&>(*clubs.map).m_Fade = {128, 128, 0, 0};
        // The garden's ground picture changes every 20 updates: 25 / 20 = 1, the second picture.
        for (int i = 0; i < 25; ++i)
            garden.map->Update();
    }

    void Close()
    {
        // The reverse of Start's order: maps and objects go while the graphics and the storage
        // still exist. Members never built, or already released, are simply empty here.
        m_Scenes.clear();
        m_Graphic.reset();
        m_Storage.reset();
    }

    std::unique_ptr<CStorageEx> m_Storage;
    std::unique_ptr<CGraphicEx> m_Graphic;
    std::vector<SCENE> m_Scenes;
};
} // namespace

TEST(FieldPlacesCaptureTest, FramesMatchTheOnesLookedAtOnce)
{
    const std::filesystem::path root = std::filesystem::path(platform::system::GetModulePath()).parent_path();
    PlaceFieldFiles(root);
    vexatest::TempDir captures;
    std::set<int> frames;
    // The second frame of each scene: 1, 3, 5, 7, 9 and 11, matching the division by two in
    // LocalUpdateFrame.
    for (int scene = 0; scene < SCENES; ++scene)
        frames.insert(2 * scene + 1);
    auto game = boost::make_shared<FieldGame>();
    ASSERT_EQ(vexatest::RunGameCapturing(game, frames, captures.Path()), 0);
    const char* names[SCENES] = {"front_yard", "corridor_light", "club_roof",
                                 "roof_sky",   "garden_frame_1", "title_backdrop"};
    // One hash a scene, in the order of names and of m_Scenes; a scene moved in Start has to move
    // in both tables too.
    const std::uint64_t hashes[SCENES] = {0x32802e28d04e44d0, 0x45bbea3f7b2ab4cf, 0x78de122d8bc4f4f7,
                                          0x366263f2a6332022, 0x97bcda225dfd6d07, 0xbb0a647ea9e83532};
    for (int scene = 0; scene < SCENES; ++scene)
    {
        char file[32];
        // The name under which the capture is looked up: scene 0 is frame00001.png, scene 5 is
        // frame00011.png.
        std::snprintf(file, sizeof file, "frame%05d.png", 2 * scene + 1);
        vexatest::ExpectFrame(captures.Path() / file, hashes[scene], std::string("field_") + names[scene]);
    }
}
