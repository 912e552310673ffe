// fuzz-link: gloam_core
// Reads arbitrary bytes as "campaign.xml" through the campaign: a file it cannot use ends in
// the campaign's error, never a crash; whatever it read must be consistent.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "base/log.h"
#include "core/campaign.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ravel::LogSuppressor quiet;
    const std::string& folder = FuzzInputFolder("campaign");
    WriteFuzzInputIn(folder, "campaign.xml", data, size);
    try {
        ravel::gloam::core::Campaign campaign(folder);
        for (unsigned c = 0; c < campaign.num_chapters(); ++c) {
            const auto& chapter = campaign.chapter(static_cast<int>(c));
            for (unsigned g = 0; g < chapter.num_groups(); ++g)
                (void)chapter.group(static_cast<int>(g)).num_levels();
        }
    } catch (const std::exception&) {
    }
    return 0;
}
