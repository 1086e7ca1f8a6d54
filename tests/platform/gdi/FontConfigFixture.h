#pragma once
// A fontconfig file of the test's own, so that the fonts the tests see do not depend on the machine's
// font setup beyond the installed files it names.

#include "fixtures/TestSupport.h"
#include "platform/gdi/FontCatalog.h"

#include <string>
#include <vector>

namespace gditest
{

inline const char* const kGothicDir = "/usr/share/fonts/opentype/ipafont-gothic";
inline const char* const kMinchoDir = "/usr/share/fonts/opentype/ipafont-mincho";
inline const char* const kLatinDir = "/usr/share/fonts/truetype/dejavu";

class FontConfigFile
{
public:
    explicit FontConfigFile(const std::vector<std::string>& dirs)
    {
        std::string xml =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
        for (const std::string& d : dirs)
            xml += "  <dir>" + d + "</dir>\n";
        xml += "  <cachedir>" + (m_Dir / "cache").string() + "</cachedir>\n</fontconfig>\n";
        vexatest::WriteFile(m_Dir / "fonts.conf", xml);
    }
    std::string Path() const { return (m_Dir / "fonts.conf").string(); }

private:
    vexatest::TempDir m_Dir;
};

// The catalogue of a fontconfig file over the installed Japanese Gothic and Mincho, made on first use.
inline const platform::gdi::FontCatalog& JapaneseCatalog()
{
    static FontConfigFile file({kGothicDir, kMinchoDir});
    static platform::gdi::FontCatalog catalog(file.Path());
    return catalog;
}

} // namespace gditest
