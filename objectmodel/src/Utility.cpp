/*
 * Hands out one XMLShared and one FileShared per thread, made on first request or together by
 * InitSharedObjects. The functions share one thread_local struct, so threads never see each
 * other's objects. Callers hold a shared_ptr, which keeps an object alive after
 * ReleaseSharedObjects.
 */
#include "objectmodel/Utility.h"

#include "utilities/FileShared.h"
#include "utilities/XMLShared.h"

namespace Utility {

namespace {

struct SharedObjects {
    std::shared_ptr<XMLShared> xml;
    std::shared_ptr<FileShared> file;
    bool initialised = false;
};

SharedObjects& shared()
{
    thread_local SharedObjects objects;
    return objects;
}

}  // namespace

std::shared_ptr<XMLShared> GetXMLShared()
{
    SharedObjects& objects = shared();
    if (!objects.xml)
        objects.xml = std::make_shared<XMLShared>();
    return objects.xml;
}

std::shared_ptr<FileShared> GetFileShared()
{
    SharedObjects& objects = shared();
    if (!objects.file)
        objects.file = std::make_shared<FileShared>();
    return objects.file;
}

void InitSharedObjects()
{
    SharedObjects& objects = shared();
    if (objects.initialised)
        return;
    // The first call replaces objects that the getters may have made already; later calls change
    // nothing.
    objects.xml = std::make_shared<XMLShared>();
    objects.file = std::make_shared<FileShared>();
    objects.initialised = true;
}

void ReleaseSharedObjects()
{
    // Also clears the initialised flag, so InitSharedObjects works again afterwards.
    shared() = SharedObjects{};
}

}  // namespace Utility
