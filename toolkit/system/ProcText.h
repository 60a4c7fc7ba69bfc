// SPDX-License-Identifier: MIT
// Small, bounded readers for the text files of the proc file system and the
// number formats found in them. Everything here works on caller-sized
// buffers and never trusts the file's content: a file may be missing, empty,
// longer than expected, or hold bytes that are not text at all.
#pragma once

#include <cstddef>
#include <string>

namespace vexa {
namespace system {

// Reads at most `size` bytes of the file into `buffer` (reading again until
// that many bytes have arrived or the file ends, as proc files may hand out
// their content in pieces). Returns the number of bytes read, or -1 when the
// file cannot be opened. The buffer is not terminated.
long ReadFileBytes(const std::string& path, char* buffer, std::size_t size);

// Reads a decimal number at the start of `text` as the C library's
// string-to-double conversion does in the "C" locale: leading white space
// and a sign are accepted, and reading stops at the first character that
// does not continue the number, so "2.6.18" reads 2.6. The decimal separator
// is always '.', whatever locale the host has set. Text that does not start
// with a number reads 0.
double ReadDecimal(const char* text);

// The number after `name` in a "name : value" line, read as scanf's "%i"
// reads it (decimal, 0x hexadecimal or 0 octal, with a sign), starting at
// `at`, which points at the name. False, leaving `value` alone, when the
// line does not have that shape. Values beyond the int range are clamped.
bool ReadIntField(const char* at, const char* name, int& value);

// Converts to single precision and rounds that to the nearest integer, a tie
// to the even neighbour, independently of the floating-point rounding mode a
// host may have set. Values that are not finite or do not fit an int give 0.
int RoundSingleToEven(double value);

}  // namespace system
}  // namespace vexa
