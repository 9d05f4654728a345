// The floor that the product kernels' cost model sets: one ordered-map
// search or insertion per kept term. Times 1024 x 1024 try_emplace updates
// of a std::map that grows to 1024 entries, keyed as a dense geometric
// product keys its terms (a ^ b), and prints the best time in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>

int main()
{
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    volatile std::int64_t sink = 0; // keeps the maps' work observable
    for (int run = 0; run < 15; ++run) {
        const auto start = Clock::now();
        std::map<std::uint32_t, std::int64_t> m;
        for (std::uint32_t a = 0; a < 1024; ++a)
            for (std::uint32_t b = 0; b < 1024; ++b) {
                const auto term = static_cast<std::int64_t>(b) - 512;
                const auto [it, inserted] = m.try_emplace(a ^ b, term);
                if (!inserted)
                    it->second += term;
            }
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        sink = sink + m.begin()->second;
    }
    std::printf("%.3f\n", best);
}
