#pragma once
// The installed fonts as the engine sees them, through fontconfig: a face name resolves to a font file
// for Japanese text, and the Japanese faces can be listed for the settings screen.

#include <memory>
#include <string>
#include <vector>

namespace platform::gdi
{

// A font file chosen for a face name. An empty file means no Japanese font is installed at all: the
// caller then draws its built-in placeholder.
struct ResolvedFace
{
    std::string file;
    int index = 0;       // face index inside the file
    bool bold = false;   // the face itself is bold (no emboldening needed)
    bool italic = false; // the face itself is slanted
};

// One face of the enumeration, as the Windows font enumeration reports it for the Shift-JIS character
// set: its full name in Shift-JIS and whether it is a variable-pitch font.
struct EnumeratedFont
{
    std::string fullName;
    bool variablePitch = false;
};

class FontCatalog
{
public:
    // The system's own fontconfig setup.
    FontCatalog();
    // A fontconfig file of one's own (tests fix the set of fonts this way).
    explicit FontCatalog(const std::string& configFile);
    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    // The font for a face name (Shift-JIS). The Windows default faces "ＭＳ ゴシック" and "ＭＳ 明朝" stand
    // for the installed Japanese Gothic and Mincho; a face that is not installed falls back to any font
    // that covers Japanese.
    ResolvedFace Resolve(const std::string& sjisFace, bool bold, bool italic) const;

    // Every installed face that covers Japanese and whose name has a Shift-JIS form (at most 63 bytes,
    // like a Windows full name), each face once, ordered by name.
    std::vector<EnumeratedFont> Enumerate() const;

    // The process-wide catalogue over the system's setup, made on first use.
    static FontCatalog& System();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

// The faces a player may choose for the text: fixed-pitch, not vertical-writing ("@" names), not
// "Terminal". Enumeration order is kept.
std::vector<std::string> ListTextFaces(const std::vector<EnumeratedFont>& fonts);

} // namespace platform::gdi
