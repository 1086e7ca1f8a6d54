#include "tools/adv-trace/AdvTrace.h"

#include "game/adv/script/CAdventureEngine.h"

#include "platform/text/ShiftJis.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"

#include <filesystem>
#include <optional>

namespace AdvTrace
{

namespace
{
const char* const USAGE =
    "usage: vexa-adv-trace [--data DIR] [--var N=TEXT]... [--frames N] SCRIPT\n"
    "       vexa-adv-trace [--data DIR] [--var N=TEXT]... --eval EXPR | --expand TEXT [--args A B ...]\n";

Vexa::mstring FromUtf8(const std::string& text)
{
    return Vexa::String::FromSJIS(platform::text::Utf8ToSjis(text));
}

std::string ToUtf8(const Vexa::mstring& text)
{
    return platform::text::SjisToUtf8(Vexa::String::ToSJIS(text));
}

struct Options
{
    std::string data;
    std::vector<std::pair<int, std::string>> vars;
    int frames = 600;
    std::string script;
    std::optional<std::string> eval;
    std::optional<std::string> expand;
    std::optional<std::vector<std::string>> args;
};

bool ParseInt(const std::string& text, int& value)
{
    try
    {
        std::size_t used = 0;
        value = std::stoi(text, &used);
        return used == text.size();
    }
    catch (const std::exception&)
    {
        return false;
    }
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
            options.args.emplace(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if ((a == "--data" || a == "--var" || a == "--frames" || a == "--eval" || a == "--expand") &&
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
    const int modes = (options.eval ? 1 : 0) + (options.expand ? 1 : 0) + (options.script.empty() ? 0 : 1);
    if (modes != 1)
    {
        err << "give one SCRIPT, --eval or --expand\n";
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
        engine.SetVariable(number, isNumber
                                       ? ScriptExpression::MakeInt(ScriptExpression::ReadInt(FromUtf8(text)))
                                       : Vexa::CData{FromUtf8(text), 0});
    }
}

void PrintState(const CAdventureEngine& engine, std::ostream& out)
{
    for (const auto& [number, value] : engine.m_Variables)
    {
        out << "var\t" << number << '\t' << (value.number ? "integer" : "string") << '\t'
            << ToUtf8(value.text) << '\n';
    }
    out << "textno\t" << engine.m_TextNo << '\n';
}

int Run(const Options& options, std::ostream& out)
{
    CAdventureEngine engine;
    SetVariables(engine, options);
    if (options.eval || options.expand)
    {
        CScriptTask task;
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
    int frame = 0;
    engine.m_OnCommand = [&](const CScriptTask& task, const CScriptCommand& command, int result)
    { out << frame << '\t' << ToUtf8(task.name) << '\t' << command.code << '\t' << result << '\n'; };
    engine.StartMainTask(FromUtf8(options.script));
    while (frame < options.frames && !(engine.IsMainTaskEnded() && engine.m_SubTasks.empty()))
    {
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
    if (!Parse(args, options, err))
    {
        err << USAGE;
        return 2;
    }
    std::filesystem::path previous;
    try
    {
        if (!options.data.empty())
        {
            // The script's path is taken as given from where the tool started, game paths from DIR.
            if (!options.script.empty() && std::filesystem::exists(options.script))
                options.script = std::filesystem::absolute(options.script).string();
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
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }
    return 1;
}

} // namespace AdvTrace
