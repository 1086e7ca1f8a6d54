// The storage functions of sprite animations and models, reading files from disk by game path.

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "tools/lwowriter/LwoWriter.h"
#include "tools/ssawriter/SsaWriter.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/LoadLWO.h"
#include "vexa/Graphic/LoadSSAFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Writes an animation to disk and loads it by its game path. The path uses backslashes, while the
// file is created with the host's separators, so the loader has to translate between them.
TEST(StorageFunctions, LoadSSAReadsTheNamedFile)
{
    vexatest::ScopedWorkingDir dir;
    ssawriter::Animation a;
    a.endFrame = 11;
    a.frameRate = 24;
    a.parts.resize(2);
    a.parts[1].id = 1;
    std::filesystem::create_directories(dir / "field");
    vexatest::WriteFile(dir / "field" / "Fukidashi1.ssa", ssawriter::Write(a));

    const auto result = Vexa::LoadSSA(Vexa::Mstr("field\\Fukidashi1.ssa"), {});
    // The loader returns a general result, and the cast gives null for any other kind. The
    // assertions stop the test before a null pointer is used.
    const auto* ssa = dynamic_cast<const Vexa::LoadSSAFile*>(result.get());
    ASSERT_NE(ssa, nullptr);
    ASSERT_TRUE(ssa->m_File);
    EXPECT_EQ(ssa->m_File->m_EndFrame, 11);
    EXPECT_EQ(ssa->m_File->m_Parts.size(), 2u);

    vexatest::CapturedWarnings warnings;
    EXPECT_THROW(Vexa::LoadSSA(Vexa::Mstr("field\\missing.ssa"), {}), Vexa::CException);
    vexatest::WriteFile(dir / "field" / "bad.ssa", "short");
    // A file that exists but is too short ends in the same exception type as a missing one.
    EXPECT_THROW(Vexa::LoadSSA(Vexa::Mstr("field\\bad.ssa"), {}), Vexa::CException);
}

// The model takes the same route as the animation, here through two directory levels.
TEST(StorageFunctions, LoadLWOReadsTheNamedFile)
{
    vexatest::ScopedWorkingDir dir;
    std::filesystem::create_directories(dir / "mini" / "yama");
    vexatest::WriteFile(dir / "mini" / "yama" / "stone.lwo", lwowriter::Write(lwowriter::MakeCube(1)));

    const auto result = Vexa::LoadLWO(Vexa::Mstr("mini\\yama\\stone.lwo"), {});
    const auto* model = dynamic_cast<const Vexa::LoadLWOReturn*>(result.get());
    // The remaining checks read through this pointer, so the test must stop here if the result is
    // of another kind.
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->layers.size(), 1u);
    EXPECT_EQ(model->layers[0].vertexCount, 8);

    vexatest::CapturedWarnings warnings;
    EXPECT_THROW(Vexa::LoadLWO(Vexa::Mstr("mini\\yama\\missing.lwo"), {}), Vexa::CException);
}

} // namespace
