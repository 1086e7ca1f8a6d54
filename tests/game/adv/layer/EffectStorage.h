/*
 * Serves texture loads for tests from a static map of picture sizes and pixel functions. Each test
 * shelves its pictures, then the storage core calls the static loader, which waits out any hold,
 * finds the entry and paints a fresh memory picture. The loader has no object to work on, so map,
 * mutex and hold flag are static and shared by all instances; the destructor empties the map for
 * the next one.
 */
#pragma once
// A storage core for the effect tests: picture loads are answered from memory pictures shelved by
// lower-cased file name (any other name fails as missing), and may be held back so that a picture stays
// "still loading" as long as a test needs.

#include "fixtures/GraphicsFixtures.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace layertest
{

class EffectStorage
{
public:
    using Pixel = std::function<std::uint32_t(int x, int y)>;

    EffectStorage()
    {
        Held() = false;
        m_Storage.RegisterFunction(Vexa::STORAGEFUNCTION_LOADTEXTURE, &Load);
        m_Storage.Initialize();
    }
    ~EffectStorage()
    {
        // Release comes first: a held load never finishes, so the wait below would run to its
        // limit. The map is cleared only after that wait, so pending loads still find their
        // pictures.
        Hold(false);
        WaitIdle();
        std::lock_guard<std::mutex> lock(Lock());
        Shelf().clear();
    }
    EffectStorage(const EffectStorage&) = delete;
    EffectStorage& operator=(const EffectStorage&) = delete;

    // The key is stored as given but looked up in lower case, so pass "card.png", not "Card.png".
    // Shelving a name again replaces its picture.
    void Shelve(const std::string& name, int w, int h, Pixel argb)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Shelf()[name] = PICTURE{w, h, std::move(argb)};
    }
    // While held, every load waits.
    static void Hold(bool held) { Held() = held; }
    void WaitIdle()
    {
        // Gives up after 10000 sleeps of at least 1 ms, roughly ten seconds, without reporting it.
        for (int i = 0; i < 10000 && !m_Storage.IsIdle(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    struct PICTURE
    {
        int w = 0, h = 0;
        Pixel argb;
    };
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::map<std::string, PICTURE>& Shelf()
    {
        static std::map<std::string, PICTURE> shelf;
        return shelf;
    }
    static std::atomic<bool>& Held()
    {
        static std::atomic<bool> held{false};
        return held;
    }
    static boost::shared_ptr<Vexa::StorageFunction::IReturnParam>
    Load(const Vexa::mstring& name, const boost::shared_ptr<Vexa::StorageFunction::IFunctionParam>&)
    {
        while (Held())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Copied under the lock so that the pixel function runs after the lock is released.
        PICTURE picture;
        {
            std::lock_guard<std::mutex> lock(Lock());
            const auto it = Shelf().find(Vexa::String::ToSJIS(Vexa::String::ToLower(name)));
            if (it == Shelf().end())
                throw Vexa::CException("test", Vexa::String::FromASCII("no file ") + name, 1);
            picture = it->second;
        }
        boost::shared_ptr<Vexa::LoadTextureReturn> result(new Vexa::LoadTextureReturn());
        result->m_Texture = vexatest::MemoryPicture(picture.w, picture.h, picture.argb);
        return result;
    }

    Vexa::CStorageCore m_Storage;
};

} // namespace layertest
