#pragma once

// Symbols of libMarrowin.so that other libraries use; everything else stays hidden.
#define MARROWIN_EXPORT __attribute__((visibility("default")))
