// The grade check that the blade algorithms share.
#pragma once

#include "algebra/bits.h"
#include "algebra/multivector.h"

namespace Kiv::GA {

namespace detail {

// The population count shared by A's significant entries, -1 when A has
// none. This is the grade check of Project and FactorizeBlade, whose error
// texts name it as a lambda: "operator()".
template <class T, class Blade>
int SingleGrade(const CDynamicMultivector<T, Blade>& A, int line, const char* message)
{
    int grade = -1;
    for (const auto& [id, v] : A.coefficients) {
        if (A.IsNegligible(v))
            continue;
        const int g = static_cast<int>(PopCount(id));
        if (grade < 0)
            grade = g;
        else if (g != grade)
            Fail("operator()", line, message);
    }
    return grade;
}

} // namespace detail

} // namespace Kiv::GA
