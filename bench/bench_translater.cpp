// Speed of the dictionary look-up as the post-calculation uses it: the twelve
// month names ("manual_Month1".."manual_Month12") translated through the
// program's dictionary data/dico.kbm, in German, each calculation.
#include "uMemTable.h"
#include "uTranslater.h"

#include <benchmark/benchmark.h>

#include <QDir>

namespace {

QString DictionaryPath()
{
    const QString fromEnv = qEnvironmentVariable("HELVORA_SOURCE_DIR");
    const QString source = fromEnv.isEmpty() ? QStringLiteral(HELVORA_SOURCE_DIR) : fromEnv;
    return QDir(source).filePath(QStringLiteral("data/dico.kbm"));
}

}  // namespace

static void BM_MonthNames(benchmark::State& state)
{
    TMemTable dictionary(QStringLiteral("taDico"));
    try {
        dictionary.loadFromFile(DictionaryPath());
    } catch (...) {
        state.SkipWithError("data/dico.kbm not read; set HELVORA_SOURCE_DIR");
        return;
    }
    TTranslater translater(&dictionary, 1, false);
    QStringList keys;
    for (int m = 1; m <= 12; ++m)
        keys << QStringLiteral("Month%1").arg(m);
    QString result;
    bool isRTF = false;
    for (auto _ : state) {
        for (const QString& key : keys) {
            translater.TranslateManual(key, QStringLiteral("Mois"), result, isRTF, QString());
            benchmark::DoNotOptimize(result);
        }
    }
    state.counters["rows"] = dictionary.rowCount();
}
BENCHMARK(BM_MonthNames)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
