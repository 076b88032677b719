// Runs a fuzz target without libFuzzer, so every build's tests exercise it:
// each seed of the target's corpus as it is, then a fixed sequence of
// mutations of each seed and of a few blank inputs. The sequence is seeded
// once, so a failure repeats on every run; the target's own checks abort
// and the sanitizer builds catch the memory faults.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Only declared here; the fuzz target linked with this file defines it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

constexpr int kMutationsPerSeed = 4000;
// Limits growth by mutation only. A larger seed is still run as it is.
constexpr std::size_t kMaxInputSize = 1 << 16;

// A folder that does not exist gives no seeds instead of an error, so a target without a corpus
// still runs on the blank inputs.
std::vector<Input> ReadSeeds(const std::filesystem::path& folder) {
    std::vector<Input> seeds;
    if (!std::filesystem::is_directory(folder)) return seeds;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Directory order is unspecified, and all seeds draw from one random sequence, so another
    // order would give every seed other mutations.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

std::uint8_t InterestingByte(std::mt19937& random) {
    static constexpr std::uint8_t values[] = {0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff, '\n', '|', '"', '{', '}'};
    return values[random() % std::size(values)];
}

// Applies one of six edits: flip a bit, replace a byte, insert one, erase a run, cut the tail or
// copy a run elsewhere. An edit that cannot apply, such as a flip in an empty input, does nothing.
void MutateOnce(Input& input, std::mt19937& random) {
    // Picks an index below `size`, with 0 for an empty range, where the remainder would divide by
    // zero.
    const auto at = [&](std::size_t size) { return size == 0 ? 0 : random() % size; };
    switch (random() % 6) {
    case 0:
        if (!input.empty()) input[at(input.size())] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        break;
    case 1:
        if (!input.empty()) input[at(input.size())] = InterestingByte(random);
        break;
    case 2:
        if (input.size() < kMaxInputSize) {
            // The + 1 makes the end a valid position, so an empty input can grow again.
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at(input.size() + 1)),
                         static_cast<std::uint8_t>(random()));
        }
        break;
    case 3:
        if (!input.empty()) {
            const std::size_t from = at(input.size());
            // Keeps the run inside the input: with 20 bytes and `from` at 15, at most 5 are left,
            // so `count` is 1 to 5.
            const std::size_t count = 1 + at(std::min<std::size_t>(input.size() - from, 16));
            input.erase(input.begin() + static_cast<std::ptrdiff_t>(from),
                        input.begin() + static_cast<std::ptrdiff_t>(from + count));
        }
        break;
    case 4:
        input.resize(at(input.size() + 1));
        break;
    default:
        if (!input.empty() && input.size() < kMaxInputSize / 2) {
            const std::size_t from = at(input.size());
            const std::size_t count = 1 + at(std::min<std::size_t>(input.size() - from, 64));
            // Copied out first, because a vector must not be given a range of its own elements to
            // insert.
            Input piece(input.begin() + static_cast<std::ptrdiff_t>(from),
                        input.begin() + static_cast<std::ptrdiff_t>(from + count));
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at(input.size() + 1)), piece.begin(),
                         piece.end());
        }
        break;
    }
}

void Run(const Input& input) {
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Input> seeds;
    for (int i = 1; i < argc; ++i) {
        std::vector<Input> found = ReadSeeds(argv[i]);
        seeds.insert(seeds.end(), found.begin(), found.end());
    }
    // Taken before the blank inputs are added, so the summary counts only seeds read from files.
    const std::size_t fromCorpus = seeds.size();
    seeds.push_back({});
    seeds.push_back(Input(64, 0x00));
    seeds.push_back(Input(64, 0xff));

    std::mt19937 random(20261224);
    std::size_t runs = 0;
    for (const Input& seed : seeds) {
        Run(seed);
        ++runs;
        // Mutations pile up on this copy from run to run, and a draw of one in eight returns it to
        // the seed. Inputs thus drift away from the seed without losing it for good.
        Input mutated = seed;
        for (int i = 0; i < kMutationsPerSeed; ++i) {
            const int steps = 1 + static_cast<int>(random() % 4);
            for (int s = 0; s < steps; ++s) MutateOnce(mutated, random);
            Run(mutated);
            ++runs;
            if (random() % 8 == 0) mutated = seed;
        }
    }
    // Reached only if no run aborted. Without a corpus, the three blank inputs give 3 * 4001 =
    // 12003 runs.
    std::printf("%zu inputs from %zu corpus seeds, no fault\n", runs, fromCorpus);
    return 0;
}
