/*
 * Stores numbers and linear counters as named XML values and reads the counters back. A counter
 * becomes four values, each named by a stem plus start, end, step or nowstep, and reading splits
 * the name the same way, so both sides must use the same stem. The caller advances the reader and
 * passes in the name from Key; each ReadCounter call handles just the current value and reports
 * whether it belonged to the counter.
 */
#include "game/adv/layer/LayerXml.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"

namespace layerxml
{

using Vexa::String::FromASCII;

void WriteInt(Vexa::CXMLWriter& writer, const char* key, int value)
{
    writer.WriteInt(FromASCII(key), value);
    writer.Next();
}

void WriteFloat(Vexa::CXMLWriter& writer, const char* key, float value)
{
    writer.WriteFloat(FromASCII(key), value);
    writer.Next();
}

void WriteCounter(Vexa::CXMLWriter& writer, const std::string& stem,
                  const Vexa::CLinearCounter<float>& counter)
{
    WriteFloat(writer, (stem + "start").c_str(), counter.start);
    WriteFloat(writer, (stem + "end").c_str(), counter.end);
    // The step counts are whole frames even when the faded value is a float.
    WriteInt(writer, (stem + "step").c_str(), counter.step);
    WriteInt(writer, (stem + "nowstep").c_str(), counter.nowstep);
}

void WriteCounter(Vexa::CXMLWriter& writer, const std::string& stem, const Vexa::CLinearCounter<int>& counter)
{
    WriteInt(writer, (stem + "start").c_str(), counter.start);
    WriteInt(writer, (stem + "end").c_str(), counter.end);
    WriteInt(writer, (stem + "step").c_str(), counter.step);
    WriteInt(writer, (stem + "nowstep").c_str(), counter.nowstep);
}

std::string Key(const Vexa::CXMLReader& reader)
{
    return Vexa::String::ToSJIS(reader.GetName());
}

namespace
{
// The read callback supplies start and end in the counter's own type. On false the counter is
// unchanged, so a caller can try another stem.
template <typename T, typename READ>
bool ReadCounterWith(const Vexa::CXMLReader& reader, const std::string& key, const std::string& stem,
                     Vexa::CLinearCounter<T>& counter, READ read)
{
    // A name equal to the bare stem is refused too; "pixelstart" with stem "pixel" leaves "start".
    if (key.size() <= stem.size() || key.compare(0, stem.size(), stem) != 0)
        return false;
    const std::string part = key.substr(stem.size());
    if (part == "start")
        counter.start = read();
    else if (part == "end")
        counter.end = read();
    else if (part == "step")
        counter.step = reader.GetInt();
    else if (part == "nowstep")
        counter.nowstep = reader.GetInt();
    else
        return false;
    return true;
}
} // namespace

bool ReadCounter(const Vexa::CXMLReader& reader, const std::string& key, const std::string& stem,
                 Vexa::CLinearCounter<float>& counter)
{
    return ReadCounterWith(reader, key, stem, counter, [&] { return reader.GetFloat(); });
}

bool ReadCounter(const Vexa::CXMLReader& reader, const std::string& key, const std::string& stem,
                 Vexa::CLinearCounter<int>& counter)
{
    return ReadCounterWith(reader, key, stem, counter, [&] { return reader.GetInt(); });
}

} // namespace layerxml
