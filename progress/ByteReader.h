// A read cursor over a file loaded whole into memory, for the score and
// statistics file readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct ByteReader
{
    const unsigned char* data;
    size_t size;
    size_t pos;

    size_t Remaining() const { return size - pos; }
    // Copies count bytes and advances; false (nothing moves) when fewer remain.
    bool Take(void* out, size_t count)
    {
        if (count > Remaining())
            return false;
        std::memcpy(out, data + pos, count);
        pos += count;
        return true;
    }
    bool TakeInt(int32_t& value) { return Take(&value, 4); }
};
