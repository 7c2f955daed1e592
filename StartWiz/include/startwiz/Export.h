#pragma once

// Symbols of libBrevant.so that the host uses; everything else stays hidden.
#define BREVANT_EXPORT __attribute__((visibility("default")))
