#pragma once
// The name a shader or declaration handle holds. One device object exists per name however many
// handles hold it: the first holder posts its Regist, the last one to let go posts its Delete. Each
// family keeps its own process-wide table of how many handles hold each name (game thread only).

#include "vexa/Auxiliary/ThreadCheck.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/DeviceObjectName.h"

#include <cstdint>
#include <map>

namespace Vexa
{

// Family: static const char* Prefix(); static void PostRegist(const mstring&); static void
// PostDelete(const mstring&).
template <class Family> class SharedDeviceName
{
public:
    SharedDeviceName() = default;
    SharedDeviceName(const SharedDeviceName& other) : m_Name(other.m_Name) { AddHolder(); }
    SharedDeviceName& operator=(const SharedDeviceName& other)
    {
        if (this != &other)
        {
            GiveUp();
            m_Name = other.m_Name;
            AddHolder();
        }
        return *this;
    }
    ~SharedDeviceName() { GiveUp(); }

    // Gives up the current name, then holds the family's name of the number.
    void Create(int number)
    {
        VEXA_EXPECT_THREAD(Game);
        GiveUp();
        const mstring name = MakeDeviceObjectName(Family::Prefix(), static_cast<std::uint32_t>(number));
        if (Table()[name]++ == 0)
            Family::PostRegist(name);
        m_Name = name;
    }

    void GiveUp()
    {
        VEXA_EXPECT_THREAD(Game);
        if (m_Name.empty())
            return;
        auto it = Table().find(m_Name);
        if (it != Table().end() && --it->second <= 0)
        {
            Table().erase(it);
            Family::PostDelete(m_Name);
        }
        m_Name.clear();
    }

    const mstring& Get() const { return m_Name; }

    // How many handles of the family hold the name (0 when none).
    static std::int64_t UseCount(const mstring& name)
    {
        auto it = Table().find(name);
        return it == Table().end() ? 0 : it->second;
    }

private:
    void AddHolder()
    {
        if (!m_Name.empty())
            ++Table()[m_Name];
    }

    static std::map<mstring, std::int64_t>& Table()
    {
        static std::map<mstring, std::int64_t> table;
        return table;
    }

    mstring m_Name;
};

// A handle of the device's own programs, chosen by number: the name is all it holds, and copies and
// assignments take only the name.
template <class Base, class Family> class CDefaultDeviceHandle : public Base
{
public:
    CDefaultDeviceHandle() = default;
    CDefaultDeviceHandle(const CDefaultDeviceHandle& other) : Base(), m_Name(other.m_Name) {}
    CDefaultDeviceHandle& operator=(const CDefaultDeviceHandle& other)
    {
        m_Name = other.m_Name;
        return *this;
    }

    // Gives up the name held and holds the one of the number; the first holder of a name posts its
    // registration, the last one to let go its deletion.
    void Create(int number) { m_Name.Create(number); }

    mstring GetName() const override { return m_Name.Get(); }

private:
    SharedDeviceName<Family> m_Name;
};

} // namespace Vexa
