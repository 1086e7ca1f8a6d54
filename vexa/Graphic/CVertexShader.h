#pragma once
// A handle naming a device vertex shader of the window thread, with the constants that are sent to
// the device every time the shader is set.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/Matrix.h"
#include "vexa/Template/GlobalPointer.h"

#include <array>
#include <map>

namespace Vexa
{

class CGraphic;

class CVertexShader : public GlobalPointer<CGraphic>
{
public:
    using CONSTANT = std::array<float, 4>;

    virtual ~CVertexShader() = default;
    virtual mstring GetName() const = 0;

    // Row i of m becomes the constant of register reg + i. Entries are never removed.
    void SetConstMatrix(int reg, const MATRIX4DF& m);
    // Register number to its four floats, in ascending register order.
    const std::map<int, CONSTANT>& GetConstants() const { return m_Constants; }

protected:
    CVertexShader() = default;
    // A copy takes no constants: only the name is shared.
    CVertexShader(const CVertexShader&) : GlobalPointer<CGraphic>() {}
    CVertexShader& operator=(const CVertexShader&) { return *this; }

private:
    std::map<int, CONSTANT> m_Constants;
};

} // namespace Vexa
