// The cache of decoded pictures behind the texture load: the same bytes give the same texture without a
// second decode, changed bytes are decoded again, the bytes held stay under the limit, and failures
// are reported as the plain load reports them.

#include "ImageFixtureTable.h"
#include "ImageFixtures.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace Vexa;
using namespace imagefixture;

namespace
{
mstring Name(const char* name)
{
    return String::FromASCII(name);
}

boost::shared_ptr<CTextureBufferMemory> TextureOf(const boost::shared_ptr<StorageFunction::IReturnParam>& r)
{
    const auto* loaded = dynamic_cast<const LoadTextureReturn*>(r.get());
    return loaded ? loaded->m_Texture : nullptr;
}

// The pixels the plain load gives for the file.
std::vector<std::uint8_t> PlainPixels(const mstring& name)
{
    return TexturePixels(*TextureOf(LoadTexture(name, {})));
}

std::string Png(int w, int h, std::uint32_t seed)
{
    return WritePng(w, h, Pattern(w, h, 3, seed), {});
}

// The failure's message, or nothing when the call did not throw.
template <class F> std::optional<std::string> Failure(F call)
{
    try
    {
        call();
    }
    catch (const CException& e)
    {
        return String::ToSJIS(e.GetMessage());
    }
    return std::nullopt;
}
} // namespace

TEST(PictureCache, TheSameBytesGiveTheSameTextureAndChangedBytesAreDecodedAgain)
{
    vexatest::ScopedWorkingDir dir;
    vexatest::WriteFile(dir / "a.png", Png(8, 4, 1));
    CPictureCache cache;
    const auto first = TextureOf(cache.Load(Name("a.png")));
    ASSERT_TRUE(first);
    EXPECT_EQ(TexturePixels(*first), PlainPixels(Name("a.png")));
    // Asked again (in another letter case too): no decode, the texture already made.
    EXPECT_EQ(TextureOf(cache.Load(Name("a.png"))), first);
    EXPECT_EQ(TextureOf(cache.Load(Name("A.PNG"))), first);
    EXPECT_EQ(cache.GetDecodeCount(), 1);

    // The file written over (as a saved thumbnail is): the new picture, decoded once more.
    vexatest::WriteFile(dir / "a.png", Png(8, 4, 2));
    const auto second = TextureOf(cache.Load(Name("a.png")));
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(cache.GetDecodeCount(), 2);
    EXPECT_EQ(TexturePixels(*second), PlainPixels(Name("a.png")));
    EXPECT_NE(TexturePixels(*second), TexturePixels(*first));
}

TEST(PictureCache, TheBytesHeldStayUnderTheLimitDroppingTheLeastRecentlyUsed)
{
    vexatest::ScopedWorkingDir dir;
    for (const char* name : {"a.png", "b.png", "c.png"})
        vexatest::WriteFile(dir / name, Png(16, 16, static_cast<std::uint32_t>(name[0])));
    // One picture: its file bytes and 16 x 16 x 4 decoded bytes. Room for two of them.
    const std::size_t one = vexatest::ReadFile(dir / "a.png").size() + 16 * 16 * 4;
    CPictureCache cache(2 * one + one / 2);
    const struct
    {
        const char* name;
        int decodes; // after the load
    } steps[] = {
        {"a.png", 1}, {"b.png", 2}, {"a.png", 2}, // a used last
        {"c.png", 3},                             // b goes, not a
        {"a.png", 3}, {"b.png", 4},               // b again; c (used before a) goes
        {"a.png", 4}, {"c.png", 5},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.name);
        const auto texture = TextureOf(cache.Load(Name(s.name)));
        ASSERT_TRUE(texture);
        EXPECT_EQ(TexturePixels(*texture), PlainPixels(Name(s.name)));
        EXPECT_EQ(cache.GetDecodeCount(), s.decodes);
        EXPECT_LE(cache.GetHeldBytes(), 2 * one + one / 2);
    }
    // A picture bigger than the whole limit is handed out but not kept.
    CPictureCache small(one / 2);
    EXPECT_TRUE(TextureOf(small.Load(Name("a.png"))));
    EXPECT_TRUE(TextureOf(small.Load(Name("a.png"))));
    EXPECT_EQ(small.GetDecodeCount(), 2);
    EXPECT_EQ(small.GetHeldBytes(), 0u);
}

TEST(PictureCache, MissingAndBrokenFilesFailAsThePlainLoadAndKeepNothing)
{
    vexatest::ScopedWorkingDir dir;
    const std::string good = Png(8, 8, 3);
    const struct
    {
        const char* name;
        std::optional<std::string> bytes; // none: no file
    } cases[] = {
        {"missing.png", std::nullopt},
        {"cut.png", good.substr(0, good.size() / 2)},
        {"unknown.png", std::string("GIF89a and more")},
        {"empty.png", std::string()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.bytes)
            vexatest::WriteFile(dir / c.name, *c.bytes);
        CPictureCache cache;
        const auto plain = Failure([&] { LoadTexture(Name(c.name), {}); });
        ASSERT_TRUE(plain);
        EXPECT_EQ(Failure([&] { cache.Load(Name(c.name)); }), plain);
        EXPECT_EQ(cache.GetHeldBytes(), 0u);
        // Mended, the file loads at once.
        vexatest::WriteFile(dir / c.name, good);
        const auto texture = TextureOf(cache.Load(Name(c.name)));
        ASSERT_TRUE(texture);
        EXPECT_EQ(TexturePixels(*texture), PlainPixels(Name(c.name)));
    }
}

TEST(PictureCache, APictureThatDecodesWithAWarningIsNotKeptSoEveryLoadWarns)
{
    vexatest::ScopedWorkingDir dir;
    vexatest::CapturedWarnings warnings;
    const std::string whole = WriteJpeg(64, 48, Pattern(64, 48, 3, 8), {});
    vexatest::WriteFile(dir / "cut.jpg", whole.substr(0, whole.size() / 2));
    CPictureCache cache;
    for (int load = 1; load <= 3; ++load)
    {
        SCOPED_TRACE(load);
        const auto texture = TextureOf(cache.Load(Name("cut.jpg")));
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetSize().w, 64);
        EXPECT_EQ(warnings.Lines().size(), static_cast<std::size_t>(load));
        EXPECT_EQ(cache.GetDecodeCount(), load);
        EXPECT_EQ(cache.GetHeldBytes(), 0u);
    }
    // The whole file, once mended, is kept and warns no more.
    vexatest::WriteFile(dir / "cut.jpg", whole);
    const auto first = TextureOf(cache.Load(Name("cut.jpg")));
    EXPECT_EQ(TextureOf(cache.Load(Name("cut.jpg"))), first);
    EXPECT_EQ(cache.GetDecodeCount(), 4);
    EXPECT_EQ(warnings.Lines().size(), 3u);
}

TEST(PictureCache, LoadsFromSeveralThreadsAtOnceGiveTheRightPicturesWithinTheLimit)
{
    vexatest::ScopedWorkingDir dir;
    const char* const names[] = {"a.png", "b.png", "c.png"};
    std::vector<std::vector<std::uint8_t>> plain;
    for (const char* name : names)
    {
        vexatest::WriteFile(dir / name, Png(16, 16, static_cast<std::uint32_t>(name[0])));
        plain.push_back(PlainPixels(Name(name)));
    }
    const std::size_t one = vexatest::ReadFile(dir / "a.png").size() + 16 * 16 * 4;
    // Room for two: the threads keep evicting each other's pictures.
    CPictureCache cache(2 * one + one / 2);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 60; ++i)
                {
                    const int which = (i * (t + 1)) % 3;
                    const auto texture = TextureOf(cache.Load(Name(names[which])));
                    if (!texture || TexturePixels(*texture) != plain[static_cast<std::size_t>(which)])
                        ++wrong;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(cache.GetHeldBytes(), 2 * one + one / 2);
}
