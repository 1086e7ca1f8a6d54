#pragma once
// A font: a face name, the cell of a half-width character and three style flags. Text is laid out in
// fixed cells; a double-byte character takes two cells side by side.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/Geometry.h"

namespace Vexa
{

class IFont
{
public:
    virtual ~IFont() = default;
    virtual mstring GetName() const = 0;
    virtual SIZE2DI GetSize() const = 0;
    virtual bool IsAntiAlias() const = 0;
    virtual bool IsBold() const = 0;
    virtual bool IsItalic() const = 0;
};

} // namespace Vexa
