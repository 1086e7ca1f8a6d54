#pragma once
// String values of the system registry. Linux has no registry: every key fails to open, as a missing
// key does, and no value is ever read.

#include "vexa/Auxiliary/mstring.h"

namespace Vexa
{

class CRegistry
{
public:
    CRegistry() = default;
    ~CRegistry() { Close(); }
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // Throws "RegOpenKeyEx()".
    void Open(const mstring& path);
    // Without an open key does nothing.
    void GetString(const mstring& name, mstring& value);
    void Close() { m_Open = false; }

private:
    bool m_Open = false;
};

} // namespace Vexa
