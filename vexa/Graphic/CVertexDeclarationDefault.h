#pragma once
// The vertex-declaration handle of the device's own programs, chosen by number. Handles of one number share one
// device object under the name "DECLARATION_%08x".

#include "vexa/Graphic/CVertexDeclaration.h"
#include "vexa/Graphic/SharedDeviceName.h"

namespace Vexa
{

class CVertexDeclarationDefault : public CVertexDeclaration
{
public:
    CVertexDeclarationDefault() = default;
    // Copies and assignments take only the name.
    CVertexDeclarationDefault(const CVertexDeclarationDefault& other) : CVertexDeclaration(), m_Name(other.m_Name) {}
    CVertexDeclarationDefault& operator=(const CVertexDeclarationDefault& other)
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
        static const char* Prefix() { return "DECLARATION_"; }
        static void PostRegist(const mstring& name);
        static void PostDelete(const mstring& name);
    };

private:
    SharedDeviceName<Family> m_Name;
};

} // namespace Vexa
