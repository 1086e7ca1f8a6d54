#pragma once
// The arrow-key maps of the config screen's two pages. Each row lists its keys in the order they are
// tested; the first pushed key with an entry decides, also when the entry keeps the focus.

#include <array>
#include <boost/function.hpp>

// What the focus moves to; KEEP_FOCUS stays.
inline constexpr int KEEP_FOCUS = -1;

// Whether the radio button of the id is selected.
using IsSelectedFunction = boost::function<bool(int id)>;

int ConfigPage0Target(int focused, const std::array<bool, 4>& pushed, const IsSelectedFunction& isSelected);
// entries: the number of font entries c; scrollEnabled: the font list's scroll bar reacts.
int ConfigPage1Target(int focused, const std::array<bool, 4>& pushed, int entries, bool scrollEnabled);
