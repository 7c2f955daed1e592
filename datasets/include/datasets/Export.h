#pragma once

// Symbols of libTabbren.so that other libraries use; everything else stays hidden.
#define TABBREN_EXPORT __attribute__((visibility("default")))
