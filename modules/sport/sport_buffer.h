#pragma once
// A client's sports as the selection stores them: minus the period in days, the number of sport blocks,
// and per block the sport's id and its activities (variant id, minutes, speed), little-endian. An older
// buffer starts with the block count and means one day.

#include "common/arrays/byte_buffer.h"
#include "modules/sport/sport_catalogue.h"

inline constexpr SHORT kDefaultPeriod = 7;

// Deletes the list's activities, then reads the buffer's into it; period keeps its value for an empty
// buffer. Reading stops at the first block or activity that the remaining bytes cannot hold.
void ReadSportBuffer(const CByteBuffer& buffer, const SportList& sports, SHORT& period);
void WriteSportBuffer(CByteBuffer& buffer, const SportList& sports, SHORT period);
