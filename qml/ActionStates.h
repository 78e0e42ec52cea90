// ActionStates: layers of states in QML, over the names of their action files, for actions that bind to them.
#pragma once

#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlListProperty>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <memory>

#include "qml/Layer.h"

class QQmlContext;

namespace quorvel::qt {
class Tag;
class FileWatch;
}  // namespace quorvel::qt

namespace quorvel::qml {

/// The logging category ("quorvel.actionfile") in which the engine's warnings of the layers' files are printed.
Q_DECLARE_LOGGING_CATEGORY(lcActionFile)

/// Tells when the ActionStates that attached Quorvel objects follow by default may have changed.
class StatesRegistry : public QObject {
    Q_OBJECT

signals:
    /// An ActionStates became complete or went away.
    void changed();
};

/// The layers of states of a QML program: its Layer children, each with an action file and active
/// states, under the rule of the library's layers (a name grouped in some layers is on when, in
/// each of them, it shares a group with an active state). The names are those the layers' files
/// relate; an action reads what its name is given through the attached Quorvel properties, so
/// that its own bindings are never overwritten. The files are read when the object is complete
/// and again, every layer's, when the list changes or a layer's name, source or target does;
/// the diagnostics go to the QML engine's warnings with the file and line of each, printed in
/// lcActionFile. Each layer's Layer::read() comes once every layer is in, so that a handler may
/// change a layer: the layers are then read again.
class ActionStates : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQmlListProperty<quorvel::qml::Layer> layers READ layers)
    Q_PROPERTY(bool watching READ isWatching WRITE setWatching NOTIFY watchingChanged)
    Q_PROPERTY(int revision READ revision NOTIFY updated)
    Q_CLASSINFO("DefaultProperty", "layers")

public:
    /// No layers; nothing is read before componentComplete().
    explicit ActionStates(QObject* parent = nullptr);
    ~ActionStates() override;

    ActionStates(const ActionStates&) = delete;
    ActionStates& operator=(const ActionStates&) = delete;
    ActionStates(ActionStates&&) = delete;
    ActionStates& operator=(ActionStates&&) = delete;

    /// The layers, in the order given. A layer appended (pushed), or the list assigned, has every
    /// layer's file read again; a Layer in no list reads nothing.
    QQmlListProperty<Layer> layers();

    /// True while the layers' files (not resources) are watched; a change is read afresh and,
    /// when it reads whole, replaces the layer's relations; otherwise they stay, with a warning.
    /// A folder removed while watched is waited for (a warning at the layer says so once): when
    /// it is made again, its layers' files are watched and read afresh.
    bool isWatching() const { return watch != nullptr; }
    /// Sets isWatching().
    void setWatching(bool on);

    /// How many times the rule was applied; a binding that calls the functions below reads it to
    /// be evaluated again.
    int revision() const { return updates; }

    /// True once the files have been read.
    bool isLoaded() const { return core != nullptr; }

    /// True when some layer's file names `name`.
    Q_INVOKABLE bool relates(const QString& name) const;

    /// The enabled state the Enabled layers give the name; true for a name they do not group.
    Q_INVOKABLE bool isEnabled(const QString& name) const;

    /// The visibility the Visible layers give the name; true for a name they do not group.
    Q_INVOKABLE bool isVisible(const QString& name) const;

    /// Why the name is as it is: a line per property some layer decides ("editCut: disabled"),
    /// each followed by its layers' parts ("  selection: not allowed (:/selection.txt:1)"), or
    /// "NAME: in no group"; no final line feed.
    Q_INVOKABLE QString explain(const QString& name) const;

    /// What a person reads of why the name is off, in the language of the installed
    /// translators: the library's hints of the Enabled layers, then those of the Visible layers
    /// not said already, each translated with QCoreApplication::translate("quorvel", text), joined
    /// by "\n"; empty for a name that is on, in no group or related by no file. A binding that
    /// calls it reads `revision` and listens to hintsChanged().
    Q_INVOKABLE QString hint(const QString& name) const;

    /// Reads the layer's file afresh as a change on disk does; true when its relations were
    /// replaced; false, with a warning, when the file does not read whole (its relations stay);
    /// false for a name no layer of the list has, or before the files were first read.
    Q_INVOKABLE bool reload(const QString& layer);

    /// The ActionStates made last by `engine` that is complete and still there, or null.
    static ActionStates* latest(const QQmlEngine* engine);

    /// The first ActionStates made by `engine` that is complete and still there, or null.
    static ActionStates* first(const QQmlEngine* engine);

    /// What an attached Quorvel object (or a CommandModel) without `states` follows: the nearest
    /// complete ActionStates among the object's QML ancestors, else first() of its engine, or
    /// null. The ancestors are the object itself, then its parents (QObject parents and, for an
    /// item, parent items), nearest first; an ActionStates belongs to its QObject parent, the
    /// object it is declared in. An object without parents (the root of a component made
    /// later) looks from its QML context's objects, inner contexts first. Of several
    /// ActionStates at the same ancestor, the first made wins; so what was made last never
    /// decides.
    static ActionStates* followedBy(const QObject* object);

    /// Announces every change of followedBy(), latest() and first(), for any engine.
    static StatesRegistry& registry();

    /// Where the layers keep the state of a name its files relate, for a reader that asks it
    /// again at each update; null for a name they do not relate. Valid while namesVersion()
    /// stays.
    const qt::Tag* heldOf(const QString& name) const;
    /// Changes whenever heldOf() may answer otherwise for a name (the files read, or read again).
    quint64 namesVersion() const { return namesMade; }
    /// The enabled state the Enabled layers give the name held at `held`, as isEnabled() does.
    static bool isEnabled(const qt::Tag* held);
    /// The visibility the Visible layers give the name held at `held`, as isVisible() does.
    static bool isVisible(const qt::Tag* held);

    /// The id of `object` in `context` (its QML context), as QQmlContext::nameForObject gives
    /// it; in a context of many such objects, those the files name are found by their names,
    /// without a scan of every id each.
    QString idOf(const QObject* object, const QQmlContext* context) const;

    void classBegin() override;
    void componentComplete() override;

    /// A layer that keeps a name off (an Enabled layer) or hidden (a Visible one), with what
    /// would make it allow the name.
    struct BlockingLayer {
        QString layer;          ///< The layer's name.
        QStringList enabledBy;  ///< Its declared states that would allow the name, in byte order.
        QStringList labels;     ///< The label of each enabledBy state, in the same order; empty where none.
        QStringList hints;      ///< The layer's own hints for the name, untranslated, as its file writes them.
    };

    /// A name the layers' files relate, as the layers leave it.
    struct HeldName {
        QString name;                   ///< The name.
        bool enabled = true;            ///< The enabled state the Enabled layers give it.
        bool visible = true;            ///< The visibility the Visible layers give it.
        QList<BlockingLayer> blocking;  ///< The layers that disable it, then those that hide it, each in layer order.
    };

    /// Every name the layers' files relate, in byte order, with the layers that keep each
    /// disabled or hidden one so; made afresh at each call; none before the files are read.
    QList<HeldName> heldNames() const;

signals:
    /// The rule was applied: the names' states and reasons may have changed.
    void updated();
    /// isWatching() changed.
    void watchingChanged();
    /// The hints may read otherwise while the states stay: the language changed (a translator
    /// installed or removed, the engine's uiLanguage set) or a layer's labels did.
    void hintsChanged();

protected:
    /// Hears the application's QEvent::LanguageChange.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Core;

    static void appendLayer(QQmlListProperty<Layer>* list, Layer* layer);
    static qsizetype layerCount(QQmlListProperty<Layer>* list);
    static Layer* layerAt(QQmlListProperty<Layer>* list, qsizetype index);
    static void clearLayers(QQmlListProperty<Layer>* list);

    void addLayer(Layer* layer);
    void rebuild();
    void buildCore();
    bool read(Layer& layer, bool replacing, bool& clean);
    void applyActive(Layer& layer);
    void declareLabels(const Layer& layer);
    void announce();
    void watchFiles();
    void reloadChanged(const QStringList& paths);

    QList<QPointer<Layer>> layerList;
    std::unique_ptr<Core> core;  // made when complete, remade when a layer's definition changes
    bool complete = false;
    bool rebuilding = false;
    bool rebuildAgain = false;  // a layer changed while the layers were being built
    int updates = 0;
    std::unique_ptr<qt::FileWatch> watch;  // made while watching
    quint64 made = 0;                      // the order of making, for first()
    quint64 namesMade = 0;

    // The objects of one QML context that the files' names find there, by object.
    struct ContextIds {
        quint64 version = 0;  // namesMade when counted or indexed
        int scans = 0;        // ids looked for by a scan of the context's ids
        bool indexed = false;
        QHash<const QObject*, QString> ids;
    };
    mutable QHash<const QQmlContext*, ContextIds> contextIds;
};

}  // namespace quorvel::qml
