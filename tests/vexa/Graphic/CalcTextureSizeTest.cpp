/*
 * Tabulates the rounding of a length to a texture edge: small and negative lengths give 16, and
 * lengths above 4096 give 0 because no edge fits.
 */
#include "vexa/Graphic/CalcTextureSize.h"

#include <gtest/gtest.h>
#include <utility>

TEST(CalcTextureSizeTest, RoundsUpToAPowerOfTwoFrom16To4096)
{
    const std::pair<int, int> cases[] = {{-5, 16},     {0, 16},      {16, 16},    {17, 32},
                                         {20, 32},     {600, 1024},  {800, 1024}, {1024, 1024},
                                         {4095, 4096}, {4096, 4096}, {4097, 0},   {100000, 0}};
    for (const auto& [length, edge] : cases)
        EXPECT_EQ(Vexa::CalcTextureSize(length), edge) << length;
}
