#pragma once
// A storage core whose picture loads make a small memory picture and wait until the test lets them
// finish, so a mask picture can be held "still loading" as long as a test needs.

#include "fixtures/GraphicsFixtures.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace layertest
{

class MaskStorage
{
public:
    MaskStorage()
    {
        Released() = false;
        m_Storage.RegisterFunction(Vexa::STORAGEFUNCTION_LOADTEXTURE, &Made);
        m_Storage.Initialize();
    }
    ~MaskStorage() { Release(); }
    MaskStorage(const MaskStorage&) = delete;
    MaskStorage& operator=(const MaskStorage&) = delete;

    // Lets every load finish and waits until the core has done them.
    void Release()
    {
        Released() = true;
        for (int i = 0; i < 10000 && !m_Storage.IsIdle(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    static std::atomic<bool>& Released()
    {
        static std::atomic<bool> released{false};
        return released;
    }
    static boost::shared_ptr<Vexa::StorageFunction::IReturnParam>
    Made(const Vexa::mstring&, const boost::shared_ptr<Vexa::StorageFunction::IFunctionParam>&)
    {
        while (!Released())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        boost::shared_ptr<Vexa::LoadTextureReturn> r(new Vexa::LoadTextureReturn());
        r->m_Texture = vexatest::MemoryPicture(8, 8, [](int x, int) { return 0xFF000000u | (x * 32u); });
        return r;
    }

    Vexa::CStorageCore m_Storage;
};

} // namespace layertest
