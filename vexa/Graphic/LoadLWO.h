#pragma once
// Storage function 3: loads an LWO2 model and derives the arrays the device draws: per layer points,
// smoothed normals and, per surface group, triangle indices and texture coordinates.

#include "vexa/Graphic/LWO2DATA.h"
#include "vexa/Graphic/MODELDATA.h"
#include "vexa/Storage/StorageFunction.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Vexa
{

class LoadLWOReturn : public StorageFunction::IReturnParam
{
public:
    using ByteArray = std::vector<unsigned char>;

    struct PRIM
    {
        boost::shared_ptr<ByteArray> index; // 16- or 32-bit indices by the layer's index size
        int surface = 0;                    // position in surfaces
        boost::shared_ptr<ByteArray> uv;    // u, v floats by point index; empty when untextured
    };

    struct LAYER
    {
        boost::shared_ptr<ByteArray> points;  // x, y, z floats; empty when the layer has no points
        boost::shared_ptr<ByteArray> normals; // likewise
        int vertexCount = 0;
        int indexSize = 2;
        std::vector<PRIM> groups; // ascending tag number
    };

    std::vector<LAYER> layers;
    std::vector<MODELDATA::SURFACE> surfaces;
    std::vector<MODELDATA::CLIP> clips;
};

// Derives the drawable arrays from a read document. Throws CException on a document whose polygons,
// tags or maps name what it does not hold; name is used in failure messages only.
boost::shared_ptr<LoadLWOReturn> BuildLWOModel(const LWO2DATA& document, const mstring& name);

// Storage function 3 (STORAGEFUNCTION_LOADLWO): reads and builds the named model; the parameter is not
// used. Throws CException when the file cannot be read or is damaged.
boost::shared_ptr<StorageFunction::IReturnParam>
LoadLWO(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>& param);

} // namespace Vexa
