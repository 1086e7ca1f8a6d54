#pragma once
// The key elements of the adventure state the layers and the camera write and read: one child element
// a key, a counter as four keys of a stem and "start", "end", "step", "nowstep".

#include "vexa/Auxiliary/CLinearCounter.h"

#include <string>

namespace Vexa
{
class CXMLReader;
class CXMLWriter;
} // namespace Vexa

namespace layerxml
{

void WriteInt(Vexa::CXMLWriter& writer, const char* key, int value);
void WriteFloat(Vexa::CXMLWriter& writer, const char* key, float value);
// Start and end as floats, step and nowstep as ints.
void WriteCounter(Vexa::CXMLWriter& writer, const std::string& stem,
                  const Vexa::CLinearCounter<float>& counter);
void WriteCounter(Vexa::CXMLWriter& writer, const std::string& stem,
                  const Vexa::CLinearCounter<int>& counter);

// The name of the reader's current element as Shift-JIS bytes (lower-cased by the reader).
std::string Key(const Vexa::CXMLReader& reader);
// When key is one of the counter's four keys, reads the value into it and returns true.
bool ReadCounter(const Vexa::CXMLReader& reader, const std::string& key, const std::string& stem,
                 Vexa::CLinearCounter<float>& counter);
bool ReadCounter(const Vexa::CXMLReader& reader, const std::string& key, const std::string& stem,
                 Vexa::CLinearCounter<int>& counter);
// A loaded counter keeps its start, end and step; its nowstep is held to the step.
template <typename T> Vexa::CLinearCounter<T> Restored(Vexa::CLinearCounter<T> counter)
{
    if (counter.nowstep > counter.step)
        counter.nowstep = counter.step;
    return counter;
}

} // namespace layerxml
