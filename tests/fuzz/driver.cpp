// A small mutation driver for builds without libFuzzer: replays the seed files, then mutates them with a fixed
// seed for a bounded time. Usage: fuzz_scene_loader SECONDS SEED_FILE...
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SECONDS SEED_FILE...\n", argv[0]);
        return 2;
    }
    double seconds = std::atof(argv[1]);
    std::vector<std::string> corpus;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        corpus.push_back(s.str());
    }
    auto run = [](const std::string& s) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    for (auto& c : corpus) run(c);
    std::mt19937 rng(12345);
    const char* tokens[] = {"{", "}", "[", "]", ",", ":", "\"name\"", "\"components\"", "\"children\"",
                            "\"type\"", "\"fields\"", "null", "true", "1e308", "-1", "\"\"", "\"/\""};
    auto start = std::chrono::steady_clock::now();
    long runs = 0;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        std::string s = corpus[rng() % corpus.size()];
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits && !s.empty(); ++e) {
            size_t at = rng() % s.size();
            switch (rng() % 4) {
                case 0: s.erase(at, 1 + rng() % 8); break;
                case 1: s.insert(at, tokens[rng() % (sizeof(tokens) / sizeof(tokens[0]))]); break;
                case 2: s[at] = static_cast<char>(rng() % 256); break;
                default: s.insert(at, s.substr(rng() % s.size(), rng() % 32)); break;
            }
        }
        run(s);
        ++runs;
    }
    std::printf("fuzz_scene_loader: %ld mutated inputs, no crash\n", runs);
    return 0;
}
