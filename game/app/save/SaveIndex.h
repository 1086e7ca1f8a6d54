#pragma once
// The save index ("comm.dat"): one record per save slot, listed by the save and load screens, and the
// texts shown with it. Slots are page × 20 + position; 999 is the quick save.

#include "vexa/Auxiliary/mstring.h"

#include "platform/system/Clock.h"

#include <boost/function.hpp>
#include <map>

constexpr int QUICKSAVE_SLOT = 999;

struct SAVEDATAINDEX
{
    int episode = 0;
    int protect = 0;
    Vexa::mstring date;
    Vexa::mstring comment;
    int thumbnail = 0; // negative: the slot has a thumbnail file
};

using SaveIndexMap = std::map<int, SAVEDATAINDEX>;

// Replaces the index with the records of "comm.dat"; a missing file empties it.
void ReadSaveIndex(SaveIndexMap& index);
// The same from a file of any path (the index's own path by default).
void ReadSaveIndexFrom(SaveIndexMap& index, const Vexa::mstring& path);
// One "savedataindex" tag per record, ascending, through the data-file writer.
void WriteSaveIndex(const SaveIndexMap& index);
void WriteSaveIndexTo(const SaveIndexMap& index, const Vexa::mstring& path);

inline bool HasSaveData(const SaveIndexMap& index, int slot)
{
    return index.count(slot) != 0;
}
inline bool HasQuickSave(const SaveIndexMap& index)
{
    return HasSaveData(index, QUICKSAVE_SLOT);
}

// The chapter caption of an episode; empty outside 0..21.
Vexa::mstring GetEpisodeCaption(int episode);

// "yy/mm/dd hh:mm" of the time (year mod 100).
Vexa::mstring FormatSaveDate(const platform::system::LocalTime& time);
// The clock the save routine reads; the system's local time unless a test puts its own in.
using SaveClock = boost::function<platform::system::LocalTime()>;
void SetSaveClock(const SaveClock& clock);
platform::system::LocalTime GetSaveTime();

// A black 96 x 72 24-bit BMP (20,790 bytes), written for a save whose scene gives no picture.
bool WriteBlackThumbnail(const Vexa::mstring& path);
