// One check of a typed password against a stored hash: the sign-in dialog runs it at every
// keystroke, so it should stay near 10 ms.
#include "data/Password.h"

#include <benchmark/benchmark.h>

namespace {

void PasswordCheck(benchmark::State& state)
{
    const QString stored = HashPassword(QStringLiteral("пароль 1"));
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordMatches(stored, QStringLiteral("пароль 2")));
}

}   // namespace

BENCHMARK(PasswordCheck)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
