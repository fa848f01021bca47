#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/core/PropertyRegistry.h"

// Names of every length, told apart by one letter anywhere in them, each keep their own
// identifier: the comparison reads every letter whatever the length. The names are none the
// loader books, as the registry is shared by every test of the process.
TEST(PropertyRegistry, NamesThatDifferInOneLetterAnywhereAreDifferent) {
    PropertyRegistry& registry = PropertyRegistry::shared();
    int next = 900000;
    for (std::size_t length = 1; length <= 20; ++length) {
        std::string base(length, 'q');
        std::set<int> ids;
        ASSERT_TRUE(registry.book(base, ++next));
        ids.insert(next);
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = base;
            other[at] = '@';
            ASSERT_TRUE(registry.book(other, ++next)) << other;
            ids.insert(next);
        }
        std::set<int> found{registry.idOf(base)};
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = base;
            other[at] = '@';
            found.insert(registry.idOf(std::string_view(other)));
        }
        EXPECT_EQ(found, ids) << "length " << length;
    }
}
