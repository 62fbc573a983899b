// Decoding and encoding speed of the Windows-1252 codec on a project-sized text.
#include "uCodepage.h"

#include <benchmark/benchmark.h>

static void BM_DecodeEncode(benchmark::State& state)
{
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "Area_B           =12.5\r\n";
    for (auto _ : state) {
        const QString t = DecodeCp1252(bytes);
        benchmark::DoNotOptimize(EncodeCp1252(t));
    }
}
BENCHMARK(BM_DecodeEncode);

BENCHMARK_MAIN();
