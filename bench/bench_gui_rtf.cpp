// Reading a dictionary entry's rich text into the entry editor: one long
// paragraph of N characters with a word in bold every few words, read into
// the document of a text editor (laid out, as in the window). The time grows
// linearly with N. Runs without a display (offscreen platform).
#include "shell/ui/uGuiRtfText.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextEdit>

namespace {

QString LongParagraph(qsizetype characters)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ");
    const QString plain = QStringLiteral("Les pertes par transmission d\\'e9pendent ");
    const QString bold = QStringLiteral("{\\b de l'enveloppe} ");
    qsizetype text = 0;
    for (int i = 0; text < characters; ++i) {
        rtf += i % 4 == 3 ? bold : plain;
        text += i % 4 == 3 ? 16 : 40;
    }
    return rtf + QStringLiteral("\\par}");
}

void BM_RtfLongParagraph(benchmark::State& state)
{
    const QString rtf = LongParagraph(state.range(0));
    QTextEdit editor;
    editor.resize(600, 400);
    for (auto _ : state) {
        RtfToDocument(rtf, *editor.document());
        benchmark::DoNotOptimize(editor.document()->characterCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RtfLongParagraph)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
