/*
 * A quick build-and-run check: (e1+e2)(e1-e2) keeps its cancelled scalar as 0 and gives -2e12.
 */
#include <gtest/gtest.h>

#include "algebra/products.h"
#include "support.h"

TEST(Smoke, GeometricProduct)
{
    using namespace KivTest;
    IntMV r;
    Kiv::GA::GeometricProduct(r, Make<IntMV>({{1, 1}, {2, 1}}), Make<IntMV>({{1, 1}, {2, -1}}));
    EXPECT_EQ(Entries(r), (std::map<BladeId, long>{{0, 0}, {3, -2}}));
}
