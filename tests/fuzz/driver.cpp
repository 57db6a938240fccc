// A small mutation driver for builds without libFuzzer, run inside the test suite: replays the seeds, then mutates
// them with a fixed seed for a bounded time, splicing in the tokens of a libFuzzer dictionary when one is given.
// Usage: fuzz_<target> SECONDS [-dict=FILE] SEED_FILE_OR_FOLDER...
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The quoted value of each dictionary line (name="value" or "value"), with \\, \" and \xNN undone.
std::vector<std::string> ReadDictionary(const std::filesystem::path& p) {
    std::vector<std::string> out;
    std::istringstream lines(ReadAll(p));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t open = line.find('"');
        const size_t close = line.rfind('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
        std::string token;
        for (size_t i = open + 1; i < close; ++i) {
            if (line[i] != '\\' || i + 1 >= close) {
                token += line[i];
            } else if (line[i + 1] == 'x' && i + 3 < close) {
                token += static_cast<char>(std::strtol(line.substr(i + 2, 2).c_str(), nullptr, 16));
                i += 3;
            } else {
                token += line[++i];
            }
        }
        out.push_back(token);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SECONDS [-dict=FILE] SEED_FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    const std::string name = std::filesystem::path(argv[0]).filename().string();
    const double seconds = std::atof(argv[1]);
    std::vector<std::string> corpus;
    std::vector<std::string> tokens = {"{", "}", "[", "]", ",", ":", "null", "true", "1e308", "-1", "\"\"", "\"/\""};
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-dict=", 0) == 0) {
            for (auto& t : ReadDictionary(arg.substr(6))) tokens.push_back(t);
        } else if (std::filesystem::is_directory(arg)) {
            for (auto& e : std::filesystem::directory_iterator(arg))
                if (e.is_regular_file()) corpus.push_back(ReadAll(e.path()));
        } else {
            corpus.push_back(ReadAll(arg));
        }
    }
    if (corpus.empty()) corpus.push_back("{}");
    auto run = [](const std::string& s) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    for (auto& c : corpus) run(c);
    std::mt19937 rng(12345);
    const auto start = std::chrono::steady_clock::now();
    long runs = 0;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        std::string s = corpus[rng() % corpus.size()];
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits && !s.empty(); ++e) {
            const size_t at = rng() % s.size();
            switch (rng() % 5) {
                case 0: s.erase(at, 1 + rng() % 8); break;
                case 1: s.insert(at, tokens[rng() % tokens.size()]); break;
                case 2: s[at] = static_cast<char>(rng() % 256); break;
                case 3: s.insert(at, s.substr(rng() % s.size(), rng() % 32)); break;
                default: {
                    // A token in place of a token-sized piece: keeps the file's shape more often than an insert.
                    const std::string& t = tokens[rng() % tokens.size()];
                    s.replace(at, std::min(t.size(), s.size() - at), t);
                    break;
                }
            }
        }
        run(s);
        ++runs;
    }
    std::printf("%s: %zu seeds and %ld mutated inputs, no crash\n", name.c_str(), corpus.size(), runs);
    return 0;
}
