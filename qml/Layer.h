// Layer: one layer of an ActionStates in QML, its relations read from an action file and its active states.
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

namespace quorvel::qml {

/// One layer of states: a name, the action file of its relations (`source`: a file, relative to
/// the QML file that names it, "qrc:/..." or ":/..." for a resource; a string, so that QML leaves
/// ":/..." as it is, and a path, "#", "?" and "%" in it included, is never read as a URL), what
/// it switches (`target`)
/// and its active states (`active`, a mode, "hasSelection"), which a binding may drive; `labels`
/// declares states of the layer with their labels for people (`({ edit: qsTr("Edit mode") })`).
class Layer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY definitionChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY definitionChanged)
    Q_PROPERTY(Target target READ target WRITE setTarget NOTIFY definitionChanged)
    Q_PROPERTY(QStringList active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QVariantMap labels READ labels WRITE setLabels NOTIFY labelsChanged)
    Q_PROPERTY(bool clean READ isClean NOTIFY read)

public:
    /// What the layer switches: the enabled state or the visibility of the names it groups.
    enum Target { Enabled, Visible };
    Q_ENUM(Target)

    /// A layer without name, source or active states, switching Enabled.
    explicit Layer(QObject* parent = nullptr);

    /// The layer's name, unique among the layers of its ActionStates.
    QString name() const { return layerName; }
    /// Sets name().
    void setName(const QString& name);

    /// Where its relations are read from, as given.
    QString source() const { return sourceName; }
    /// Sets source().
    void setSource(const QString& source);

    /// What it switches.
    Target target() const { return switched; }
    /// Sets target().
    void setTarget(Target target);

    /// Its active states, as given.
    QStringList active() const { return activeNames; }
    /// Sets active(); a name that no layer's file relates is warned of, and the states stay.
    void setActive(const QStringList& names);

    /// The program's own states of the layer, each with its label (a text for people, translated
    /// as a hint is; empty for none), beside those its file declares; a state labelled in both
    /// shows this label.
    QVariantMap labels() const { return stateLabels; }
    /// Sets labels().
    void setLabels(const QVariantMap& labels);

    /// True when the last read of its file reported no diagnostic and its relations were taken;
    /// false before its first read, and for a layer in no ActionStates, which reads nothing.
    bool isClean() const { return lastClean; }

    /// The file name or resource path the source stands for, resolved against the QML file that
    /// made the layer: ":/..." for a resource, a local path otherwise.
    QString path() const;

    /// The source as a URL for the QML engine's messages: "qrc:/..." or "file:///...".
    QUrl location() const;

    /// Records the outcome of a read and signals it; for ActionStates.
    void setRead(bool clean);

signals:
    /// The name, the source or the target changed.
    void definitionChanged();
    /// The active states changed.
    void activeChanged();
    /// The labels changed.
    void labelsChanged();
    /// The file was read, at first or again; `clean` as isClean().
    void read(bool clean);

private:
    QString layerName;
    QString sourceName;
    Target switched = Enabled;
    QStringList activeNames;
    QVariantMap stateLabels;
    bool lastClean = false;
};

}  // namespace quorvel::qml
