/*
 * Answers through fontconfig which installed font file stands for a face asked for by its
 * Shift-JIS name, and which Japanese faces there are to list. Both queries send a request pattern,
 * keep only fonts that declare Japanese, and hold one lock while they use the configuration loaded
 * by the constructor. ListTextFaces then narrows such a list to fixed-pitch names.
 */
#include "platform/gdi/FontCatalog.h"

#include "platform/text/ShiftJis.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <map>
#include <mutex>
#include <stdexcept>

namespace platform::gdi
{

namespace
{
const FcChar8* Fc(const char* s)
{
    return reinterpret_cast<const FcChar8*>(s);
}
const char* Str(const FcChar8* s)
{
    return reinterpret_cast<const char*>(s);
}

// The Windows default faces and the installed fonts that stand for them.
std::string InstalledFamily(const std::string& utf8Face)
{
    static const std::map<std::string, std::string> aliases = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},
    };
    auto it = aliases.find(utf8Face);
    return it == aliases.end() ? utf8Face : it->second;
}

// Goes by the languages the font pattern reports; a font without such a list counts as not
// Japanese. The language set still belongs to the pattern and must not be freed here.
bool CoversJapanese(FcPattern* font)
{
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch)
        return false;
    return FcLangSetHasLang(langs, Fc("ja")) == FcLangEqual;
}

// The name of a value list (family or full name) in the given language, else its first entry.
std::string LocalName(FcPattern* font, const char* object, const char* langObject, const char* lang)
{
    FcChar8* first = nullptr;
    FcPatternGetString(font, object, 0, &first);
    // Names and their languages are parallel lists: entry i of langObject is the language of entry
    // i of object. With an English name at 0 and a Japanese one at 1, asking for "ja" returns
    // entry 1. An entry without a language is passed over.
    for (int i = 0;; ++i)
    {
        FcChar8* name = nullptr;
        FcChar8* nameLang = nullptr;
        if (FcPatternGetString(font, object, i, &name) != FcResultMatch)
            break;
        if (FcPatternGetString(font, langObject, i, &nameLang) == FcResultMatch &&
            std::string(Str(nameLang)) == lang)
            return Str(name);
    }
    return first ? Str(first) : std::string();
}

struct PatternDeleter
{
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
} // namespace

struct FontCatalog::Impl
{
    FcConfig* config = nullptr;
    // fontconfig configurations are not safe to use from two threads at once.
    mutable std::mutex lock;
};

FontCatalog::FontCatalog() : m_Impl(std::make_unique<Impl>())
{
    m_Impl->config = FcInitLoadConfigAndFonts();
    if (!m_Impl->config)
        throw std::runtime_error("fontconfig could not load its configuration");
}

FontCatalog::FontCatalog(const std::string& configFile) : m_Impl(std::make_unique<Impl>())
{
    m_Impl->config = FcConfigCreate();
    if (!m_Impl->config || !FcConfigParseAndLoad(m_Impl->config, Fc(configFile.c_str()), FcTrue) ||
        !FcConfigBuildFonts(m_Impl->config))
    {
        // The destructor does not run when a constructor throws, so the configuration has to be
        // freed here.
        if (m_Impl->config)
            FcConfigDestroy(m_Impl->config);
        throw std::runtime_error("fontconfig could not load " + configFile);
    }
}

FontCatalog::~FontCatalog()
{
    FcConfigDestroy(m_Impl->config);
}

// Made on the first call and shared from then on; if loading throws, the next call tries again.
FontCatalog& FontCatalog::System()
{
    static FontCatalog catalog;
    return catalog;
}

namespace
{
// Both substitutions must run before matching: the first applies the configuration's rules, the
// second fills in what is still unset. With an empty family the request names no face, only
// language and style.
Pattern MakeRequest(FcConfig* config, const std::string& family, bool bold, bool italic)
{
    Pattern pattern(FcPatternCreate());
    if (!family.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, Fc(family.c_str()));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, Fc("ja"));
    FcPatternAddLangSet(pattern.get(), FC_LANG, langs);
    FcLangSetDestroy(langs);
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

// An empty file in the result means that no font was found. Bold and italic are read from the
// matched pattern, not copied from the wish, and an oblique font counts as italic.
ResolvedFace Describe(FcPattern* font)
{
    ResolvedFace face;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
        return face;
    face.file = Str(file);
    FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    face.bold = weight >= FC_WEIGHT_BOLD;
    face.italic = slant != FC_SLANT_ROMAN;
    return face;
}
} // namespace

ResolvedFace FontCatalog::Resolve(const std::string& sjisFace, bool bold, bool italic) const
{
    const std::string family = InstalledFamily(text::SjisToUtf8(sjisFace));
    std::lock_guard<std::mutex> guard(m_Impl->lock);

    // The named face when it is installed and covers Japanese.
    Pattern request = MakeRequest(m_Impl->config, family, bold, italic);
    FcResult result = FcResultNoMatch;
    // FcFontMatch gives the nearest font even when the family is not installed, so a match alone
    // proves little and its language is tested too.
    Pattern match(FcFontMatch(m_Impl->config, request.get(), &result));
    if (match && CoversJapanese(match.get()))
        return Describe(match.get());

    // Like the Windows font mapper asked for the Shift-JIS character set: the best font that has it.
    Pattern anyFace = MakeRequest(m_Impl->config, std::string(), bold, italic);
    // The set comes back nearest first, and FcFalse keeps it untrimmed. The loop takes the first
    // font that is Japanese and names a file; if none does, the face stays empty.
    FcFontSet* sorted = FcFontSort(m_Impl->config, anyFace.get(), FcFalse, nullptr, &result);
    ResolvedFace face;
    for (int i = 0; sorted && i < sorted->nfont && face.file.empty(); ++i)
    {
        Pattern font(FcFontRenderPrepare(m_Impl->config, anyFace.get(), sorted->fonts[i]));
        if (font && CoversJapanese(font.get()))
            face = Describe(font.get());
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    return face;
}

std::vector<EnumeratedFont> FontCatalog::Enumerate() const
{
    std::lock_guard<std::mutex> guard(m_Impl->lock);
    Pattern pattern(FcPatternCreate());
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, Fc("ja"));
    FcPatternAddLangSet(pattern.get(), FC_LANG, langs);
    FcLangSetDestroy(langs);
    // The results carry only the properties named here, so FC_LANG must stay in the list for
    // CoversJapanese to find it.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FULLNAME, FC_FULLNAMELANG,
                                            FC_SPACING, FC_LANG, static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(m_Impl->config, pattern.get(), objects);
    FcObjectSetDestroy(objects);

    // The map sorts by name and keeps the first font of each name, so a later duplicate does not
    // change the pitch.
    std::map<std::string, bool> faces; // Shift-JIS full name -> variable pitch
    for (int i = 0; set && i < set->nfont; ++i)
    {
        FcPattern* font = set->fonts[i];
        if (!CoversJapanese(font))
            continue;
        std::string name = LocalName(font, FC_FULLNAME, FC_FULLNAMELANG, "ja");
        if (name.empty())
            name = LocalName(font, FC_FAMILY, FC_FAMILYLANG, "ja");
        std::string sjis;
        // Names that Shift-JIS cannot spell are left out. The limit counts bytes: 31 full-width
        // characters make 62 and pass, 32 make 64 and do not.
        if (name.empty() || !text::TryUtf8ToSjis(name, sjis) || sjis.size() > 63)
            continue;
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        // Dual-width (CJK half and full width cells), monospace and character-cell fonts are fixed-pitch.
        faces.emplace(sjis, spacing < FC_DUAL);
    }
    if (set)
        FcFontSetDestroy(set);

    std::vector<EnumeratedFont> fonts;
    for (const auto& [name, variable] : faces)
        fonts.push_back({name, variable});
    return fonts;
}

// Keeps the order it is given. On Windows a leading '@' marks the variant of a face for vertical
// writing, which is left out here.
std::vector<std::string> ListTextFaces(const std::vector<EnumeratedFont>& fonts)
{
    std::vector<std::string> faces;
    for (const EnumeratedFont& f : fonts)
    {
        if (f.variablePitch || (!f.fullName.empty() && f.fullName[0] == '@'))
            continue;
        std::string lower = f.fullName;
        // This may also change the trail byte of a Shift-JIS character, since trail bytes can fall
        // between A and Z. It does no harm, as the copy is only compared and the original name is
        // returned.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        if (lower == "terminal")
            continue;
        faces.push_back(f.fullName);
    }
    return faces;
}

} // namespace platform::gdi
