// HTTP client helpers: percent-encoding of typed values and form bodies.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/net/http_client.h"

namespace {

void BM_PercentEncodeMail(benchmark::State& state) {
  // In URL syntax '+' and '@' are reserved characters, while the letters, '.' and '-' around them
  // are not.
  const std::string mail = "some.player+quorlin@example-mail.com";
  for (auto _ : state) benchmark::DoNotOptimize(engine::percentEncode(mail));
}
BENCHMARK(BM_PercentEncodeMail);

void BM_PercentEncode1KiB(benchmark::State& state) {
  std::string value;
  // i % 256 runs through all byte values four times (1024 / 256), so NUL, control and non-ASCII
  // bytes are in the input too.
  for (int i = 0; i < 1024; ++i) value += static_cast<char>(i % 256);
  for (auto _ : state) benchmark::DoNotOptimize(engine::percentEncode(value));
  // Counts the 1024 input bytes of a pass, not the length of the encoded result.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_PercentEncode1KiB);

void BM_ChestFormBody(benchmark::State& state) {
  const engine::FormFields form = {{"id_user", "123456"}, {"id_chest", "2"}, {"chest_type", "1"}};
  for (auto _ : state) benchmark::DoNotOptimize(engine::formBody(form));
}
BENCHMARK(BM_ChestFormBody);

}  // namespace
