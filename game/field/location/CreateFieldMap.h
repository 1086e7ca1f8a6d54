#pragma once
// The location factory: the location of a map index with its folder, draw origin and scroll area. The
// location is only constructed; the caller sets its game routine and calls Load.

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"

#include <boost/shared_ptr.hpp>

class CFieldMapBase;

// An empty pointer for an index without a location (0, 42 and the indices that are not places).
boost::shared_ptr<CFieldMapBase> CreateFieldMap(int mapIndex);

// The place folder of a map index under "field\" ("field\01前庭"); empty for indices that are not places
// and for 42, which has none of its own.
Vexa::mstring GetFieldMapFolder(int mapIndex);
