/*
 * Converts UTF-8 source texts to Shift-JIS bytes and engine strings on first use and keeps both in
 * one cache behind one mutex.
 */
#include "vexa/Auxiliary/Literal.h"

#include "platform/text/ShiftJis.h"
#include "vexa/Auxiliary/String.h"

#include <mutex>
#include <unordered_map>

namespace Vexa
{

namespace
{
// Entries are never erased, so the references handed out stay valid after the lock is released.
struct LiteralCache
{
    std::mutex lock;
    // Node-based maps keep references to their values valid while other entries are added.
    std::unordered_map<std::string, std::string> bytes;
    std::unordered_map<std::string, mstring> units;
};

LiteralCache& Cache()
{
    static LiteralCache cache;
    return cache;
}
} // namespace

const std::string& Sjis(std::string_view utf8)
{
    LiteralCache& c = Cache();
    std::lock_guard<std::mutex> guard(c.lock);
    auto it = c.bytes.find(std::string(utf8));
    if (it == c.bytes.end())
        it = c.bytes.emplace(std::string(utf8), platform::text::Utf8ToSjis(utf8)).first;
    return it->second;
}

const mstring& Mstr(std::string_view utf8)
{
    // Sjis locks the same non-recursive mutex, so it must finish before the guard below is taken.
    const std::string& sjis = Sjis(utf8);
    LiteralCache& c = Cache();
    std::lock_guard<std::mutex> guard(c.lock);
    auto it = c.units.find(std::string(utf8));
    if (it == c.units.end())
        it = c.units.emplace(std::string(utf8), String::FromSJIS(sjis)).first;
    return it->second;
}

} // namespace Vexa
