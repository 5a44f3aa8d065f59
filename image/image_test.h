// image_test.h -- switches that tests and the fuzzer flip on the bitmap
// reader. The program itself never calls anything here.
#pragma once

#include <cstdint>

// The largest output the reader makes, width * height * 3 bytes; a bitmap
// that needs more is refused with "Out of memory.". 0 (the start value) is
// the usual limit of 256 MiB. The fuzzer lowers it, so that the pictures it
// declares stay small and the refusal is still reached.
void DibSetOutputLimit(std::uint64_t bytes);
