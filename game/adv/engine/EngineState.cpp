// The engine state as the XML tree "adv" of a resume file: the engine's own elements (the core state
// with the tasks, the music, the sound-effect slots) and the order in which the owners of the others
// write and read theirs. A state read back comes from a user's file: its values are brought into range
// and its counts and file names checked before anything is loaded from them.

#include "game/adv/script/CAdventureEngine.h"

#include "game/adv/layer/LayerDrawCommon.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <algorithm>
#include <string>

namespace
{
// Passed with the line number to each exception and warning raised here, so a message can be
// traced to its place.
const char SOURCE[] = ".\\adv\\engine\\EngineState";

Vexa::mstring Text(const char* ascii)
{
    return Vexa::String::FromASCII(ascii);
}

void WriteInt(Vexa::CXMLWriter& writer, const char* key, int value)
{
    // Next moves the writer past the finished element. Callers therefore write one value after
    // another and must not call Next themselves.
    writer.WriteInt(Text(key), value);
    writer.Next();
}

void WriteText(Vexa::CXMLWriter& writer, const char* key, const Vexa::mstring& value)
{
    writer.WriteText(Text(key), value);
    writer.Next();
}

// An element filled by its owner: opened, filled, closed, a new sibling after it.
template <class F> void WriteElement(Vexa::CXMLWriter& writer, const char* name, F&& fill)
{
    writer.BeginChild(Text(name));
    // The scope object closes the element in its destructor, so the level is also left when fill
    // throws. That is why no Next follows here, unlike in WriteInt and WriteText.
    Vexa::CXMLWriter::ChildScope scope(&writer);
    fill();
}

// Calls read(reader) with the element at the position entered; the level is left afterwards.
template <class F> void ReadElement(Vexa::CXMLReader& reader, F&& read)
{
    reader.EnterChild();
    // Leaving the level is tied to the destructor, so it happens after an exception too. It puts
    // the reader back where ForEachElement expects it for its next step.
    Vexa::CXMLReader::ChildScope scope(&reader);
    read();
}

// Used where a value cannot be repaired, such as too many entries or a script outside the
// permitted folders. Numbers that are merely out of range get a warning and a usable value
// instead.
[[noreturn]] void Damaged(const char* what)
{
    throw Vexa::CException(SOURCE, Vexa::Mstr("再開データが壊れています ") + Text(what), __LINE__);
}

// The element names of the reader's level, each with the reader on it; texts and comments are passed.
template <class F> void ForEachElement(Vexa::CXMLReader& reader, F&& visit)
{
    // The loop itself advances the reader, so a visitor must leave it on the element it was called
    // with. Reading a value or going through ReadElement does that.
    for (; !reader.IsEnd(); reader.Next())
    {
        const Vexa::mstring name = reader.GetName();
        // The name is converted to a plain std::string so visitors can compare it with literals.
        // An element no visitor knows matches none of their branches and is passed over.
        if (!name.empty())
            visit(Vexa::String::ToSJIS(name));
    }
}

// Only the name is lowered, so the folder must be given in lower case. The rfind from position 0
// can match only at the start: "Script\a" passes for "script\", while "data\script\a" does not.
bool StartsWithFolder(const Vexa::mstring& name, const char* folder)
{
    const std::string lower = Vexa::String::ToSJIS(Vexa::String::ToLower(name));
    return lower.rfind(folder, 0) == 0;
}

// A task's script from a file: a relative game path under "script\" or "adv\".
Vexa::mstring CheckScriptName(const Vexa::mstring& name)
{
    // The general check for saved names runs first; the folder test then narrows the name to
    // places where scripts are kept.
    layerdraw::CheckSavedName(name, "scriptname");
    if (!StartsWithFolder(name, "script\\") && !StartsWithFolder(name, "adv\\"))
        Damaged("scriptname");
    return name;
}

int NotNegative(int value, const char* what)
{
    // For example, 12 stays 12, while -5 is reported and becomes 0, so a damaged count cannot
    // start a wait below zero.
    if (value >= 0)
        return value;
    Vexa::CWarning(SOURCE, __LINE__) << "resume data: " << what << " " << value << " becomes 0";
    return 0;
}
} // namespace

// ReadState handles elements in the order they stand in the file, so the order of writing here is
// also the order in which the owners load. Each name must match a branch there, or the element is
// ignored on reading.
void CAdventureEngine::WriteState(Vexa::CXMLWriter& writer)
{
    WriteElement(writer, "coreinfo",
                 [&]
                 {
                     WriteInt(writer, "state", m_State);
                     WriteInt(writer, "textcount", m_TextNo);
                     // Each file gets its own "voicefile" element, in list order. ReadCoreInfo
                     // appends them one by one, so the order survives.
                     for (const Vexa::mstring& file : m_VoiceFiles)
                         WriteText(writer, "voicefile", file);
                     // The wait count depends on the state: a running engine stores its current
                     // count, one waiting for loading stores 0, and other states write no element.
                     if (m_State == STATE_RUN)
                         WriteInt(writer, "waitcount", m_WaitCount);
                     else if (m_State == STATE_LOADWAIT)
                         WriteInt(writer, "waitcount", 0);
                     // The main task has an element name of its own, while the sub tasks share one
                     // and are told apart only by their order.
                     WriteElement(writer, "maintask", [&] { WriteTask(writer, m_MainTask); });
                     for (const CScriptTask& task : m_SubTasks)
                         WriteElement(writer, "subtask", [&] { WriteTask(writer, task); });
                 });
    WriteElement(writer, "bgminfo",
                 [&]
                 {
                     // The track is written even when no music is set, as -1, which ReadBGMInfo
                     // understands as none.
                     WriteInt(writer, "track", m_BGMTrack);
                     WriteInt(writer, "volume", m_BGMVolume);
                 });
    for (const auto& [name, slot] : m_SEs)
    {
        WriteElement(writer, "seinfo",
                     [&]
                     {
                         WriteText(writer, "channel", name);
                         // The sound is stored by number, not by file name; ReadSEInfo turns the
                         // number into a name again through GetSoundName.
                         WriteInt(writer, "fileno", slot.number);
                         WriteInt(writer, "isstream", slot.sound.IsStream() ? 1 : 0);
                         WriteInt(writer, "loop", slot.sound.IsLooping() ? 1 : 0);
                         WriteInt(writer, "volume", slot.sound.GetVolume());
                     });
    }
    WriteElement(writer, "camerastatus", [&] { m_Camera.Save(writer); });
    WriteElement(writer, "textwindow", [&] { m_TextWindow.Save(writer); });
    WriteElement(writer, "layerstatus", [&] { m_Layers.Save(writer); });
    // A missing element means no filter: ReadState ends the current one before it reads, and
    // nothing starts it again.
    if (m_Filter.GetType() != FILTERTYPE_NONE)
        WriteElement(writer, "filterstatus", [&] { m_Filter.Save(writer); });
    WriteElement(writer, "menustatus", [&] { m_Menu.Save(writer); });
    WriteElement(writer, "cardmenu", [&] { m_CardMenu.Save(writer); });
    WriteElement(writer, "gameflag", [&] { SaveVariables(writer); });
}

// The script text itself is not stored, only its file name and the positions in it. ReadTask
// fetches the text again, so a new field of a task has to be added in both methods.
void CAdventureEngine::WriteTask(Vexa::CXMLWriter& writer, const CScriptTask& task) const
{
    WriteText(writer, "scriptname", task.reader.fileName);
    WriteText(writer, "taskname", task.name);
    WriteInt(writer, "readerpos", task.reader.position);
    WriteInt(writer, "isactive", task.active ? 1 : 0);
    WriteInt(writer, "startpos", task.startPosition);
    WriteInt(writer, "waitcount", task.waitCount);
    // Lists become repeated elements without a count. An empty list writes nothing and comes back
    // empty, because ReadTask starts with empty lists.
    for (const Vexa::mstring& arg : task.args)
        WriteText(writer, "taskarg", arg);
    for (const bool taken : task.ifResults)
        WriteInt(writer, "ifresult", taken ? 1 : 0);
}

void CAdventureEngine::ReadState(Vexa::CXMLReader& reader)
{
    // This has to exist before the elements are read, since ReadSEInfo appends to it. A new object
    // also drops the records of an earlier resume.
    m_ResumeData = boost::shared_ptr<RESUMEDATA>(new RESUMEDATA());
    m_LoadFade = Vexa::CLinearCounter<int>{255, 0, 36, 0};

    // What the file does not name stays empty.
    m_Filter.End();
    m_Layers.Clear();
    m_Menu.Clear();
    m_SEs.clear();

    // Elements are found by name and may come in any order. Anything that needs values from
    // several of them must wait until this loop has ended, as the music does below.
    ForEachElement(reader,
                   [&](const std::string& name)
                   {
                       if (name == "coreinfo")
                           ReadElement(reader, [&] { ReadCoreInfo(reader); });
                       else if (name == "gameflag")
                           ReadElement(reader, [&] { LoadVariables(reader); });
                       else if (name == "layerstatus")
                           ReadElement(reader, [&] { m_Layers.Load(reader); });
                       else if (name == "camerastatus")
                           ReadElement(reader, [&] { m_Camera.Load(reader); });
                       else if (name == "filterstatus")
                           ReadElement(reader, [&] { m_Filter.Load(reader); });
                       else if (name == "menustatus")
                           ReadElement(reader, [&] { m_Menu.Load(reader); });
                       else if (name == "cardmenu")
                           ReadElement(reader, [&] { m_CardMenu.Load(reader); });
                       else if (name == "textwindow")
                           ReadElement(reader, [&] { m_TextWindow.Load(reader); });
                       else if (name == "seinfo")
                           ReadElement(reader, [&] { ReadSEInfo(reader); });
                       else if (name == "bgminfo")
                           ReadElement(reader, [&] { ReadBGMInfo(reader); });
                   });

    // Nothing runs until every layer and sound effect has loaded.
    m_LoadWaitMode = 1;
    m_LoadWaitName.clear();

    // ReadBGMInfo only stores the track and the volume; playing starts here, after the whole tree
    // has been read without an exception.
    if (m_BGMTrack >= 0 && m_BGMPlayer)
    {
        m_BGMPlayer->Load(m_BGMTrack);
        m_BGMPlayer->Play(-1, true);
        // The engine keeps the volume as 0 to 100 and the player is given a hundred times that, so
        // 80 becomes 8000. ReadBGMInfo has already limited the range.
        m_BGMPlayer->SetVolume(m_BGMVolume * 100, 0);
    }
}

void CAdventureEngine::ReadCoreInfo(Vexa::CXMLReader& reader)
{
    ForEachElement(reader,
                   [&](const std::string& name)
                   {
                       if (name == "maintask")
                       {
                           ReadElement(reader, [&] { ReadTask(reader, m_MainTask); });
                       }
                       else if (name == "subtask")
                       {
                           // The limit is tested before the task is read, so a file with one task
                           // too many stops before that task's script is fetched.
                           if (m_SubTasks.size() >= MAX_SUBTASKS)
                               Damaged("subtask");
                           // A fresh task for each element keeps values of the previous one from
                           // leaking in when the file omits some.
                           CScriptTask task;
                           ReadElement(reader, [&] { ReadTask(reader, task); });
                           m_SubTasks.push_back(std::move(task));
                       }
                       else if (name == "state")
                       {
                           const int state = reader.GetInt();
                           m_State = state;
                           // The unchecked number stands in m_State only until this test; anything
                           // outside the first and last state falls back to running.
                           if (state < STATE_RUN || state > STATE_WAITBGM)
                           {
                               Vexa::CWarning(SOURCE, __LINE__)
                                   << "resume data: state " << state << " is no engine state; it becomes 0";
                               m_State = STATE_RUN;
                           }
                       }
                       else if (name == "textcount")
                       {
                           m_TextNo = NotNegative(reader.GetInt(), "textcount");
                       }
                       else if (name == "waitcount")
                       {
                           m_WaitCount = NotNegative(reader.GetInt(), "waitcount");
                       }
                       else if (name == "voicefile")
                       {
                           if (m_VoiceFiles.size() >= MAX_SAVED_VOICE_FILES)
                               Damaged("voicefile");
                           // The name is checked as it enters the list, so later users of
                           // m_VoiceFiles get only names that passed. No voice is loaded here.
                           m_VoiceFiles.push_back(layerdraw::CheckSavedName(reader.GetText(), "voicefile"));
                       }
                   });
}

void CAdventureEngine::ReadTask(Vexa::CXMLReader& reader, CScriptTask& task)
{
    // Everything is gathered in locals first. The elements may come in any order, and the
    // positions can be judged only once the script is known; a refused name or list leaves the
    // task untouched.
    Vexa::mstring scriptName, taskName;
    int readerPos = 0, startPos = 0, waitCount = 0;
    bool active = false;
    std::vector<Vexa::mstring> args;
    std::deque<bool> ifResults;
    ForEachElement(reader,
                   [&](const std::string& name)
                   {
                       if (name == "scriptname")
                           scriptName = reader.GetText();
                       else if (name == "taskname")
                           taskName = reader.GetText();
                       else if (name == "readerpos")
                           readerPos = reader.GetInt();
                       else if (name == "isactive")
                           active = reader.GetInt() == 1;
                       else if (name == "startpos")
                           startPos = reader.GetInt();
                       else if (name == "waitcount")
                           waitCount = NotNegative(reader.GetInt(), "task waitcount");
                       else if (name == "taskarg")
                       {
                           // Testing before the append means exactly MAX_SAVED_TASK_ARGS entries
                           // are accepted and the next one is refused.
                           if (args.size() >= MAX_SAVED_TASK_ARGS)
                               Damaged("taskarg");
                           args.push_back(reader.GetText());
                       }
                       else if (name == "ifresult")
                       {
                           if (ifResults.size() >= CScriptTask::MAX_IF_DEPTH)
                               Damaged("ifresult");
                           // Only the value 1 counts as a taken branch; any other number reads as
                           // false, the same as for "isactive".
                           ifResults.push_back(reader.GetInt() == 1);
                       }
                   });
    // This must come before GetScriptFile, which would otherwise be asked for an unchecked name
    // from the file. A task element without a script name fails here too, as it lies in neither
    // folder.
    CheckScriptName(scriptName);

    task.name = taskName;
    task.active = active;
    task.waitCount = waitCount;
    task.args = std::move(args);
    task.ifResults = std::move(ifResults);
    const SCRIPTFILE& file = GetScriptFile(scriptName);
    task.reader.fileName = scriptName;
    // The text must be in place before GetEnd is called, because the limits for both positions
    // come from it.
    task.reader.text = file.text;
    // The script may have changed since the save: the positions stay inside its text.
    const int end = task.reader.GetEnd();
    // With an end of 500, a saved position of 620 becomes 500 and one of -3 becomes 0. The end
    // itself is a permitted position.
    task.startPosition = std::clamp(startPos, 0, end);
    task.reader.position = std::clamp(readerPos, 0, end);
    if (task.startPosition != startPos || task.reader.position != readerPos)
        Vexa::CWarning(SOURCE, __LINE__) << "resume data: the positions of task " << taskName
                                         << " lie outside " << scriptName << "; they are kept inside it";
}

void CAdventureEngine::ReadBGMInfo(Vexa::CXMLReader& reader)
{
    // These defaults stand for missing elements: no track, and full volume.
    int track = -1;
    int volume = 100;
    ForEachElement(reader,
                   [&](const std::string& name)
                   {
                       if (name == "track")
                           track = reader.GetInt();
                       else if (name == "volume")
                           volume = reader.GetInt();
                   });
    // A volume of 130 becomes 100 and one of -20 becomes 0, each with a warning.
    if (volume < 0 || volume > 100)
    {
        Vexa::CWarning(SOURCE, __LINE__)
            << "resume data: music volume " << volume << " is kept within 0 to 100";
        volume = std::clamp(volume, 0, 100);
    }
    if (track >= 0 && m_BGMPlayer)
    {
        // The bounds test comes first, so an index past the list is never used to look at a file
        // name. With five tracks, 4 can be listed and 5 cannot; an entry without a file name
        // counts as not listed. Without a player there is no list, and the track is kept
        // unchecked.
        const auto& tracks = m_BGMPlayer->GetTrackList();
        const bool listed = static_cast<std::size_t>(track) < tracks.size() &&
                            !tracks[static_cast<std::size_t>(track)].fileName.empty();
        if (!listed)
        {
            Vexa::CWarning(SOURCE, __LINE__)
                << "resume data: music track " << track << " is not in the list; no music plays";
            track = -1;
        }
    }
    // Every negative number is stored as -1, so -7 in a file and a missing track end up the same.
    m_BGMTrack = track < 0 ? -1 : track;
    m_BGMVolume = volume;
}

void CAdventureEngine::ReadSEInfo(Vexa::CXMLReader& reader)
{
    Vexa::mstring channel;
    int number = 0;
    bool stream = false, looping = false;
    int volume = 10000;
    ForEachElement(reader,
                   [&](const std::string& name)
                   {
                       if (name == "channel")
                           channel = reader.GetText();
                       else if (name == "fileno")
                           number = reader.GetInt();
                       else if (name == "isstream")
                           stream = reader.GetInt() == 1;
                       else if (name == "loop")
                           looping = reader.GetInt() == 1;
                       else if (name == "volume")
                           volume = reader.GetInt();
                   });
    // The slot is fetched only after the whole element has been read, because the channel may
    // follow the other values and Load needs both the number and the stream flag.
    SESLOT& slot = GetSE(channel);
    slot.number = number;
    slot.sound.Load(Vexa::SOUNDTYPE_SE, GetSoundName(number), stream);
    // Looping and volume are not applied to the sound here but recorded with its channel, since
    // effects must not start until loading is complete.
    m_ResumeData->soundEffects.push_back(RESUMEDATA::SERECORD{channel, looping, volume});
}
