#include "tools/vexa-content/AdvSceneContent.h"

namespace content
{

namespace
{
// The long wait first: a quick save (F5) during it and a quick load (F6) come back to the same frame of it.
// Sub-tasks "counter" and "spawner" come from "adv\subtask.txt"; sound 4 and tracks 3 and 5 are listed. The
// text speed is the player's: a scene coming back on top (after a load too) applies the settings again.
const ScriptDemo DEMO = {
    ADV_SCENE_DEMO, "every wait of the engine, for saving and loading",
    "; every wait of the engine in turn, with two sub-tasks and a nested If, for saving and loading\r\n"
    "<TEXTWINDOW 1>\r\n"
    "<TaskStart clock,counter>\r\n"
    "<TaskStart pulse,spawner,7>\r\n"
    "<BgmPlay 5,-1>\r\n"
    "<BgmVolume 80>\r\n"
    "<Name 案内役>\r\n"
    "<Text 十秒待ちます。F5でセーブ、F6でロードできます。>\r\n"
    "<If 1>\r\n"
    "  <If [300]==0>\r\n"
    "    <Wait 10000>\r\n"
    "    <Text 文字が一つずつ現れます。>\r\n"
    "    <LW>\r\n"
    "    <Text 同じページに続きます。>\r\n"
    "    <PW>\r\n"
    "    <Text どちらにしますか。>\r\n"
    "    <MenuAdd 1,右の道>\r\n"
    "    <MenuAdd 2,左の道>\r\n"
    "    <MenuStart>\r\n"
    "    <CardAdd 1>\r\n"
    "    <CardAdd 3>\r\n"
    "    <Text カードを一枚見せてください。>\r\n"
    "    <CardMenu>\r\n"
    "    <SELoad chime,4>\r\n"
    "    <LoadWait>\r\n"
    "    <SEPlay chime,1>\r\n"
    "    <BgmPlay 3>\r\n"
    "    <WaitBGM 1500>\r\n"
    "    <Text [2]番を選び、時計は[300]です。>\r\n"
    "    <PW>\r\n"
    "  <EndIf>\r\n"
    "<EndIf>\r\n"
    "<Exit>\r\n"};
} // namespace

const ScriptDemo& AdvSceneScriptDemo()
{
    return DEMO;
}

std::vector<ContentFile> AdvSceneDemoFiles()
{
    return {{ScriptPath(DEMO.number), Kind::Script, ScriptBytes(DEMO)}};
}

} // namespace content
