#pragma once

#include "objectmodel/Export.h"

#include <memory>

class FileShared;
class XMLShared;

// The XML and file helper objects that the classes of the library share, one pair per thread.
// A run creates them when it is constructed and releases them when it is destroyed; the
// accessors create an object again when it is missing. Keep a returned object only for the
// duration of one operation.
namespace Utility {

MARROWIN_EXPORT std::shared_ptr<XMLShared> GetXMLShared();
MARROWIN_EXPORT std::shared_ptr<FileShared> GetFileShared();
// Creates both objects unless they were created already.
MARROWIN_EXPORT void InitSharedObjects();
// Drops both objects.
MARROWIN_EXPORT void ReleaseSharedObjects();

}  // namespace Utility
