#pragma once

// Symbols of libPelgrane.so that other libraries use; everything else stays hidden.
#define PELGRANE_EXPORT __attribute__((visibility("default")))
