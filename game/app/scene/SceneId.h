#pragma once
// The scene ids the scene manager builds scenes by. Ids 0, 1, 16 and 25 are not used.

enum SCENEID : int
{
    SCENE_FADEOUT = 2,
    SCENE_ADV = 3,
    SCENE_HAMMERTHROW = 4,
    SCENE_BATTING = 5,
    SCENE_KAWARAWARI = 6,
    SCENE_YAMA = 7,
    SCENE_FIELDMAP = 8,
    SCENE_FIELDSELECT = 9,
    SCENE_MOVIE = 10,
    SCENE_GETTHEAI = 11,
    SCENE_SASAKI = 12,
    SCENE_BOMBER = 13,
    SCENE_SHOOTER = 14,
    SCENE_CLIMBER = 15,
    SCENE_TITTLE = 17,
    SCENE_CONFIG = 18,
    SCENE_MENU = 19,
    SCENE_SAVE = 20,
    SCENE_LOAD = 21,
    SCENE_MEIBO = 22,
    SCENE_EXITMENU = 23,
    SCENE_GOTOTITLE = 24,
    SCENE_WARNING = 26,
    SCENE_KAISOU = 27,
    SCENE_CG = 28,
    SCENE_BGMMODE = 29,
};

// The game scenes: the ones the story flow chooses and a save restores.
inline bool IsGameScene(int id)
{
    return id >= SCENE_ADV && id <= SCENE_CLIMBER;
}
// Whether the factory builds a scene for the id.
inline bool IsKnownScene(int id)
{
    return id >= SCENE_FADEOUT && id <= SCENE_BGMMODE && id != 16 && id != 25;
}
