#pragma once
// Pictures beyond the system screens' parts: event pictures, cards, gaiji, the cursor, the notice page,
// and the loading indicator's parts of "system\system.png".

#include "tools/vexa-content/Regions.h"

#include <string>
#include <vector>

namespace content
{

// The adventure windows: message window, back-log and card menu.
std::vector<PictureSpec> AdventurePictures();

// The cards, gaiji, cursor, notice page and event pictures.
std::vector<PictureSpec> OtherPictures();

// The loading indicator's parts, inside ContentNames::LOADING_PARTS.
std::vector<Region> LoadingParts();
Rect LoadingPart(const std::string& name);

// The picture of variant 0 of a CG of the gallery (0, 1, 2 or 24) as the viewer composes it.
Image ComposedCG(int cg);

// The text of "system\cg\thumb.txt".
std::string GalleryList();

} // namespace content
