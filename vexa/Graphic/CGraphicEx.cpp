#include "vexa/Graphic/CGraphicEx.h"

namespace Vexa
{

namespace
{
template <class Handle> void Build(std::vector<Handle>& set, std::initializer_list<int> numbers)
{
    set.clear();
    set.resize(numbers.size());
    std::size_t i = 0;
    for (const int number : numbers)
        set[i++].Create(number);
}
} // namespace

CGraphicEx::~CGraphicEx()
{
    // Their deletions are posted while the front end can still take them.
    m_PixelShaderMask.clear();
    m_VertexShaderMask.clear();
    m_PixelShaderSSA.clear();
}

void CGraphicEx::OnInitialize()
{
    Build(m_PixelShaderSSA, {13, 14});
    Build(m_VertexShaderMask, {5});
    Build(m_PixelShaderMask, {21, 22});
}

void CGraphicEx::OnFinalize()
{
    m_PixelShaderSSA.clear();
}

} // namespace Vexa
