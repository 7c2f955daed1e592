#pragma once

// Symbols of libHollowmere.so that other libraries use; everything else stays hidden.
#define HOLLOWMERE_EXPORT __attribute__((visibility("default")))
