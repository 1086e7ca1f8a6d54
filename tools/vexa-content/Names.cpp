/*
 * Supplies the demo set's names and titles from tables built on first use and handed out by
 * reference, so callers share one copy. The track table reads the pupil table for eight of its
 * titles, so reordering pupils renames music too.
 */
#include "tools/vexa-content/Names.h"

namespace content
{

const std::vector<Pupil>& Pupils()
{
    static const std::vector<Pupil> pupils = {
        {"相沢", "美咲"}, {"石川", "翔太"}, {"上野", "さくら"}, {"遠藤", "大輝"},   {"小野", "結衣"},
        {"加藤", "蓮"},   {"木村", "葵"},   {"久保", "悠真"},   {"佐々木", "陽菜"}, {"清水", "颯"},
        {"鈴木", "七海"}, {"高橋", "湊"},   {"田中", "凛"},     {"中村", "樹"},     {"西田", "彩花"},
        {"野口", "奏太"}, {"橋本", "真央"}, {"藤井", "陸"},     {"松本", "芽衣"},   {"山田", "拓海"},
    };
    return pupils;
}

const std::vector<Track>& Tracks()
{
    static const std::vector<Track> tracks = []
    {
        std::vector<Track> t;
        const char* first[22] = {"Larkspin",       "春風の通学路",   "いつもの教室",   "昼休みの屋上",
                                 "にぎやかな廊下", "放課後の約束",   "雨上がりの坂道", "夕焼けグラウンド",
                                 "図書室の静けさ", "ひみつ会議",     "ドタバタ大作戦", "すれ違う心",
                                 "月夜の校舎",     "ときめきの予感", "真剣勝負",       "涙のあとで",
                                 "明日への一歩",   "小さな冒険",     "夏祭りの夜",     "星降る丘",
                                 "さよならの前に", "ただいま"};
        // Numbers run 1 to 22 here, 50 to 58 for the next block and 30 to 37 for the pupils'
        // themes. Push order, not number, sets the list order.
        for (int i = 0; i < 22; ++i)
            t.push_back({i + 1, first[i]});
        const char* games[9] = {"よーい、スタート！",   "がんばれ！",     "ラストスパート",
                                "勝利のファンファーレ", "ざんねん…",      "森の迷路",
                                "水辺の休日",           "思い出アルバム", "エピローグ"};
        for (int i = 0; i < 9; ++i)
            t.push_back({50 + i, games[i]});
        const int jingles[5] = {103, 104, 105, 109, 150};
        const char* jingleNames[5] = {"ジングル・朝", "ジングル・昼", "ジングル・夜", "アイキャッチ",
                                      "タイトルコール"};
        for (int i = 0; i < 5; ++i)
            t.push_back({jingles[i], jingleNames[i]});
        const auto& p = Pupils();
        for (int i = 0; i < 8; ++i)
            t.push_back({30 + i, p[static_cast<std::size_t>(i)].given + "のテーマ"});
        t.push_back({99, "オープニング「Larkspin」"});
        t.push_back({98, "体験版のテーマ"});
        return t;
    }();
    return tracks;
}

// Titles repeat after 14 cards: card 14 gets card 0's word again. The card number must not be
// negative, as the remainder would then index before the table.
std::string CardTitle(int card)
{
    static const char* words[] = {"友情", "勇気", "ひらめき", "約束",     "思い出", "笑顔",   "なみだ",
                                  "秘密", "希望", "元気",     "やさしさ", "決意",   "きずな", "ときめき"};
    return words[card % 14];
}

} // namespace content
