/*
 * Runs one adventure script, or evaluates one expression or text, and prints the outcome as text
 * lines. RunCommand parses the command line into Options, changes to the data folder if one is
 * given, and calls Run, which picks the way: a single evaluation, the script core stepped alone,
 * or RunFrames with a TraceGame inside a headless application. Both script runs print their
 * commands through the engine's m_OnCommand hook and end with PrintState. The working directory
 * belongs to the whole process, so paths given relative to the starting folder must be made
 * absolute before RunCommand changes it.
 */
#include "tools/adv-trace/AdvTrace.h"

#include "game/adv/command/AdvCommands.h"
#include "game/adv/script/CAdventureEngine.h"
#include "game/story/CGameRoutine.h"

#include "platform/system/TestMode.h"
#include "platform/text/ShiftJis.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CFrameRateController.h"
#include "vexa/Auxiliary/CTimer_timeGetTime.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/FileIO/CPackFileManager.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"
#include "vexa/FrameWork/Windows/IGameThread.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"
#include "vexa/Sound/CSound.h"
#include "vexa/Storage/CStorage.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <thread>

namespace AdvTrace
{

namespace
{
// Nothing ties this text to the parsers: a new option or setting key has to be added here as well
// as in Parse or ParseSetting.
const char* const USAGE =
    "usage: vexa-adv-trace [--var N=TEXT]... [--frames N] SCRIPT\n"
    "       vexa-adv-trace --data DIR [--input FILE] [--setting KEY=VALUE]... [--read N-M]... [--var "
    "N=TEXT]...\n"
    "                      [--frames N] SCRIPT\n"
    "       vexa-adv-trace [--data DIR] [--var N=TEXT]... --eval EXPR | --expand TEXT [--args A B ...]\n"
    "settings: voicea, voiceb, skipunread, autoskipread (0 or 1), speed, autowait, opacity\n";

// Engine strings are built from Shift-JIS, so text from the command line is converted in two
// steps; ToUtf8 goes the same way back for output.
Vexa::mstring FromUtf8(const std::string& text)
{
    return Vexa::String::FromSJIS(platform::text::Utf8ToSjis(text));
}

std::string ToUtf8(const Vexa::mstring& text)
{
    return platform::text::SjisToUtf8(Vexa::String::ToSJIS(text));
}

bool ParseInt(const std::string& text, int& value)
{
    try
    {
        std::size_t used = 0;
        // stoi stops at the first character that is no digit, so the used length has to match the
        // whole text: "12" passes, "12x" fails although value is already 12. Empty or overflowing
        // text throws and ends as false too.
        value = std::stoi(text, &used);
        return used == text.size();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

struct Options
{
    std::string data;
    // Kept in command-line order and set in that order, so of two values for one number the later
    // is set last.
    std::vector<std::pair<int, std::string>> vars;
    int frames = 600;
    std::string script;
    std::optional<std::string> eval;
    std::optional<std::string> expand;
    // Present but empty differs from absent: --args with nothing after it still makes the
    // evaluation run as a sub-task.
    std::optional<std::vector<std::string>> args;
    // The engine's frame: the input script, the settings and the texts counted as read.
    std::string input;
    CAdventureEngine::SETTINGS settings;
    // Both ends belong to the range; a single N is stored as N to N.
    std::vector<std::pair<int, int>> read;
};

// KEY=VALUE of --setting into the settings; false for an unknown key or a value that is no number.
bool ParseSetting(const std::string& text, CAdventureEngine::SETTINGS& settings)
{
    const std::size_t eq = text.find('=');
    int value = 0;
    // The number is checked before the key, so a bad value fails whatever the key is. For the four
    // switches any number but 0 means on; the other three values are passed on without a range
    // check.
    if (eq == std::string::npos || !ParseInt(text.substr(eq + 1), value))
        return false;
    const std::string key = text.substr(0, eq);
    if (key == "voicea")
        settings.voiceA = value != 0;
    else if (key == "voiceb")
        settings.voiceB = value != 0;
    else if (key == "skipunread")
        settings.skipUnread = value != 0;
    else if (key == "autoskipread")
        settings.autoSkipRead = value != 0;
    else if (key == "speed")
        settings.textSpeed = value;
    else if (key == "autowait")
        settings.autoWait = value;
    else if (key == "opacity")
        settings.opacity = value;
    else
        return false;
    return true;
}

// N-M or N of --read.
bool ParseRange(const std::string& text, std::pair<int, int>& range)
{
    // The search starts at the second character so that a leading minus stays a sign: "-5" is the
    // single number -5, and "-5-3" splits at the second dash into -5 and 3. A reversed range such
    // as "9-3" is refused.
    const std::size_t dash = text.find('-', 1);
    if (dash == std::string::npos)
    {
        if (!ParseInt(text, range.first))
            return false;
        range.second = range.first;
        return true;
    }
    return ParseInt(text.substr(0, dash), range.first) && ParseInt(text.substr(dash + 1), range.second) &&
           range.first <= range.second;
}

// False with a message for a bad command line.
bool Parse(const std::vector<std::string>& args, Options& options, std::ostream& err)
{
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--args")
        {
            // Takes the whole rest of the line, even words that look like options, so --args has
            // to come last.
            options.args.emplace(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        // This check comes before the branches below because they read args[++i] without looking
        // at the size. An option that takes a value must be listed here as well.
        if ((a == "--data" || a == "--var" || a == "--frames" || a == "--eval" || a == "--expand" ||
             a == "--input" || a == "--setting" || a == "--read") &&
            !hasValue)
        {
            err << a << " needs a value\n";
            return false;
        }
        if (a == "--data")
            options.data = args[++i];
        else if (a == "--frames")
        {
            if (!ParseInt(args[++i], options.frames) || options.frames < 0)
            {
                err << "--frames needs a count of 0 or more\n";
                return false;
            }
        }
        else if (a == "--var")
        {
            const std::string& v = args[++i];
            const std::size_t eq = v.find('=');
            int number = 0;
            if (eq == std::string::npos || !ParseInt(v.substr(0, eq), number))
            {
                err << "--var needs N=TEXT\n";
                return false;
            }
            options.vars.emplace_back(number, v.substr(eq + 1));
        }
        else if (a == "--input")
            options.input = args[++i];
        else if (a == "--setting")
        {
            if (!ParseSetting(args[++i], options.settings))
            {
                err << "--setting needs KEY=NUMBER of a known key\n";
                return false;
            }
        }
        else if (a == "--read")
        {
            std::pair<int, int> range;
            if (!ParseRange(args[++i], range))
            {
                err << "--read needs N-M or N\n";
                return false;
            }
            options.read.push_back(range);
        }
        else if (a == "--eval")
            options.eval = args[++i];
        else if (a == "--expand")
            options.expand = args[++i];
        else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
        {
            err << "unknown option " << a << "\n";
            return false;
        }
        else if (options.script.empty())
            options.script = a;
        else
        {
            err << "one script only\n";
            return false;
        }
    }
    // Exactly one of the three must be given: --eval together with a script counts 2 and is
    // refused, as is a line with none.
    const int modes = (options.eval ? 1 : 0) + (options.expand ? 1 : 0) + (options.script.empty() ? 0 : 1);
    if (modes != 1)
    {
        err << "give one SCRIPT, --eval or --expand\n";
        return false;
    }
    // The settings hold defaults and cannot show whether --setting was given, so the arguments
    // themselves are searched for it.
    const bool frameOptions = !options.input.empty() || !options.read.empty() ||
                              std::find(args.begin(), args.end(), "--setting") != args.end();
    if (frameOptions && (options.data.empty() || options.script.empty()))
    {
        err << "--input, --setting and --read run a SCRIPT through the engine's frame, with --data\n";
        return false;
    }
    return true;
}

void SetVariables(CAdventureEngine& engine, const Options& options)
{
    for (const auto& [number, text] : options.vars)
    {
        // As in data files: a value that begins with a digit or '-' is a number.
        const bool isNumber = !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-');
        // With 5=12 variable 5 becomes an integer made from the text; with 5=abc it becomes a
        // string, whose number field is 0.
        engine.SetVariable(number, isNumber
                                       ? ScriptExpression::MakeInt(ScriptExpression::ReadInt(FromUtf8(text)))
                                       : Vexa::CData{FromUtf8(text), 0});
    }
}

void PrintState(const CAdventureEngine& engine, std::ostream& out)
{
    for (const auto& [number, value] : engine.m_Variables)
    {
        // A nonzero number field marks an integer, matching the 0 that SetVariables gives to
        // strings.
        out << "var\t" << number << '\t' << (value.number ? "integer" : "string") << '\t'
            << ToUtf8(value.text) << '\n';
    }
    out << "textno\t" << engine.m_TextNo << '\n';
}

// The script run through the engine's frame in a headless application: frame 0 starts the main task,
// each later frame updates the engine (with the music player stepped around it, as the game frame does)
// and draws it. Input comes from the input script of the test mode, frames are captured as it is asked.
class TraceGame : public Vexa::IGameThread
{
public:
    // Options and the output stream are kept by reference and must outlive the game; RunFrames
    // ensures this by running the application to its end before it returns.
    TraceGame(const Options& options, const std::filesystem::path& folder, std::ostream& out)
        : m_Options(options), m_Folder(folder), m_Out(out)
    {
    }

    // The number of the frame being run. It rises only at the end of LocalUpdateFrame, so commands
    // and the state line of one frame carry the same number.
    int frame = 0;

protected:
    void LocalSetup(DEFAULTCONFIG& config) override
    {
        config.screen.width = 800;
        config.screen.height = 600;
        config.caption = Vexa::String::FromASCII("vexa-adv-trace");
    }

    void LocalInitialize(const DEFAULTDRIVER& drivers) override
    {
        // Must come first: the folder scan, the existence checks and the file loads below use
        // paths relative to the data folder.
        std::filesystem::current_path(m_Folder);
        // The archives of the folder (a demo data set) are mounted as the game mounts them.
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder))
        {
            if (entry.is_regular_file() && entry.path().extension() == ".dat")
            {
                // The name is remembered because LocalFinalize needs it again to unmount the
                // archive.
                m_Archives.push_back(FromUtf8(entry.path().filename().string()));
                Vexa::CPackFileManager::GetInstance().Mount(m_Archives.back(), Vexa::mstring());
            }
        }
        m_Storage = std::make_unique<Vexa::CStorage>();
        m_Storage->Initialize();
        m_Sound = std::make_unique<Vexa::CSound>();
        m_Graphic = std::make_unique<Vexa::CGraphicEx>();
        m_Graphic->Initialize(GetConfig().screen, drivers.frame, drivers.font, drivers.frameSink);
        m_Keybord.Initialize(drivers.keybord, drivers.charCode);
        m_Mouse.Initialize(drivers.mouse);
        const Vexa::mstring tracks = Vexa::String::FromASCII("system\\BGMDATA.txt");
        if (Vexa::CFileRead::IsExist(tracks))
            m_BGM.Initialize(tracks);

        m_Engine = std::make_unique<CAdventureEngine>();
        SetVariables(*m_Engine, m_Options);
        // A text counts as read if a --read range holds it or if it was reported read earlier in
        // this run. With --read 10-20, text 15 is read from the start and text 21 only after
        // m_OnTextRead has named it.
        m_Engine->m_IsTextRead = [this](int textNo)
        {
            for (const auto& [first, last] : m_Options.read)
                if (textNo >= first && textNo <= last)
                    return true;
            return m_Read.count(textNo) != 0;
        };
        m_Engine->m_OnTextRead = [this](int textNo) { m_Read.insert(textNo); };
        // Reads the frame member when it is called, so the printed number is that of the frame
        // executing the command.
        m_Engine->m_OnCommand = [this](const CScriptTask& task, const CScriptCommand& command, int result)
        { m_Out << frame << '\t' << ToUtf8(task.name) << '\t' << command.code << '\t' << result << '\n'; };
        CAdventureEngine::INITINFO info;
        info.graphic = m_Graphic.get();
        info.mouse = &m_Mouse;
        info.keybord = &m_Keybord;
        info.bgmPlayer = &m_BGM;
        info.gameRoutine = &m_Routine;
        m_Engine->Initialize(info);
        AdvCommands::RegisterAdvCommands(*m_Engine);
        m_Engine->ApplySettings(m_Options.settings);
        // The window pictures stay loaded for the whole run, so that a TEXTWINDOW reloading one does not
        // stop the frames for as long as the storage thread takes: a frame number names the same picture
        // on every run.
        for (const char* name : {"system\\adv\\window01.png", "system\\adv\\window02.png"})
        {
            const Vexa::mstring picture = Vexa::String::FromASCII(name);
            // A data set without these pictures is accepted; a missing one is simply not loaded in
            // advance.
            if (Vexa::CFileRead::IsExist(picture))
                m_Pictures.emplace_back().LoadFile(picture);
        }
        const auto loading = [this]
        {
            bool any = m_Engine->m_TextWindow.GetWindowPicture().IsLoading();
            // IsLoading stands before the || on purpose: the other way round, one picture still
            // loading would keep the ones after it from being polled.
            for (Vexa::CTextureFile& picture : m_Pictures)
                any = picture.IsLoading() || any;
            return any;
        };
        // Waiting here keeps the loading time out of the numbered frames. After 30 seconds the run
        // goes on anyway, so a load that does not finish cannot hang the tool.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (loading() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        m_Pacing.SetTimer(boost::make_shared<Vexa::CTimer_timeGetTime>());
        m_Pacing.Reset();
    }

    void LocalUpdateFrame() override
    {
        m_Keybord.UpdateFrame();
        m_Mouse.UpdateFrame();
        m_BGM.Update();
        // The main task starts in frame 0 without an Update, so the first Update belongs to frame
        // 1, the same numbering as in the run without --data.
        if (frame == 0)
            m_Engine->StartMainTask(FromUtf8(m_Options.script));
        else
            m_Engine->Update();
        m_BGM.Update();
        m_Graphic->ClearColor(Vexa::COLOR_R8G8B8{0, 0, 0});
        m_Graphic->ClearZ(1.0f);
        m_Engine->Draw(*m_Graphic);
        m_Graphic->EndFrame();
        const CAdventureEngine& e = *m_Engine;
        // Printed after the update and the drawing, so the line shows the state the frame ended in
        // and follows that frame's command lines.
        m_Out << "frame\t" << frame << "\tstate\t" << e.m_State << "\twait\t" << e.m_WaitCount
              << "\trequest\t" << e.m_Request << "\ttextno\t" << e.m_TextNo << '\n';
        // Tested after the frame has run, so --frames 2 covers frames 0, 1 and 2, and --frames 0
        // still runs the start. A finished main task does not end the run while sub-tasks remain.
        if (frame >= m_Options.frames || (e.IsMainTaskEnded() && e.m_SubTasks.empty()))
            SetExitRequest(true);
        ++frame;
        m_Pacing.Wait();
    }

    void LocalFinalize() override
    {
        // The engine is missing if initialization stopped before it was made; then there is no
        // state to print.
        if (m_Engine)
            PrintState(*m_Engine, m_Out);
        // Handles go before the front ends they report to.
        m_Pictures.clear();
        // The reverse of the order in which LocalInitialize made them, with the storage going last
        // because it was made first.
        m_Engine.reset();
        m_Graphic.reset();
        m_Sound.reset();
        m_Storage.reset();
        // Done after the engine and the storage are gone, so neither still exists when its
        // archives are unmounted.
        for (const Vexa::mstring& archive : m_Archives)
            Vexa::CPackFileManager::GetInstance().Unmount(archive);
    }

private:
    const Options& m_Options;
    std::filesystem::path m_Folder;
    std::vector<Vexa::mstring> m_Archives;
    std::ostream& m_Out;
    std::unique_ptr<Vexa::CStorage> m_Storage;
    std::unique_ptr<Vexa::CSound> m_Sound;
    std::unique_ptr<Vexa::CGraphicEx> m_Graphic;
    Vexa::CKeybord m_Keybord;
    Vexa::CMouse m_Mouse;
    Vexa::CBGMPlayer m_BGM;
    CGameRoutine m_Routine;
    std::unique_ptr<CAdventureEngine> m_Engine;
    // A list builds its elements in place and does not move them when it grows, so a picture whose
    // load has begun keeps its address.
    std::list<Vexa::CTextureFile> m_Pictures;
    // The texts reported read during this run, kept apart from the ranges given with --read. They
    // are not saved when the run ends.
    std::set<int> m_Read;
    Vexa::CFrameRateController m_Pacing;
};

int RunFrames(const Options& options, std::ostream& out)
{
    // A headless run unless the caller chose otherwise.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const platform::system::TestOptions previous = platform::system::GetTestOptions();
    // Starts from the options in force, so whatever else was set there, such as which frames to
    // capture, still applies; only the enabled flag and the input script are replaced.
    platform::system::TestOptions test = previous;
    test.enabled = true;
    test.inputScript = options.input;
    platform::system::SetTestOptions(test);
    int code = 1;
    {
        // The application starts in the program's folder; the game goes to the data folder.
        Vexa::CSingleWindowAppWindows app(
            boost::make_shared<TraceGame>(options, std::filesystem::current_path(), out));
        // An array and not a literal, because argv takes pointers to writable characters; the null
        // entry closes the list as main's argv does.
        char name[] = "vexa-adv-trace";
        char* argv[] = {name, nullptr};
        code = app.Run(1, argv);
    }
    // Reached after the block above has destroyed the application, so the test options stay in
    // place for its whole life.
    platform::system::SetTestOptions(previous);
    return code;
}

int Run(const Options& options, std::ostream& out)
{
    CAdventureEngine engine;
    // These variables serve the evaluation and the script core run alone; a --data script run has
    // its own engine, to which TraceGame gives them again.
    SetVariables(engine, options);
    if (options.eval || options.expand)
    {
        CScriptTask task;
        // No script is started for an evaluation. This bare task, with just a name and perhaps
        // arguments, is what the expression or text is read in.
        task.name = Vexa::String::FromASCII(options.args ? "sub" : "main");
        if (options.args)
        {
            for (const std::string& a : *options.args)
                task.args.push_back(FromUtf8(a));
        }
        if (options.eval)
            out << engine.EvalInt(task, FromUtf8(*options.eval)) << '\n';
        else
            out << ToUtf8(engine.ExpandText(task, FromUtf8(*options.expand))) << '\n';
        return 0;
    }
    // Comes after the evaluation branch, so --eval and --expand with --data run in the data folder
    // but without an application or frames.
    if (!options.data.empty())
        return RunFrames(options, out);
    int frame = 0;
    // Holds frame by reference, so it must be set before StartMainTask for commands run at the
    // start to be printed, with frame 0.
    engine.m_OnCommand = [&](const CScriptTask& task, const CScriptCommand& command, int result)
    { out << frame << '\t' << ToUtf8(task.name) << '\t' << command.code << '\t' << result << '\n'; };
    engine.StartMainTask(FromUtf8(options.script));
    // A script that is over after its start skips the loop. Otherwise frames 1 to N run, so
    // --frames 0 leaves the start alone.
    while (frame < options.frames && !(engine.IsMainTaskEnded() && engine.m_SubTasks.empty()))
    {
        // Raised before the frame runs, so its commands print the new number and not that of the
        // frame before.
        ++frame;
        engine.RunScriptFrame();
    }
    PrintState(engine, out);
    return 0;
}
} // namespace

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Options options;
    // Parse has already written the exact complaint; the usage text follows it. Nothing has been
    // changed yet, so there is nothing to restore.
    if (!Parse(args, options, err))
    {
        err << USAGE;
        return 2;
    }
    // Stays empty until the directory is about to change, and so tells the exits below whether
    // there is one to go back to.
    std::filesystem::path previous;
    try
    {
        if (!options.data.empty())
        {
            // The script's path is taken as given from where the tool started, game paths from DIR.
            if (!options.script.empty() && std::filesystem::exists(options.script))
                options.script = std::filesystem::absolute(options.script).string();
            // Made absolute without asking whether it exists, unlike the script, whose name is
            // left as given when it is not found here and is then looked up from the data folder.
            if (!options.input.empty())
                options.input = std::filesystem::absolute(options.input).string();
            // Saved before the change: if the data folder cannot be entered, the call below throws
            // and the handler returns to a folder that was never left.
            previous = std::filesystem::current_path();
            std::filesystem::current_path(options.data);
        }
        const int code = Run(options, out);
        if (!previous.empty())
            std::filesystem::current_path(previous);
        return code;
    }
    catch (const Vexa::CException& e)
    {
        err << "vexa-adv-trace: " << ToUtf8(e.GetMessage()) << '\n';
    }
    catch (const std::filesystem::filesystem_error& e)
    {
        err << "vexa-adv-trace: " << e.what() << '\n';
    }
    if (!previous.empty())
    {
        // The form with an error code does not throw, so failing to go back cannot replace the
        // message already printed or the exit code 1.
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }
    return 1;
}

} // namespace AdvTrace
