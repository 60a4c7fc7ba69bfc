// SPDX-License-Identifier: MIT
// The toolkit's own growable text: a zero-terminated heap buffer that grows in
// whole blocks of N bytes. Control names, labels, font names, tooltip texts
// and message texts are all kept in one of these, mostly with N = 32.
//
// The recorded length counts the terminating zero (1 means empty); the text
// drawing code relies on that and draws Length() - 1 characters.
//
// Failures follow the toolkit's rules: nothing here throws on its own account,
// null texts and formats are treated as empty, and a size that cannot be
// represented in the 32-bit bookkeeping is ignored.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace vexa {
namespace data {

template <int N, typename C = char>
class datastring;

template <int N>
class datastring<N, char> {
    static_assert(N > 0, "the growth step must be at least one byte");

public:
    // Empty text in one zero-filled block.
    datastring() : data(new char[N]()), capacity(N), length(1), step(N) {}

    // The copy gets exactly the blocks its text and terminator need, however
    // large the source's buffer has grown; this is what a list of strings
    // holds after a copy.
    datastring(const datastring& other)
        : data(nullptr), capacity(0), length(1), step(N)
    {
        unsigned bytes = N;
        BlockFor(other.length, bytes);  // other.length always fits: it came from a block
        data = new char[bytes]();
        capacity = bytes;
        std::memcpy(data, other.data, other.length);
        length = other.length;
    }

    // Formats into a buffer of at least `size` bytes: at most size - 2
    // characters are written, as vsnprintf is given size - 1. Unlike a raw
    // buffer, the recorded length follows the text, so Length(), copies and
    // later appends see what was formatted. A size of 0 is taken as 1, a
    // size whose blocks the 32-bit capacity cannot record is cut to one
    // block, and a null format gives empty text.
    __attribute__((format(printf, 3, 4)))
    datastring(unsigned size, const char* format, ...)
        : data(nullptr), capacity(0), length(1), step(N)
    {
        if (size == 0)
            size = 1;
        unsigned bytes = N;
        if (!BlockFor(size, bytes))
            size = bytes = N;
        data = new char[bytes]();
        capacity = bytes;
        if (format) {
            va_list args;
            va_start(args, format);
            std::vsnprintf(data, size - 1, format, args);
            va_end(args);
        }
        data[size - 1] = 0;
        length = static_cast<unsigned>(std::strlen(data)) + 1;
    }

    ~datastring() { delete[] data; }

    // Takes the other's text; keeps this buffer when the text fits in it.
    datastring& operator=(const datastring& other)
    {
        if (this == &other)
            return *this;
        if (other.length > capacity) {
            unsigned bytes = N;
            BlockFor(other.length, bytes);
            char* grown = new char[bytes]();
            delete[] data;
            data = grown;
            capacity = bytes;
        }
        std::memcpy(data, other.data, other.length);
        length = other.length;
        return *this;
    }

    const char* Data() const { return data; }
    // Bytes allocated.
    unsigned Capacity() const { return capacity; }
    // Characters plus the terminator: 1 for empty text.
    unsigned Length() const { return length; }
    // The growth step N.
    int Step() const { return step; }

    // A null text appends nothing. The text may point into this string's own
    // buffer (s.Append(s.Data()) doubles it).
    datastring& Append(const char* text)
    {
        if (text)
            AppendChars(text, std::strlen(text));
        return *this;
    }

    // A zero character would end the text early, so it appends nothing.
    datastring& Append(char c)
    {
        if (c != 0)
            AppendChars(&c, 1);
        return *this;
    }

    // Formats into a scratch buffer and appends the result. vsnprintf is given
    // maxLength - 1 bytes, so at most maxLength - 2 characters are appended.
    // A maxLength of 0 is taken as 1; it and a null format append nothing.
    __attribute__((format(printf, 3, 4)))
    datastring& Append(unsigned maxLength, const char* format, ...)
    {
        if (maxLength == 0)
            maxLength = 1;
        if (!format)
            return *this;
        va_list args;
        va_start(args, format);
        // The toolkit's callers pass small sizes (32 for a number) and get a
        // stack buffer. A larger limit is only a limit: the heap buffer is
        // sized by the formatted text, so a generous maxLength costs nothing.
        char local[256];
        std::unique_ptr<char[]> heap;
        char* buffer = local;
        unsigned bytes = maxLength;
        if (maxLength > sizeof local) {
            va_list measure;
            va_copy(measure, args);
            const int total = std::vsnprintf(nullptr, 0, format, measure);
            va_end(measure);
            const unsigned long long kept = total < 0 ? 0ULL : static_cast<unsigned long long>(total);
            // Same cut as formatting into maxLength - 1 bytes: maxLength - 2 characters.
            bytes = static_cast<unsigned>(kept < maxLength - 2ULL ? kept + 2 : maxLength);
            heap.reset(new char[bytes]);
            buffer = heap.get();
        }
        if (std::vsnprintf(buffer, bytes - 1, format, args) < 0)
            buffer[0] = 0;
        va_end(args);
        buffer[bytes - 1] = 0;
        return Append(static_cast<const char*>(buffer));
    }

    // Empties the text. With shrink, a buffer grown beyond one block goes back
    // to N bytes; otherwise the grown buffer is kept for reuse.
    void Clear(bool shrink)
    {
        if (shrink && capacity > static_cast<unsigned>(N)) {
            char* fresh = new char[N]();
            delete[] data;
            data = fresh;
            capacity = N;
        }
        data[0] = 0;
        length = 1;
    }

    // Replaces the buffer by an empty zero-filled one of the blocks `size`
    // bytes need (one block at least, also for an unrepresentable size).
    void Initialize(unsigned size)
    {
        unsigned bytes = N;  // kept when size cannot be represented
        BlockFor(size, bytes);
        char* fresh = new char[bytes]();
        delete[] data;
        data = fresh;
        capacity = bytes;
        length = 1;
    }

    // Appends each run of characters between delimiters to `out` as a new
    // string and returns how many were appended. Splits as strtok does (runs
    // of delimiters count as one, no empty tokens) but without strtok's hidden
    // state, which the idle thread and the host's thread would share when
    // both lay out labels. Works from a copy of the text, so `out` may hold
    // this very string and reallocate under it. A null delimiter set splits
    // nothing: non-empty text is one token.
    int Tokenize(std::vector<datastring>& out, const char* delimiters) const
    {
        if (!delimiters)
            delimiters = "";
        std::unique_ptr<char[]> copy(new char[length]);
        std::memcpy(copy.get(), data, length);
        int count = 0;
        const char* p = copy.get();
        for (;;) {
            p += std::strspn(p, delimiters);
            if (*p == 0)
                break;
            const std::size_t n = std::strcspn(p, delimiters);
            out.emplace_back();
            out.back().AppendChars(p, n);
            p += n;
            ++count;
        }
        return count;
    }

private:
    // The bytes of the smallest run of whole blocks (at least one) that holds
    // `needed` bytes. False, leaving `bytes` alone, when that is beyond what
    // the 32-bit capacity can record.
    static bool BlockFor(unsigned long long needed, unsigned& bytes)
    {
        const unsigned long long block = static_cast<unsigned long long>(N);
        const unsigned long long blocks = needed <= block ? 1 : (needed + block - 1) / block;
        const unsigned long long total = blocks * block;
        if (total > std::numeric_limits<unsigned>::max())
            return false;
        bytes = static_cast<unsigned>(total);
        return true;
    }

    // Appends n characters and the terminator, growing to whole blocks first
    // when they do not fit. memmove and releasing the old buffer only after
    // the copy keep a text taken from this string's own buffer intact. A text
    // too long to record is ignored.
    void AppendChars(const char* text, std::size_t n)
    {
        if (n == 0)
            return;
        const unsigned long long needed = static_cast<unsigned long long>(length) + n;
        if (needed > capacity) {
            unsigned bytes = 0;
            if (!BlockFor(needed, bytes))
                return;
            char* grown = new char[bytes]();
            std::memcpy(grown, data, length - 1);
            std::memcpy(grown + length - 1, text, n);
            delete[] data;
            data = grown;
            capacity = bytes;
        } else {
            std::memmove(data + length - 1, text, n);
        }
        length = static_cast<unsigned>(needed);
        data[length - 1] = 0;
    }

    char* data;         // owned, always zero-terminated at data[length - 1]
    unsigned capacity;  // bytes allocated: whole blocks of N
    unsigned length;    // characters plus the terminator
    int step;           // N, kept with the object for code that reads it at run time
};

}  // namespace data
}  // namespace vexa
