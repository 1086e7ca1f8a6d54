#pragma once
// The program's one random generator: SFMT-19937 on 32-bit words, seeded once at start.

namespace Vexa
{

void SeedRandom(unsigned int seed);
// Renews the whole state; callers then read from word 0.
void GenerateRandomAll();
unsigned int GetRandom32();
// 0 to range - 1; 0 (drawing nothing) when range is 0.
int GetRandom(unsigned int range);
// low + (draw mod |high - low|); low when they are equal (drawing nothing).
int GetRandomRange(int high, int low);

} // namespace Vexa
