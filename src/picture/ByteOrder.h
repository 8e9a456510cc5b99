#pragma once
// 16- and 32-bit values and doubles in little-endian ("II") or big-endian ("MM") order, from memory, from the
// current position of a file, or appended to a file. The readers of a file give false when the bytes are not
// all there; the writers give false when the write failed.
#include <cstdint>
#include <cstdio>

// From memory. "Native" is the machine's order, which on every platform we build for is little-endian.
std::uint16_t ReadU16Native(const void* p);
std::uint16_t ReadU16Be(const void* p);
std::uint32_t ReadU32Native(const void* p);
std::uint32_t ReadU32Be(const void* p);
double ReadDoubleNative(const void* p);
double ReadDoubleBe(const void* p);

// From a file at its current position.
bool ReadFileU16Le(FILE* f, std::uint16_t& value);
bool ReadFileU16Be(FILE* f, std::uint16_t& value);
bool ReadFileU32Le(FILE* f, std::uint32_t& value);
bool ReadFileU32Be(FILE* f, std::uint32_t& value);
bool ReadFileDoubleLe(FILE* f, double& value);
bool ReadFileDoubleBe(FILE* f, double& value);

// Appended to a file.
bool WriteU16Native(FILE* f, std::uint16_t value);
bool WriteU32Native(FILE* f, std::uint32_t value);
bool WriteU16Be(FILE* f, std::uint16_t value);
bool WriteU32Be(FILE* f, std::uint32_t value);
