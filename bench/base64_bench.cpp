// The base64 codec on a request-sized and on a large-description-sized input, beside
// Boost.Beast's own codec (the peer: the same work, strict decoding) and a plain copy of
// the same bytes.
#include <benchmark/benchmark.h>

#include <boost/beast/core/detail/base64.hpp>
#include <cstring>
#include <random>
#include <string>

#include "haptics/base64.h"

namespace {

using namespace F4VR_Quiverna;

std::string RandomBytes(std::size_t size) {
    std::mt19937 bytes(20240611u);
    std::string result(size, '\0');
    for (char& c : result) c = static_cast<char>(bytes() & 0xFFu);
    return result;
}

// Base64 text of exactly `size` characters, so that the decoder is fed as many bytes as
// the encoder and the copy are.
std::string Base64TextOf(std::size_t size) {
    std::string text = Base64Encode(RandomBytes(size / 4 * 3));
    text.resize(size, 'A');
    return text;
}

void BM_Base64Encode(benchmark::State& state) {
    const std::string input = RandomBytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string encoded = Base64Encode(input);
        benchmark::DoNotOptimize(encoded.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_Base64Encode)->Arg(100)->Arg(64 * 1024);

void BM_Base64Decode(benchmark::State& state) {
    const std::string input = Base64TextOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string decoded = Base64Decode(input);
        benchmark::DoNotOptimize(decoded.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_Base64Decode)->Arg(100)->Arg(64 * 1024);

// The peer returns its result in a new string, as ours does, so both pay one allocation.
void BM_BeastBase64Encode(benchmark::State& state) {
    namespace base64 = boost::beast::detail::base64;
    const std::string input = RandomBytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string encoded(base64::encoded_size(input.size()), '\0');
        encoded.resize(base64::encode(encoded.data(), input.data(), input.size()));
        benchmark::DoNotOptimize(encoded.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_BeastBase64Encode)->Arg(100)->Arg(64 * 1024);

void BM_BeastBase64Decode(benchmark::State& state) {
    namespace base64 = boost::beast::detail::base64;
    const std::string input = Base64TextOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string decoded(base64::decoded_size(input.size()) + 2, '\0');
        decoded.resize(base64::decode(decoded.data(), input.data(), input.size()).first);
        benchmark::DoNotOptimize(decoded.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_BeastBase64Decode)->Arg(100)->Arg(64 * 1024);

// The floor: the bytes moved once into a buffer that already exists.
void BM_MemcpyFloor(benchmark::State& state) {
    const std::string input = RandomBytes(static_cast<std::size_t>(state.range(0)));
    std::string output(input.size(), '\0');
    for (auto _ : state) {
        std::memcpy(output.data(), input.data(), input.size());
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_MemcpyFloor)->Arg(100)->Arg(64 * 1024);

// A copy into a new string, as the codec returns one: the floor plus an allocation.
void BM_StringCopyFloor(benchmark::State& state) {
    const std::string input = RandomBytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string output = input;
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_StringCopyFloor)->Arg(100)->Arg(64 * 1024);

}  // namespace
