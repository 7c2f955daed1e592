#pragma once

// Symbols of libQuessly.so that other libraries use; everything else stays hidden.
#define QUESSLY_EXPORT __attribute__((visibility("default")))
