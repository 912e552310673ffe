// Two 256-bit rows for the upper-state check, compiled without the clears a compiler adds itself:
// the first clears the upper halves before it returns, the second leaves that out, and the check
// must name it.
#include <cstdint>

#include <immintrin.h>

namespace upper_planted {

// Inlined into both rows, at every optimisation: its 256-bit code is theirs.
__attribute__((target("avx2"), always_inline)) inline void AddRow(std::uint32_t* d, const std::uint32_t* s, int n)
{
    for (int i = 0; i + 8 <= n; i += 8) {
        const __m256i sum = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i)),
                                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sum);
    }
}

__attribute__((target("avx2"))) void RowWithClear(std::uint32_t* d, const std::uint32_t* s, int n)
{
    AddRow(d, s, n);
    _mm256_zeroupper();
}

__attribute__((target("avx2"))) void RowWithoutClear(std::uint32_t* d, const std::uint32_t* s, int n)
{
    AddRow(d, s, n);
}

} // namespace upper_planted
