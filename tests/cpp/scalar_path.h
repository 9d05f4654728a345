// The switch between the elimination's AVX2 and scalar row operations, for
// the solver and inverse tests: CTest runs those binaries twice, once with
// KIV_SCALAR_PATH=1 in the environment, which keeps the whole binary on the
// scalar path, so that both paths see every case.
#pragma once

#include <cstdlib>

#include "algebra/row_operations_avx2.h"

namespace KivTest {

// Sets the switch for the life of the guard, then restores it.
class ScalarPathGuard {
public:
    explicit ScalarPathGuard(bool on) : previous(Kiv::Solver::ScalarPathForced().load())
    {
        Kiv::Solver::ForceScalarPath(on);
    }
    ~ScalarPathGuard() { Kiv::Solver::ForceScalarPath(previous); }
    ScalarPathGuard(const ScalarPathGuard&) = delete;
    ScalarPathGuard& operator=(const ScalarPathGuard&) = delete;

private:
    bool previous;
};

inline const bool kScalarPathFromEnvironment = [] {
    const char* value = std::getenv("KIV_SCALAR_PATH");
    const bool on = value != nullptr && value[0] == '1';
    Kiv::Solver::ForceScalarPath(on);
    return on;
}();

} // namespace KivTest
