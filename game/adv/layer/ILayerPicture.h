#pragma once
// Drawables that show a picture of their own (the backgrounds and the snapshot) tell its size; a
// division erase cuts its pieces from that rectangle, and from a 0 x 0 one for every other drawable.

#include "vexa/Auxiliary/Geometry.h"

class ILayerPicture
{
public:
    ILayerPicture() = default;
    virtual ~ILayerPicture() = default;
    ILayerPicture(const ILayerPicture&) = delete;
    ILayerPicture& operator=(const ILayerPicture&) = delete;

    // Width and height of the picture in its own pixels; 0 x 0 while it loads.
    virtual Vexa::SIZE2DI GetPictureSize() = 0;
};
