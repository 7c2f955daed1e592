#pragma once

#include "utilities/Export.h"

// A public class without members.
class QUESSLY_EXPORT StringShared {};
