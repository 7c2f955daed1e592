/*
 * Checks that a factory finds a maker by exact, case-sensitive name and runs it anew for each
 * object asked for, and that a wrong name or a wrong type gives null without running it.
 */
#include "platform/ProgIdFactory.h"

#include <gtest/gtest.h>

namespace {

struct Wizard {
    virtual ~Wizard() = default;
    virtual QString name() const { return "wizard"; }
};

struct OtherComponent {};

}  // namespace

TEST(ProgIdFactoryTest, CreatesANewObjectOfTheRegisteredClassByItsExactName)
{
    platform::ProgIdFactory factory;
    int made = 0;
    factory.Register<Wizard>("Lib.Wizard", [&] {
        ++made;
        return std::make_unique<Wizard>();
    });
    const std::unique_ptr<Wizard> first = factory.Create<Wizard>("Lib.Wizard");
    const std::unique_ptr<Wizard> second = factory.Create<Wizard>("Lib.Wizard");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(factory.IsRegistered("Lib.Wizard"));

    EXPECT_EQ(factory.Create<Wizard>("lib.wizard"), nullptr);
    EXPECT_EQ(factory.Create<Wizard>("Lib.Other"), nullptr);
    // The name is registered, but for Wizard: a request for an unrelated type gets null, not a
    // miscast pointer.
    EXPECT_EQ(factory.Create<OtherComponent>("Lib.Wizard"), nullptr);
    EXPECT_EQ(made, 2);
}
