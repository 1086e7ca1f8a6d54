#pragma once
// The arrow-key focus moves of the CG gallery as pure functions: back button 0, page buttons 1 to 10,
// thumbnails 11 to 34 (cell = 6 x row + column, four rows of six) and the viewer's next 35, previous
// 36 and close 37.

#include <array>

struct CGKEYCONTEXT
{
    std::array<bool, 24> cellEnabled{}; // cells beyond the page's thumbnails count as not enabled
    int page = 0;                       // the page shown: its button is id page + 1
    bool isPageOneChecked = false;      // page button 1 (id 1) is checked
};

// The target id from the focused gallery part for the arrows pushed (by ARROWKEY), or -1.
int CGGalleryKeyTarget(int focused, const std::array<bool, 4>& arrows, const CGKEYCONTEXT& context);
// The target id from the focused viewer button, or -1.
int CGViewerKeyTarget(int focused, const std::array<bool, 4>& arrows, bool isNextEnabled,
                      bool isPreviousEnabled);
