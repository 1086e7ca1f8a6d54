#include "vexa/Auxiliary/xml/CXMLDocument.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/XMLEntity.h"

#include <algorithm>
#include <boost/make_shared.hpp>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Auxiliary\\xml\\CXMLDocument";
const int LINE_UNCLOSED = 253;
// The UTF-8 byte-order mark EF BB BF as engine units (EF is a Shift-JIS lead byte).
const mchar BOM_FIRST = 0xEFBB;
const mchar BOM_SECOND = 0xBF;
// Deeper nesting than any document of the system; a tree this deep would only exhaust the stack.
const std::size_t MAX_DEPTH = 1024;

bool IsWhite(mchar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One piece from pos: a text up to the next '<', or a tag up to and including the next '>' with its
// TABs dropped.
mstring ReadPiece(const mstring& text, std::size_t& pos)
{
    const std::size_t start = pos;
    if (text[pos] != '<')
    {
        pos = std::min(text.find('<', pos), text.size());
        return text.substr(start, pos - start);
    }
    const std::size_t close = text.find('>', pos);
    pos = close == mstring::npos ? text.size() : close + 1;
    mstring piece = text.substr(start, pos - start);
    piece.erase(std::remove(piece.begin(), piece.end(), static_cast<mchar>('\t')), piece.end());
    return piece;
}

bool EndsWith(const mstring& piece, mchar a, mchar b)
{
    return piece.size() >= 2 && piece[piece.size() - 2] == a && piece.back() == b;
}

// An element or attribute name from pos: up to a blank, '>', '=', or a '/' just before the closing '>'.
mstring ReadName(const mstring& piece, std::size_t& pos)
{
    const std::size_t n = piece.size();
    const std::size_t start = pos;
    while (pos < n)
    {
        const mchar c = piece[pos];
        if (c == ' ' || c == '>' || c == '=' || (c == '/' && pos + 2 == n))
            break;
        ++pos;
    }
    return piece.substr(start, pos - start);
}

void SkipBlanks(const mstring& piece, std::size_t& pos)
{
    while (pos < piece.size() && piece[pos] == ' ')
        ++pos;
}

boost::shared_ptr<CXMLNode> MakeElement(const mstring& piece)
{
    const std::size_t n = piece.size();
    std::size_t pos = 1;
    auto node = boost::make_shared<CXMLNode>();
    node->SetElement(ReadName(piece, pos));
    SkipBlanks(piece, pos);
    while (pos + 2 < n)
    {
        const std::size_t before = pos;
        const mstring name = ReadName(piece, pos);
        while (pos < n && (piece[pos] == ' ' || piece[pos] == '='))
            ++pos;
        const std::size_t open = piece.find('"', pos);
        pos = open == mstring::npos ? n : open + 1;
        const std::size_t close = pos < n ? piece.find('"', pos) : mstring::npos;
        const std::size_t end = close == mstring::npos ? n : close;
        const mstring value = piece.substr(std::min(pos, n), end - std::min(pos, n));
        pos = close == mstring::npos ? n : close + 1;
        SkipBlanks(piece, pos);
        // Of two attributes with one name the later value wins.
        node->SetAttribute(name, XMLEntity::Decode(value));
        if (pos == before)
            break;
    }
    return node;
}

mstring CommentText(const mstring& piece)
{
    const mstring dashes(2, '-');
    const std::size_t open = piece.find(dashes);
    if (open == mstring::npos)
        return mstring();
    const std::size_t close = piece.find(dashes, open + 2);
    const std::size_t end = close == mstring::npos ? piece.size() : close;
    return piece.substr(open + 2, end - (open + 2));
}
} // namespace

void CXMLDocument::Load(const mstring& path)
{
    std::string bytes;
    ReadFileAllToString(path, bytes);
    Parse(String::FromSJIS(bytes));
}

void CXMLDocument::LoadFromMemory(const std::vector<unsigned char>& bytes)
{
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    Parse(String::FromSJIS(std::string(bytes.begin(), end)));
}

void CXMLDocument::Parse(const mstring& text)
{
    const std::size_t n = text.size();
    std::size_t pos = 0;
    if (n >= 2 && text[0] == BOM_FIRST && text[1] == BOM_SECOND)
        pos = 2;
    while (pos < n && IsWhite(text[pos]))
        ++pos;
    // The declaration is passed over; a document without one keeps its first element.
    if (pos + 1 < n && text[pos] == '<' && text[pos + 1] == '?')
    {
        std::size_t after = pos;
        const mstring piece = ReadPiece(text, after);
        if (EndsWith(piece, '?', '>'))
            pos = after;
    }
    pos = text.find('<', pos);
    if (pos == mstring::npos)
        throw CException(SOURCE, Mstr("ルート要素がありません"), __LINE__);

    const mstring rootPiece = ReadPiece(text, pos);
    boost::shared_ptr<CXMLNode> root = MakeElement(rootPiece);
    OnNewTree();
    m_Root = root;
    std::vector<CXMLNode*> open;
    // A root written self-closed is a complete, empty document.
    if (!EndsWith(rootPiece, '/', '>'))
        open.push_back(root.get());

    while (pos < n && !open.empty())
    {
        const mstring piece = ReadPiece(text, pos);
        if (piece.empty())
            continue;
        if (piece[0] != '<')
        {
            auto node = boost::make_shared<CXMLNode>();
            node->SetText(XMLEntity::Decode(piece));
            open.back()->AddChild(node);
        }
        else if (piece.size() > 1 && piece[1] == '/')
        {
            // The closing name is not compared: it closes whatever element is open.
            open.pop_back();
        }
        else if (piece.size() > 1 && piece[1] == '!')
        {
            auto node = boost::make_shared<CXMLNode>();
            node->SetComment(CommentText(piece));
            open.back()->AddChild(node);
        }
        else
        {
            auto node = MakeElement(piece);
            open.back()->AddChild(node);
            if (!EndsWith(piece, '/', '>'))
            {
                if (open.size() >= MAX_DEPTH)
                    throw CException(SOURCE, Mstr("要素の階層が深すぎます"), __LINE__);
                open.push_back(node.get());
            }
        }
    }
    if (!open.empty())
        throw CException(SOURCE, Mstr("閉じタグの個数が合ってない"), LINE_UNCLOSED);
}

} // namespace Vexa
