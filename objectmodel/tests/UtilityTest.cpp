/*
 * Pins down the lifetime of the objects that Utility shares: repeated initialization keeps the
 * existing ones, and after a release the accessors hand out new ones.
 */
#include "objectmodel/Utility.h"

#include "utilities/FileShared.h"
#include "utilities/XMLShared.h"

#include <gtest/gtest.h>

TEST(UtilityTest, SharedObjectsLiveUntilReleased)
{
    Utility::ReleaseSharedObjects();
    // An accessor creates its object when none exists.
    const std::shared_ptr<XMLShared> early = Utility::GetXMLShared();
    ASSERT_TRUE(early);
    EXPECT_EQ(Utility::GetXMLShared(), early);

    Utility::InitSharedObjects();
    const std::shared_ptr<FileShared> file = Utility::GetFileShared();
    const std::shared_ptr<XMLShared> xml = Utility::GetXMLShared();
    Utility::InitSharedObjects();
    EXPECT_EQ(Utility::GetFileShared(), file);
    EXPECT_EQ(Utility::GetXMLShared(), xml);

    Utility::ReleaseSharedObjects();
    const std::shared_ptr<FileShared> again = Utility::GetFileShared();
    ASSERT_TRUE(again);
    // The local pointer file keeps the released object alive, so its address cannot be reused and
    // unequal pointers prove a new object.
    EXPECT_NE(again, file);
    Utility::InitSharedObjects();
    EXPECT_NE(Utility::GetXMLShared(), xml);
}
