/*
 * Keeps the demo scripts 9010 to 9016 in a constant table and turns them, with the voices they
 * speak, into a list of files held in memory. EngineDemoFiles joins the pieces: scripts first,
 * named and encoded by ScriptPath and ScriptBytes, then one Ogg file for each entry of the voice
 * list. That list is kept by hand beside the scripts, so a voice number used in a new Text command
 * must be added to it as well, or no file is made for it.
 */
#include "tools/vexa-content/AdvEngineContent.h"

#include "game/adv/resource/FolderTables.h"
#include "tools/vexa-content/Audio.h"

#include <cstdio>

namespace content
{

namespace
{
// Sound-list numbers 4 and 5 are effects of the list; tracks 3 and 5 are in the track list.
const std::vector<ScriptDemo> DEMOS = {
    {9010, "TEXTWINDOW TEXTSPEED Name Text LW PW NameFont TextFont Font",
     "; the message window: a name, a voiced text revealed at three frames a character, a line wait,\r\n"
     "; a page wait, and the fonts\r\n"
     "<TEXTWINDOW 1>\r\n"
     "<TEXTSPEED 3>\r\n"
     "<Name 案内役>\r\n"
     "<Text 7000001 これは{声\\こえ}の出る文です。>\r\n"
     "<LW>\r\n"
     "<Text 同じページに続きます。>\r\n"
     "<PW>\r\n"
     "<NameFont 12,24>\r\n"
     "<TextFont 20,40>\r\n"
     "<Text 大きな文字です。>\r\n"
     "<PW>\r\n"
     "<Font 16,32>\r\n"
     "<TEXTSPEED -1>\r\n"
     "<Name 友人>\r\n"
     "<Text 1000001 もう一つの声の組です。>\r\n"
     "<PW>\r\n"
     "<Exit>\r\n"},
    {9011, "Wait WaitBGM LoadWait",
     "; waits: one second, the effects loading, the music clock, and the music stopped\r\n"
     "<Text 一秒待ちます。>\r\n"
     "<PW>\r\n"
     "<Wait 1000>\r\n"
     "<SELoad chime,4>\r\n"
     "<LoadWait 2,chime>\r\n"
     "<SEPlay chime,1>\r\n"
     "<BgmPlay 3>\r\n"
     "<WaitBGM 1500>\r\n"
     "<Text 音楽が一秒半進みました。>\r\n"
     "<PW>\r\n"
     "<BgmStop>\r\n"
     "<WaitBGM 1000>\r\n"
     "<Exit>\r\n"},
    {9012, "MenuAdd MenuStart",
     "; a choice of two and one that cannot be chosen; the answer arrives in variable 2\r\n"
     "<Text どちらにしますか。>\r\n"
     "<MenuAdd 1,右の道>\r\n"
     "<MenuAdd 2,左の道>\r\n"
     "<MenuAdd>\r\n"
     "<MenuStart>\r\n"
     "<If [2]==1>\r\n"
     "  <Text 右へ進みました。>\r\n"
     "<else>\r\n"
     "  <Text 左へ進みました。>\r\n"
     "<EndIf>\r\n"
     "<PW>\r\n"
     "<Exit>\r\n"},
    {9013, "CardAdd CardDel CardMenu",
     "; three cards are given, one is taken back, and the player shows one\r\n"
     "<CardAdd 1>\r\n"
     "<CardAdd 2>\r\n"
     "<CardAdd 3>\r\n"
     "<CardDel 2>\r\n"
     "<Text カードを一枚見せてください。>\r\n"
     "<CardMenu>\r\n"
     "<Text [2]番のカードを見せました。>\r\n"
     "<PW>\r\n"
     "<Exit>\r\n"},
    {9014, "NakamaOn NakamaAdd MemoryFlag EndingMode",
     "; the roster gains two members, a recollection opens, and the ending locks the keys\r\n"
     "<NakamaOn 1>\r\n"
     "<NakamaAdd 21>\r\n"
     "<MemoryFlag 3>\r\n"
     "<Text 仲間が増えました。>\r\n"
     "<PW>\r\n"
     "<EndingMode on>\r\n"
     "<Text この間はキーが効きません。>\r\n"
     "<PW>\r\n"
     "<EndingMode off>\r\n"
     "<Exit>\r\n"},
    {9015, "BgmPlay BgmVolume BgmFade BgmStop",
     "; music from its loop position, at half volume, faded out, and a track played once\r\n"
     "<BgmPlay 5,-1>\r\n"
     "<Text 音楽が鳴っています。>\r\n"
     "<PW>\r\n"
     "<BgmVolume 50,500>\r\n"
     "<Text 半分の音量です。>\r\n"
     "<PW>\r\n"
     "<BgmFade 1000>\r\n"
     "<Wait 1000>\r\n"
     "<BgmPlay 3,0,0>\r\n"
     "<Text 一度だけ鳴ります。>\r\n"
     "<PW>\r\n"
     "<BgmStop>\r\n"
     "<Exit>\r\n"},
    {9016, "SELoad SEStream SEPlay SEStop SEFadeIn SEFadeOut SEVolume",
     "; an effect loaded whole and one streamed, looped, faded and stopped\r\n"
     "<SELoad bell,4>\r\n"
     "<SEStream hum,5>\r\n"
     "<LoadWait 2>\r\n"
     "<SEPlay bell,2>\r\n"
     "<SEPlay hum,0>\r\n"
     "<Text 二つの音が鳴ります。>\r\n"
     "<PW>\r\n"
     "<SEVolume hum,50,300>\r\n"
     "<SEFadeOut hum,500>\r\n"
     "<Wait 500>\r\n"
     "<SEFadeIn hum,500>\r\n"
     "<Text 音が戻りました。>\r\n"
     "<PW>\r\n"
     "<SEStop hum>\r\n"
     "<Exit>\r\n"},
};

// The numbers spoken by the Text commands of demo 9010. Their order matters: EngineDemoFiles
// derives the stream serial and the voice arguments from the position, so an entry put in front
// changes the files of those behind it.
const std::vector<int> VOICES = {7000001, 1000001};
} // namespace

const std::vector<ScriptDemo>& EngineScriptDemos()
{
    // A reference to a table built during static initialisation. Other files should not ask for it
    // from their own static initialisers, because the order between files is not fixed.
    return DEMOS;
}

const std::vector<int>& EngineDemoVoices()
{
    return VOICES;
}

std::string VoicePath(int voice)
{
    char name[32];
    // The number is padded to nine digits, and the name brings its own leading backslash: 7000001
    // gives "\v007000001.ogg".
    std::snprintf(name, sizeof name, "\\v%09d.ogg", voice);
    // The millions select the folder, 7 for voice 7000001 and 1 for voice 1000001, so voices of
    // the same million share one.
    return "voice\\" + std::string(AdvFolders::VoiceFolderUtf8(voice / 1000000)) + name;
}

std::vector<ContentFile> EngineDemoFiles()
{
    std::vector<ContentFile> files;
    for (const ScriptDemo& demo : DEMOS)
        files.push_back({ScriptPath(demo.number), Kind::Script, ScriptBytes(demo)});
    // Counted by index because the position feeds both the serial and the sound.
    for (std::size_t i = 0; i < VOICES.size(); ++i)
    {
        OggOptions ogg;
        // Each voice gets a stream serial of its own, here 3000 and 3001.
        ogg.serial = 3000 + static_cast<int>(i);
        // The first and last arguments move with the index, (1, 5, 40) and then (2, 5, 41), so the
        // two voices are not made from the same values.
        files.push_back({VoicePath(VOICES[i]), Kind::Music,
                         EncodeOgg(Voice(static_cast<int>(i) + 1, 5, 40 + static_cast<int>(i)), ogg)});
    }
    return files;
}

} // namespace content
