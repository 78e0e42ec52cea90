// quorvel-check's form reader on forms whose one token is as long as the file (a comment, an
// attribute), beside one as long in short comments: all three grow linearly.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "bench/Support.h"
#include "check/Form.h"

namespace quorvel::bench {

namespace {

enum class Token { Comment, Attribute, ShortComments };

// A form of one action after `bytes` bytes of the token's kind, written once per size and kind.
std::filesystem::path writeForm(Token token, std::int64_t bytes) {
    const std::array<const char*, 3> kinds{"comment", "attribute", "short"};
    std::filesystem::path path = scratchFolder() / ("form-" + std::string(kinds.at(static_cast<std::size_t>(token))) +
                                                    std::to_string(bytes) + ".ui");
    if (std::filesystem::exists(path)) {
        return path;
    }
    std::ofstream out(path, std::ios::binary);
    out << R"(<?xml version="1.0" encoding="UTF-8"?>)"
        << "\n"
        << R"(<ui version="4.0">)"
        << "\n";
    const std::string filler(static_cast<std::size_t>(bytes), 'x');
    if (token == Token::Comment) {
        out << "<!--" << filler << "-->\n";
    } else if (token == Token::Attribute) {
        out << R"(<widget class="QWidget" name=")" << filler << R"("/>)"
            << "\n";
    } else {
        const std::string comment = "<!--" + std::string(100, 'x') + "-->\n";
        for (std::int64_t written = 0; written < bytes; written += static_cast<std::int64_t>(comment.size())) {
            out << comment;
        }
    }
    out << R"(<action name="fileSave"/>)"
        << "\n</ui>\n";
    return path;
}

void readLongToken(benchmark::State& state, Token token) {
    const std::filesystem::path path = writeForm(token, state.range(0));
    for (auto _ : state) {
        const check::Form form = check::readForm(path.string());
        benchmark::DoNotOptimize(form.actions.size());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_formLongComment(benchmark::State& state) { readLongToken(state, Token::Comment); }
void BM_formLongAttribute(benchmark::State& state) { readLongToken(state, Token::Attribute); }
void BM_formShortComments(benchmark::State& state) { readLongToken(state, Token::ShortComments); }

}  // namespace

BENCHMARK(BM_formLongComment)->RangeMultiplier(4)->Range(1 << 18, 1 << 24)->Complexity(benchmark::oN);
BENCHMARK(BM_formLongAttribute)->RangeMultiplier(4)->Range(1 << 18, 1 << 24)->Complexity(benchmark::oN);
BENCHMARK(BM_formShortComments)->RangeMultiplier(4)->Range(1 << 18, 1 << 24)->Complexity(benchmark::oN);

}  // namespace quorvel::bench
