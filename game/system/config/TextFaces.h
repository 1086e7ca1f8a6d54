#pragma once
// Where the config screen's font list comes from: the installed fixed-pitch Japanese faces in the font
// catalogue's order, or a list a test hands in.

#include "vexa/Auxiliary/mstring.h"

#include <boost/function.hpp>
#include <vector>

using TextFaceLister = boost::function<std::vector<Vexa::mstring>()>;

// The faces of the system's font catalogue that a player may choose for the text.
std::vector<Vexa::mstring> ListInstalledTextFaces();
// The lister the config screen calls at its start; ListInstalledTextFaces unless replaced.
TextFaceLister& ConfigTextFaceLister();
