#pragma once
// The texts of the demo set: pupils, music titles, card titles.

#include <string>
#include <vector>

namespace content
{

struct Pupil
{
    std::string family, given;
};

// The twenty pupils of the roster; the first six are the title characters.
const std::vector<Pupil>& Pupils();

// The music: 46 tracks in the music room's list order, each with its number and title.
struct Track
{
    int number;
    std::string title;
};
const std::vector<Track>& Tracks();

std::string CardTitle(int card);

} // namespace content
