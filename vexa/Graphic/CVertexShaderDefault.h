#pragma once
// The vertex-shader handle of the device's own programs, chosen by number. Handles of one number share one
// device object under the name "VERTEXSHADER_%08x".

#include "vexa/Graphic/CVertexShader.h"
#include "vexa/Graphic/SharedDeviceName.h"

namespace Vexa
{

class CVertexShaderDefault : public CVertexShader
{
public:
    CVertexShaderDefault() = default;
    // Copies and assignments take only the name.
    CVertexShaderDefault(const CVertexShaderDefault& other) : CVertexShader(), m_Name(other.m_Name) {}
    CVertexShaderDefault& operator=(const CVertexShaderDefault& other)
    {
        m_Name = other.m_Name;
        return *this;
    }

    // Gives up the name held and holds the one of the number; the first holder of a name posts its
    // registration, the last one to let go its deletion.
    void Create(int number) { m_Name.Create(number); }

    mstring GetName() const override { return m_Name.Get(); }

    struct Family
    {
        static const char* Prefix() { return "VERTEXSHADER_"; }
        static void PostRegist(const mstring& name);
        static void PostDelete(const mstring& name);
    };

private:
    SharedDeviceName<Family> m_Name;
};

} // namespace Vexa
