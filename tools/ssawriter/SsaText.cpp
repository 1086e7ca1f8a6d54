/*
 * Parses a line-based description into an Animation. ParseText strips comments, takes the first
 * word of each line and hands the rest to Statement, which fills the Context that lives for the
 * whole text. A "part" line starts a new part, and the lines after it apply to that part until the
 * next one. Statement reports a bad line by returning false, and ParseText turns that into an
 * error with the line number.
 */
#include "tools/ssawriter/SsaText.h"

#include "platform/text/ShiftJis.h"

#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace ssawriter
{

namespace
{

struct Context
{
    Animation animation;
    // An index rather than a pointer, because adding a part can move the vector's elements.
    std::size_t part = 0;          // 1 + index of the current part, 0 before the first
    std::set<std::string> touched; // tracks of the current part given in the text so far
};

// The first key given for a track in a part discards whatever the new Part held there; later ones
// are added behind it.
template <typename Key> std::vector<Key>& Fresh(Context& c, const std::string& tag, std::vector<Key>& track)
{
    if (c.touched.insert(tag).second)
        track.clear();
    return track;
}

// The curve is optional: "POSX 0 12.5" ends before the kind and becomes a step key. The caller
// does not test the stream afterwards, so running out of words here is no error.
void ReadCurve(std::istringstream& in, Curve& curve)
{
    if (!(in >> curve.kind))
    {
        curve.kind = CURVE_STEP;
        return;
    }
    in >> curve.p0 >> curve.p1 >> curve.p2 >> curve.p3;
}

bool Statement(Context& c, const std::string& word, std::istringstream& in)
{
    if (word == "animation")
    {
        Animation& a = c.animation;
        in >> a.endFrame >> a.frameRate;
        // The divisor may be left out: "animation 60 30" gets 1000.
        if (!(in >> a.divisor))
            a.divisor = 1000;
        return a.frameRate != 0 && a.divisor != 0;
    }
    if (word == "part")
    {
        Part p;
        std::string name;
        if (!(in >> name >> p.type >> p.id >> p.parent))
            return false;
        // Names are UTF-8 in the text but stored as Shift-JIS, so one that cannot be converted
        // makes the line fail.
        if (!platform::text::TryUtf8ToSjis(name, p.name))
            return false;
        // Added only after every field has been read, so a bad line leaves no half-filled part.
        // The new size is 1 + its index, and touched is emptied because tracks are counted per
        // part.
        c.animation.parts.push_back(p);
        c.part = c.animation.parts.size();
        c.touched.clear();
        return true;
    }
    // Everything below describes a part, so it is refused before the first "part" line.
    if (c.part == 0)
        return false;
    Part& p = c.animation.parts[c.part - 1];
    if (word == "children")
    {
        p.children.clear();
        for (int id; in >> id;)
            p.children.push_back(id);
        // Tells the end of the line from a word that is not a number: "children 1 2" passes,
        // "children 1 2 x" fails.
        return in.eof();
    }
    if (word == "area")
        return static_cast<bool>(in >> p.left >> p.top >> p.right >> p.bottom);
    if (word == "origin")
        return static_cast<bool>(in >> p.originX >> p.originY);

    // Pointers to members map each tag to its track, so one branch can serve all tags with the
    // same key type.
    const std::map<std::string, std::vector<ValueKey> Part::*> values = {
        {"POSX", &Part::posx},   {"POSY", &Part::posy}, {"ANGL", &Part::angle}, {"SCAX", &Part::scalex},
        {"SCAY", &Part::scaley}, {"TRAN", &Part::tran}, {"PRIO", &Part::prio}};
    const std::map<std::string, std::vector<IntKey> Part::*> ints = {{"HIDE", &Part::hide},
                                                                     {"FLPH", &Part::flipH},
                                                                     {"FLPV", &Part::flipV},
                                                                     {"SOUN", &Part::sound},
                                                                     {"USER", &Part::user}};
    if (auto it = values.find(word); it != values.end())
    {
        ValueKey k;
        if (!(in >> k.frame >> k.value))
            return false;
        ReadCurve(in, k.curve);
        Fresh(c, word, p.*(it->second)).push_back(k);
        return true;
    }
    if (auto it = ints.find(word); it != ints.end())
    {
        IntKey k;
        if (!(in >> k.frame >> k.value))
            return false;
        Fresh(c, word, p.*(it->second)).push_back(k);
        return true;
    }
    if (word == "PCOL")
    {
        ColorKey k;
        // Here the curve kind and its four parameters are required, since the colours follow them
        // on the line.
        if (!(in >> k.frame >> k.count >> k.operation >> k.curve.kind >> k.curve.p0 >> k.curve.p1 >>
              k.curve.p2 >> k.curve.p3))
            return false;
        int n = 0;
        for (std::string hex; n < 4 && in >> hex; ++n)
            k.colors[n] = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
        // Missing colours repeat the first: a single one fills all four, and with two given the
        // last two equal the first. With none, all are 0.
        for (int i = n; i < 4; ++i)
            k.colors[i] = n > 0 ? k.colors[0] : 0;
        Fresh(c, word, p.color).push_back(k);
        return true;
    }
    return false;
}

} // namespace

Animation ParseText(const std::string& text)
{
    Context c;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines count as well, so the number in an error matches the text.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word))
            continue;
        bool ok = false;
        try
        {
            // std::stoul throws for a colour that is malformed or too large; both exceptions
            // derive from logic_error, so ok stays false and the line is reported like any other
            // bad one.
            ok = Statement(c, word, in);
        }
        catch (const std::logic_error&) // a colour that is not hexadecimal
        {
        }
        if (!ok)
            throw std::runtime_error("line " + std::to_string(number) + ": cannot read \"" + line + "\"");
    }
    return c.animation;
}

} // namespace ssawriter
