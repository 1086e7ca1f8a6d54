#pragma once
// Shared pieces of the libFuzzer programs: a private working folder, the input written as a file the
// readers open by name, and the checksum repairs that keep mutated PNG and Ogg files past their CRC
// checks so that the fuzzer reaches the decoders behind them.

#include "fixtures/Checksums.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Sound/Core/ISoundDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vexafuzz
{

// Moves into a fresh temporary folder (warning lines are dropped) so that parallel runs never share
// files. Every program's LLVMFuzzerInitialize (defined with it) calls it; corpus and artifact paths
// given to the programs must therefore be absolute.
void Init();

// Writes the input as the file of that name in the working folder and returns the name as the engine
// spells it.
Vexa::mstring WriteInput(const char* name, const std::uint8_t* data, std::size_t size);

// Writes the input under the name and plays it through the decoder as the sound thread does: opened,
// read, sought from every origin and read again to the end; then loaded whole as a static sound.
void PlaySound(const char* name, const std::uint8_t* data, std::size_t size, Vexa::ISoundDecoder& decoder);

// Writes the input under the name and loads it as a texture, as the texture loader does.
void LoadPicture(const char* name, const std::uint8_t* data, std::size_t size);

} // namespace vexafuzz

// The custom mutator of a target whose file format carries checksums: libFuzzer's own mutation, then
// the repair, except now and then so that damaged checksums are still tried.
#define VEXAFUZZ_REPAIRING_MUTATOR(repair)                                                                   \
    extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);      \
    extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,                     \
                                                   std::size_t maxSize, unsigned int seed)                   \
    {                                                                                                        \
        size = LLVMFuzzerMutate(data, size, maxSize);                                                        \
        if (seed % 8 != 0)                                                                                   \
            repair(data, size);                                                                              \
        return size;                                                                                         \
    }
