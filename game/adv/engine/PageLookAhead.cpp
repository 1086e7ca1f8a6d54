#include "game/adv/script/CAdventureEngine.h"

#include "vexa/Graphic/CGraphic.h"

namespace
{
enum
{
    CODE_PW = 4,
    CODE_TEXT = 5,
    CODE_NAME = 6,
    CODE_NAMEFONT = 83,
    CODE_TEXTFONT = 84,
    CODE_FONT = 85,
};

// A piece already in the window as the run it was set from: a ruby piece as its "{base\ruby}" group.
CTextWindow::TEXTDATA RunOfPiece(const CTextWindow::TEXTDATA& piece)
{
    CTextWindow::TEXTDATA run;
    run.textFont = piece.textFont;
    run.rubyFont = piece.rubyFont;
    if (piece.ruby.empty())
        run.text = piece.text;
    else
    {
        run.text.reserve(piece.text.size() + piece.ruby.size() + 3);
        run.text.push_back('{');
        run.text += piece.text;
        run.text.push_back('\\');
        run.text += piece.ruby;
        run.text.push_back('}');
    }
    return run;
}

// The code of a tag among those the look-ahead reads, 0 for every other: compared here by name, as
// the command table would find them, without a look-up of every passed tag.
int LookAheadCode(const Vexa::mstring& tag)
{
    static const struct
    {
        const char* name;
        std::size_t size;
        int code;
    } CODES[] = {{"pw", 2, CODE_PW},     {"text", 4, CODE_TEXT},         {"name", 4, CODE_NAME},
                 {"font", 4, CODE_FONT}, {"namefont", 8, CODE_NAMEFONT}, {"textfont", 8, CODE_TEXTFONT}};
    if (tag.size() <= 1)
        return 0;
    const ScriptText::mstring_view name = ScriptText::RawTagName(tag);
    for (const auto& entry : CODES)
    {
        if (name.size() != entry.size)
            continue;
        bool same = true;
        for (std::size_t i = 0; i < entry.size && same; ++i)
        {
            const Vexa::mchar c = name[i] >= 'A' && name[i] <= 'Z' ? name[i] + ('a' - 'A') : name[i];
            same = c == static_cast<Vexa::mchar>(entry.name[i]);
        }
        if (same)
            return entry.code;
    }
    return 0;
}

bool HasRuby(const Vexa::mstring& text)
{
    return text.find('{') != Vexa::mstring::npos;
}
} // namespace

void CAdventureEngine::MeasurePage()
{
    CScriptReader& reader = m_MainTask.reader;
    const int saved = reader.position;

    boost::shared_ptr<Vexa::IFont> nameFont = m_TextWindow.GetNameFont();
    boost::shared_ptr<Vexa::IFont> textFont = m_TextWindow.GetTextFont();
    boost::shared_ptr<Vexa::IFont> rubyFont = m_TextWindow.GetRubyFont();
    Vexa::mstring name = m_TextWindow.GetName();

    // Mid-page (after a branch or a jump) the text shown so far is measured with the rest.
    std::vector<CTextWindow::TEXTDATA> runs;
    const std::vector<CTextWindow::TEXTDATA>& pieces = m_TextWindow.GetPieces();
    runs.reserve(pieces.size() + 8);
    for (const CTextWindow::TEXTDATA& piece : pieces)
        runs.push_back(RunOfPiece(piece));
    const std::size_t firstNew = runs.size();

    Vexa::mstring pending;
    const auto close = [&]()
    {
        CTextWindow::TEXTDATA run;
        run.textFont = textFont;
        run.rubyFont = rubyFont;
        run.text = std::move(pending);
        runs.push_back(std::move(run));
        pending.clear();
    };
    const auto size = [&](const Vexa::mstring& tag, int& w, int& h)
    {
        const CScriptCommand command = MakeCommand(tag);
        if (command.args.size() < 2)
            return false;
        w = EvalInt(m_MainTask, command.args[0]);
        h = EvalInt(m_MainTask, command.args[1]);
        return true;
    };

    bool closed = false;
    while (!closed)
    {
        const Vexa::mstring tag = ReadTag(reader);
        if (tag.empty())
            break;
        int w = 0;
        int h = 0;
        switch (LookAheadCode(tag))
        {
        case CODE_TEXT:
        {
            // The text of the tag as GetTagText gives it; only a variable changes the main task's text
            // when expanded, so a plain one is appended as it stands.
            const std::size_t blank = tag.rfind(static_cast<Vexa::mchar>(' '));
            if (blank == Vexa::mstring::npos || blank + 2 > tag.size())
                break;
            const ScriptText::mstring_view text(tag.data() + blank + 1, tag.size() - blank - 2);
            if (text.find('[') == ScriptText::mstring_view::npos)
                pending.append(text.data(), text.size());
            else
                pending += ExpandText(m_MainTask, Vexa::mstring(text));
            break;
        }
        case CODE_NAME:
        {
            // As the Name command sets it (its first argument expanded), so that the layout and the
            // drawn name agree.
            std::size_t after = 0;
            ScriptText::FirstToken(tag, after);
            m_LookAheadTokens.clear();
            ScriptText::SplitTokens(tag, after, m_LookAheadTokens);
            if (m_LookAheadTokens.empty())
                name.clear();
            else if (m_LookAheadTokens[0].find('[') == Vexa::mstring::npos)
                name = m_LookAheadTokens[0];
            else
                name = ExpandText(m_MainTask, m_LookAheadTokens[0]);
            break;
        }
        case CODE_NAMEFONT:
            if (size(tag, w, h))
                nameFont = m_TextWindow.CreateNameFont(w, h);
            break;
        case CODE_TEXTFONT:
            if (size(tag, w, h))
            {
                close();
                m_TextWindow.CreateTextFonts(w, h, textFont, rubyFont);
            }
            break;
        case CODE_FONT:
            if (size(tag, w, h))
            {
                if (!pending.empty())
                    close();
                nameFont = m_TextWindow.CreateNameFont(w, h);
                m_TextWindow.CreateTextFonts(w, h, textFont, rubyFont);
            }
            break;
        case CODE_PW:
            close();
            closed = true;
            break;
        default:
            break;
        }
    }
    // At the end of the text the page has no PW: what is still pending is not measured.
    reader.position = saved;

    m_TextWindow.CalcLayout(nameFont, name, runs);
    if (!m_Graphic)
        return;
    // The glyphs of the page are rasterised ahead, so the reveal only uploads them.
    if (nameFont && !name.empty())
        m_Graphic->PrefetchString(nameFont, name);
    for (std::size_t i = firstNew; i < runs.size(); ++i)
    {
        const CTextWindow::TEXTDATA& run = runs[i];
        if (run.text.empty())
            continue;
        m_Graphic->PrefetchString(run.textFont, run.text);
        if (HasRuby(run.text))
            m_Graphic->PrefetchString(run.rubyFont, run.text);
    }
}
