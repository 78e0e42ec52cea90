// quorvel-bench-qml: a layer's switch through the attached Quorvel properties against the plain QML
// binding it stands for, and the start-up of objects that read them, N objects over two modes.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>
#include <QtGlobal>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>

#include "bench/QtMain.h"

namespace quorvel::bench {

namespace {

// The module's build folder, which bench/qml/CMakeLists.txt names; without it, QML_IMPORT_PATH.
#ifdef QUORVEL_QML_IMPORT_PATH
const char* const kImportPath = QUORVEL_QML_IMPORT_PATH;
#else
const char* const kImportPath = "";
#endif

// The CPU time of the calling thread: on a machine shared with other work, the time a switch
// waited for a processor would swamp what it costs.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<Clock>;

    static time_point now() {
        timespec spent{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
        return time_point(std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec));
    }
};

// Switches per timed stretch, alternating between the two modes.
constexpr int kBatch = 8;

// How the objects are named: by their id, or by Quorvel.name beside no id.
enum class Naming { Id, QuorvelName };

// Object i is enabled in mode "edit" for an even i, in "view" for an odd one.
const char* modeOf(int i) { return i % 2 == 0 ? "edit" : "view"; }

// A folder holding the layer's file, "MODE <+> aI" for each object, and the QML files of both
// sides, made once per shape.
class Files {
public:
    explicit Files(int count) {
        QByteArray relations;
        for (int i = 0; i < count; ++i) {
            relations += QByteArray(modeOf(i)) + " <+> a" + QByteArray::number(i) + "\n";
        }
        write(QStringLiteral("modes.txt"), relations);
    }

    // The file of N objects, each `object` with "%1" standing for its index and "%2" for its mode,
    // under a root whose `mode` switches them, with `layers` beside them.
    QUrl qml(const QString& name, int count, const QString& object, const QString& layers) {
        QByteArray text = "import QtQuick\nimport Quorvel\nItem {\n    id: root\n    property string mode: \"edit\"\n";
        text += layers.toUtf8();
        for (int i = 0; i < count; ++i) {
            text += QString(object)
                        .replace(QLatin1String("%1"), QString::number(i))
                        .replace(QLatin1String("%2"), QLatin1String(modeOf(i)))
                        .toUtf8() +
                    "\n";
        }
        text += "}\n";
        return QUrl::fromLocalFile(write(name, text));
    }

private:
    QString write(const QString& name, const QByteArray& bytes) {
        QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }

    QTemporaryDir folder;
};

QQmlEngine& engine() {
    static QQmlEngine the;
    static const bool imported = [] {
        // QML_IMPORT_PATH, where set, names the module to measure (another build of it).
        if (qEnvironmentVariableIsEmpty("QML_IMPORT_PATH") && *kImportPath != '\0') {
            the.addImportPath(QString::fromUtf8(kImportPath));
        }
        return true;
    }();
    static_cast<void>(imported);
    return the;
}

const QString kLayers =
    QStringLiteral(R"(    ActionStates { Layer { name: "mode"; source: "modes.txt"; active: [root.mode] } }
)");

QString quorvelObject(Naming naming) {
    return naming == Naming::Id
               ? QStringLiteral("    QtObject { id: a%1; property bool enabled: Quorvel.enabled }")
               : QStringLiteral(R"(    QtObject { Quorvel.name: "a%1"; property bool enabled: Quorvel.enabled })");
}

QString plainObject(Naming naming) {
    return naming == Naming::Id
               ? QStringLiteral(R"(    QtObject { id: a%1; property bool enabled: root.mode === "%2" })")
               : QStringLiteral(R"(    QtObject { property bool enabled: root.mode === "%2" })");
}

// What a side's objects read: the layer's attached state, or a plain binding.
enum class Reading { Layer, Plain };

// One side of the comparison: its component, and its objects once made. A type of its own per
// side, so that a profiler (callgrind) counts each side's calls apart.
template <Reading reading>
struct Side {
    std::unique_ptr<QQmlComponent> component;
    std::unique_ptr<QObject> root;
    QList<QObject*> objects;

    explicit Side(const QUrl& url) : component(std::make_unique<QQmlComponent>(&engine(), url)) {}

    [[gnu::noinline]] bool make() {
        // The side in the code, so that no linker folds the two sides' functions into one.
        benchmark::DoNotOptimize(reading);
        root.reset(component->create());
        if (root == nullptr) {
            qWarning().noquote() << component->errorString();
            return false;
        }
        objects = root->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly);
        objects.removeIf([](const QObject* each) { return !each->property("enabled").isValid(); });
        return true;
    }

    [[gnu::noinline]] Clock::duration switchBatch() {
        benchmark::DoNotOptimize(reading);
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            root->setProperty("mode", i % 2 == 0 ? "view" : "edit");
        }
        return Clock::now() - start;
    }
};

bool sameStates(const Side<Reading::Layer>& left, const Side<Reading::Plain>& right) {
    if (left.objects.size() != right.objects.size()) {
        return false;
    }
    for (qsizetype i = 0; i < left.objects.size(); ++i) {
        if (left.objects[i]->property("enabled").toBool() != right.objects[i]->property("enabled").toBool()) {
            return false;
        }
    }
    return true;
}

// A switch of the layer's mode, every object changing state, beside the same switch of the plain
// bindings in the same iteration; the manual time is the layer's per switch, `ratio` layer time /
// plain time.
void BM_QmlSwitchAgainstBinding(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const auto naming = static_cast<Naming>(state.range(1));
    Files files(count);
    Side<Reading::Layer> layered(files.qml(QStringLiteral("layered.qml"), count, quorvelObject(naming), kLayers));
    Side<Reading::Plain> plain(files.qml(QStringLiteral("plain.qml"), count, plainObject(naming), QString()));
    if (!layered.make() || !plain.make() || layered.objects.size() != count) {
        state.SkipWithError("the QML files did not make their objects");
        return;
    }
    Clock::duration layeredTime{};
    Clock::duration plainTime{};
    for (auto _ : state) {
        const auto layer = layered.switchBatch();
        const auto binding = plain.switchBatch();
        layeredTime += layer;
        plainTime += binding;
        state.SetIterationTime(std::chrono::duration<double>(layer).count() / kBatch);
    }
    if (!sameStates(layered, plain)) {
        state.SkipWithError("the layer and the plain bindings left different states");
        return;
    }
    const auto switches = static_cast<double>(state.iterations()) * kBatch;
    state.counters["plain_us"] = std::chrono::duration<double, std::micro>(plainTime).count() / switches;
    state.counters["ratio"] =
        std::chrono::duration<double>(layeredTime).count() / std::chrono::duration<double>(plainTime).count();
}

// The making of N objects that read Quorvel.enabled, their layer's file read, beside the making
// of as many plain bindings; the manual time is the layered file's, `us_per_object` it per object.
void BM_QmlStartUp(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const auto naming = static_cast<Naming>(state.range(1));
    Files files(count);
    Side<Reading::Layer> layered(files.qml(QStringLiteral("layered.qml"), count, quorvelObject(naming), kLayers));
    Side<Reading::Plain> plain(files.qml(QStringLiteral("plain.qml"), count, plainObject(naming), QString()));
    // Made once untimed: the first making of a file also makes what Qt keeps of its types.
    if (!layered.make() || !plain.make()) {
        state.SkipWithError("the QML files did not make their objects");
        return;
    }
    layered.root.reset();
    plain.root.reset();
    Clock::duration layeredTime{};
    Clock::duration plainTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        const bool madeLayered = layered.make();
        const auto layer = Clock::now() - start;
        start = Clock::now();
        const bool madePlain = plain.make();
        plainTime += Clock::now() - start;
        if (!madeLayered || !madePlain) {
            state.SkipWithError("the QML files did not make their objects");
            return;
        }
        layeredTime += layer;
        state.SetIterationTime(std::chrono::duration<double>(layer).count());
        // Destroyed outside the time, as a program's objects outlive its start.
        layered.root.reset();
        plain.root.reset();
    }
    const auto made = static_cast<double>(state.iterations()) * count;
    state.counters["us_per_object"] = std::chrono::duration<double, std::micro>(layeredTime).count() / made;
    state.counters["plain_us_per_object"] = std::chrono::duration<double, std::micro>(plainTime).count() / made;
}

void shapes(benchmark::internal::Benchmark* bench) {
    for (const int count : {100, 1000, 10000}) {
        for (const Naming naming : {Naming::Id, Naming::QuorvelName}) {
            bench->Args({count, static_cast<int>(naming)});
        }
    }
    bench->ArgNames({"N", "by_name"});
}

}  // namespace

BENCHMARK(BM_QmlSwitchAgainstBinding)->Apply(shapes)->UseManualTime()->MinTime(0.05)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QmlStartUp)->Apply(shapes)->UseManualTime()->MinTime(0.05)->Unit(benchmark::kMicrosecond);

}  // namespace quorvel::bench

int main(int argc, char** argv) { return quorvel::bench::runQtBenchmarks<QGuiApplication>(argc, argv); }
