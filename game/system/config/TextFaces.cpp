/*
 * Converts the Shift-JIS face names that ListTextFaces picks from the system catalogue, keeping
 * their order, and holds the replaceable lister in a function-local static built on first use.
 */
#include "game/system/config/TextFaces.h"

#include "vexa/Auxiliary/String.h"

#include "platform/gdi/FontCatalog.h"

std::vector<Vexa::mstring> ListInstalledTextFaces()
{
    std::vector<Vexa::mstring> faces;
    const platform::gdi::FontCatalog& catalog = platform::gdi::FontCatalog::System();
    for (const std::string& face : platform::gdi::ListTextFaces(catalog.Enumerate()))
        faces.push_back(Vexa::String::FromSJIS(face));
    return faces;
}

TextFaceLister& ConfigTextFaceLister()
{
    static TextFaceLister lister = &ListInstalledTextFaces;
    return lister;
}
