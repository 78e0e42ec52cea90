// ActionStates: layers of states over an ActionCollection as a QObject, bound to QActionGroups, reloaded live.
#pragma once

#include <QIODevice>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/Diagnostic.h"
#include "qt/ActionCollection.h"
#include "qt/ActionElement.h"

class QAction;
class QActionGroup;
class QEvent;
class QMenu;
class QMetaMethod;

namespace quorvel::qt {

class FileWatch;
class ShortcutClashes;

/// What a layer switches on its actions.
enum class Target { Enabled, Visible };

/// Where ActionStates shows the hints of the actions it holds, beside hint() and hintChanged().
enum class HintsIn {
    Nowhere,  ///< The program's own tooltips and status tips stay as they are (the default).
    Tips,     ///< Each held action's tooltip and status tip, its menus' tooltips and accessible descriptions.
};

/// Named layers of states over the actions and tags of an ActionCollection: each layer has its
/// relations (an action file) and its active states (a mode, "hasSelection"), and switches the
/// enabled state or the visibility of its actions. An action's enabled state is decided by the
/// layers that switch enabled, its visibility by those that switch visible: it is on when, in each
/// such layer whose groups hold it, it shares a group with one of the layer's active states. An
/// action that no layer of a kind groups keeps that property; one that they let go of (a removed
/// layer, a reload) gets back the state it had before they first switched it.
///
/// Every call that changes the layers applies the rule at once. A slot or a sink may call back
/// in, and the last call wins; it may also destroy this object, and the call in progress then
/// returns without touching it. A sink must not remove or reload the layer whose file it hears of. After each update,
/// each pair of enabled and visible actions of one window that have come to share a non-empty shortcut is warned of
/// once in lcActionFile
/// ("cut and copy share the shortcut Ctrl+X and are both enabled and visible"), and again only
/// after the pair has cleared.
class ActionStates : public QObject {
    Q_OBJECT

public:
    /// What adding a layer did.
    enum class AddResult {
        Added,                 ///< Added, its file read clean.
        AddedWithDiagnostics,  ///< Added, its file reported diagnostics (or could not be read).
        Refused,               ///< Not added: an empty name, or one taken.
    };
    Q_ENUM(AddResult)

    /// What reading a layer's file afresh did.
    enum class ReloadResult {
        Replaced,                 ///< The relations were replaced; the file read clean.
        ReplacedWithDiagnostics,  ///< The relations were replaced; some lines were reported.
        Kept,                     ///< The file could not be read whole: the old relations stay.
        Refused,                  ///< Nothing read: no such layer, or a layer read from a device.
    };
    Q_ENUM(ReloadResult)

    /// Layers over `collection` (not owned; it must outlive this object).
    explicit ActionStates(ActionCollection& collection, QObject* parent = nullptr);
    ~ActionStates() override;

    ActionStates(const ActionStates&) = delete;
    ActionStates& operator=(const ActionStates&) = delete;
    ActionStates(ActionStates&&) = delete;
    ActionStates& operator=(ActionStates&&) = delete;

    /// Adds a layer switching `target`, its relations read from `path` (a file or a resource,
    /// ":/..."), diagnostics to warningSink(), and applies the rule. False, adding nothing, for an
    /// empty or present layer name; otherwise the layer is added and the answer is whether its
    /// file read clean.
    bool addLayer(const QString& layer, const QString& path, Target target = Target::Enabled);

    /// As above, with the diagnostics (of this read and of every reload) going to `sink`.
    bool addLayer(const QString& layer, const QString& path, Target target, const actionGroup::DiagnosticSink& sink);

    /// As above, the relations read from an open device, as ActionCollection reads one; `name`
    /// stands for the file in diagnostics and in explain(). Such a layer is never reloaded.
    bool addLayer(const QString& layer, QIODevice& device, const QString& name, Target target = Target::Enabled,
                  const actionGroup::DiagnosticSink& sink = warningSink());

    /// As addLayer(layer, path, target, sink), telling a layer that was not added from one whose
    /// file did not read clean.
    AddResult tryAddLayer(const QString& layer, const QString& path, Target target = Target::Enabled,
                          const actionGroup::DiagnosticSink& sink = warningSink());

    /// As addLayer(layer, device, name, target, sink), telling the outcomes apart.
    AddResult tryAddLayer(const QString& layer, QIODevice& device, const QString& name, Target target = Target::Enabled,
                          const actionGroup::DiagnosticSink& sink = warningSink());

    /// The layers' names, in the order added.
    QStringList layers() const;

    /// True when a layer has that name.
    bool hasLayer(const QString& layer) const { return layerInfo.count(layer) != 0; }

    /// What the layer switches; Enabled for no such layer.
    Target target(const QString& layer) const;

    /// The layer's active states, in the order set; none for no such layer.
    QStringList states(const QString& layer) const;

    /// Why the action (or tag) of that name is enabled or disabled, shown or hidden: a line per
    /// property some layer decides ("editCut: disabled"), each followed by its layers' parts
    /// ("  selection: not allowed (selection.txt:1)"), "NAME: in no group" for a member no layer
    /// groups, or "NAME: no such member". Lines are joined by "\n", with no line feed at the end,
    /// as the library's Explanation::text() writes them.
    QString explain(const QString& name) const;

    /// What a person reads of why the action (or tag) of that name is disabled: the hints of the
    /// layers that switch enabled (their "#:" texts, or "Available in ..." made from the labels of
    /// the states that would enable it), each translated with QCoreApplication::translate in the
    /// context "quorvel", joined by "\n". Empty for an enabled action, one in no group, and no member.
    /// explain() stays the developer's text.
    QString hint(const QString& name) const;

    /// Declares the program's own states of the layer, each with its label for people (a message
    /// id of the context "quorvel"; empty for none), in place of those it declared before. They
    /// count for the hints beside the states the layer's files declare ("#: NAME = TEXT") and
    /// those its bound group shows; the program's label stands over both. False for no such layer.
    bool declareStates(const QString& layer, const QMap<QString, QString>& labels);

    /// The layer's declared states with their labels (empty for none): its files', its bound
    /// group's and the program's; none for no such layer.
    QMap<QString, QString> stateLabels(const QString& layer) const;

    /// Shows the hints where `where` says, from now on: with HintsIn::Tips, each held action's
    /// tooltip and status tip is its hint while it has one (its own again while it has none, and
    /// after HintsIn::Nowhere), the menus showing such actions show tooltips and let the keyboard
    /// reach disabled items (unless the program gave a menu a style of its own), and those items
    /// describe themselves to assistive technology with the hint. Call it before assistive
    /// technology first asks for the menus' items. An application keeps its own tips until it asks.
    void showHints(HintsIn where);

    /// Where the hints are shown; HintsIn::Nowhere at first.
    HintsIn hintsShown() const { return hintsIn; }

    /// Makes the layer follow the group: the checked action (its data() string when set, else its
    /// objectName) is the layer's one state, no checked action no state; setting the layer's
    /// states checks the matching action, or none, and states the group cannot show (more than
    /// one, or one that no action of the group stands for) are refused. The group's check as it
    /// is now wins; clicks and checks made in code are followed for the actions the group holds
    /// now, by every layer bound to the group. Once the slots of a change have returned, the
    /// group shows the layer's state, also when a slot set it otherwise. False for no such layer
    /// or a null group. The group is not owned; binding again replaces the layer's group. The
    /// group's actions are declared states of the layer, labelled by their text without '&'
    /// where the layer's files give them no label.
    bool bind(const QString& layer, QActionGroup* group);

    /// Ends the layer's binding: the group and the layer no longer follow each other. False for
    /// no such layer and for a layer not bound.
    bool unbind(const QString& layer);

    /// Watches each layer's file (not resources nor devices), saves by rename included; on a
    /// change the layer is read afresh and, when it read whole, its relations are replaced and
    /// the rule applied again. A file that cannot be read or fails partway keeps the old
    /// relations, and a warning says so. A folder removed or renamed away while watched is waited
    /// for (a warning says so once): when it is made again, its layers' files are watched and read
    /// afresh.
    void setWatching(bool on);

    /// True while watching.
    bool isWatching() const { return watch != nullptr; }

    /// A layer that keeps an action off or hidden, with what would make it allow the action.
    struct BlockingLayer {
        QString layer;          ///< The layer's name.
        QStringList enabledBy;  ///< Its declared states that would allow the action, in byte order.
        QStringList labels;     ///< The label of each enabledBy state, in the same order; empty where none.
        QStringList hints;      ///< The layer's own hints for the action, as its file writes them.
    };

    /// An action the collection holds, as the layers leave it.
    struct HeldAction {
        QString name;                   ///< Its member name.
        QPointer<QAction> action;       ///< The action; null once Qt has destroyed it.
        bool enabled = true;            ///< The enabled state last given.
        bool visible = true;            ///< The visibility last given.
        QList<BlockingLayer> blocking;  ///< The layers that disable it, then those that hide it, each in layer order.
    };

    /// Every action the collection holds (its tags left out), in name order, with the layers
    /// that keep each disabled or hidden one so; made afresh at each call.
    QList<HeldAction> heldActions() const;

public slots:
    /// Makes `names` the layer's active states and applies the rule; false, changing nothing,
    /// for no such layer, a name that is not a member, or states a bound layer's group cannot
    /// show. The same states again update only to retry an update that failed.
    bool setStates(const QString& layer, const QStringList& names);

    /// Adds one active state to the layer; false, changing nothing, for no such layer or member,
    /// or states a bound layer's group cannot show.
    bool addState(const QString& layer, const QString& name);

    /// Leaves the layer without active states; false for no such layer.
    bool clearStates(const QString& layer);

    /// Gives each layer named in `byLayer` those active states, in one update of each kind of
    /// layer; the other layers keep theirs. False, changing nothing, when some name is no layer,
    /// some state no member, or some bound layer's states its group cannot show.
    bool setLayerStates(const QMap<QString, QStringList>& byLayer);

    /// Removes the layer with its relations, states and binding, and applies the rule: its
    /// actions follow the other layers, and those no layer of its kind groups any more return to
    /// the state they had before the layers first switched them. False for no such layer.
    bool removeLayer(const QString& layer);

    /// Applies the rule of every layer to the actions again (after relations changed in code).
    void update();

    /// Reads the layer's file afresh as a change on disk does; true when its relations were
    /// replaced. False for no such layer or one read from a device.
    bool reload(const QString& layer);

    /// As reload(layer), telling the outcomes apart.
    ReloadResult tryReload(const QString& layer);

signals:
    /// The layer's active states changed.
    void statesChanged(const QString& layer, const QStringList& states);

    /// The rule was applied to the actions.
    void actionsUpdated();

    /// The layer's file was read afresh; `clean` when no diagnostic was reported and the
    /// relations were replaced, `result` what the reading did.
    void reloaded(const QString& layer, bool clean, quorvel::qt::ActionStates::ReloadResult result);

    /// The hint of the action (or tag) of that name changed: after an update, a reload, declared
    /// states or a language change (QEvent::LanguageChange reaching the application). Widgets
    /// showing the action are told of a changed accessible description after the slots return.
    void hintChanged(const QString& name, const QString& hint);

protected:
    /// Refreshes the hints when the application's language changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

    /// Starts following the hints when hintChanged is first connected.
    void connectNotify(const QMetaMethod& signal) override;

private:
    using Layers = actionGroup::ActionStates<ActionElement>;

    // The two kinds of layers, shared with every call in progress, so that an update outlives
    // this object when a slot destroys it.
    struct Engine {
        explicit Engine(ActionCollection& collection);
        Layers enabling;
        Layers showing;
    };

    class Alive;

    struct LayerInfo {
        Target target = Target::Enabled;
        QString path;  // empty for a device
        actionGroup::DiagnosticSink sink;
        QPointer<QActionGroup> group;
        std::vector<QMetaObject::Connection> bindings;
        QStringList announced;                    // the states statesChanged last told
        QMap<QString, QString> declared;          // the program's states and labels
        std::map<std::string, std::string> told;  // the states and labels told to the layers
    };

    struct ReadResult {
        bool clean = false;     // no diagnostic reported
        bool replaced = false;  // the relations read afresh replaced the old ones
    };

    Layers& layersOf(Target target) { return target == Target::Visible ? engine->showing : engine->enabling; }
    const Layers& layersOf(Target target) const {
        return target == Target::Visible ? engine->showing : engine->enabling;
    }
    const LayerInfo* info(const QString& layer) const;
    AddResult addReadLayer(const QString& layer, QIODevice& device, const QString& name, Target target,
                           const QString& path, const actionGroup::DiagnosticSink& sink);
    ReadResult read(const QString& layer, QIODevice& device, const QString& name, bool replacing);
    bool changeStates(const QString& layer, const QStringList& names);
    static bool canShow(const LayerInfo& layer, const std::vector<std::string>& wanted);
    void settle(const QString& layer, const Alive& alive);
    void settleGroupAndSignal(const QString& layer, const Alive& alive);
    void announceStates(const QString& layer);
    void announceUpdate();
    void warnOfShortcutClashes();
    void checkBoundAction(const QString& layer);
    void followGroup(const QString& layer);
    void watchPaths();
    void reloadChanged(const QStringList& paths);
    bool unbindGroup(const QString& layer);
    bool declareLayer(const QString& layer);
    bool followsHints() const;
    void refreshHints();
    void showTips(const QString& name, const QString& hint);
    void showInMenus(const QAction* action);
    void restoreTips();
    std::optional<QString> describe(const QAction* action) const;

    ActionCollection& actions;
    std::shared_ptr<Engine> engine;
    QStringList order;
    std::map<QString, LayerInfo> layerInfo;
    std::unique_ptr<FileWatch> watch;  // made while watching
    QSet<QString> syncing;             // layers being made to agree with their group: they do not follow its echo
    std::unique_ptr<ShortcutClashes> clashes;  // the pairs of actions told to share a shortcut

    // The tips an action had before it showed its hint, given back when it has none.
    struct OwnTips {
        QPointer<QAction> action;
        QString toolTip;  // empty: the one Qt makes from the text
        QString statusTip;
    };
    // A menu made to show tooltips and reach disabled items, and what it showed before.
    struct ShownMenu {
        QPointer<QMenu> menu;
        bool toolTipsVisible = false;
    };
    HintsIn hintsIn = HintsIn::Nowhere;
    bool hintsKnown = false;             // `known` holds every member's hint as last told
    std::map<QString, QString> known;    // by member name, the hints not empty
    std::map<QString, OwnTips> ownTips;  // by member name
    std::vector<ShownMenu> shownMenus;
};

}  // namespace quorvel::qt
