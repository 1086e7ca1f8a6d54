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
        switch (GetCommandCodeOfTag(tag))
        {
        case CODE_TEXT:
            pending += ExpandText(m_MainTask, GetTagText(tag));
            break;
        case CODE_NAME:
        {
            // As the Name command sets it, so that the layout and the drawn name agree.
            const CScriptCommand command = MakeCommand(tag);
            name = command.args.empty() ? Vexa::mstring() : ExpandText(m_MainTask, command.args[0]);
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
