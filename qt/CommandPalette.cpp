// CommandPalette: every action of the layers' collection in a filtered list, with why a disabled one is off and how to
// turn it on.
#include "qt/CommandPalette.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QVector>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "qt/ActionElement.h"
#include "qt/StdString.h"

namespace quorvel::qt {

namespace {

// A state's label or a hint is a message id of the files' own language, translated as every text
// of the adapter is.
std::string translated(const std::string& id) {
    // Qt gives back the id itself when no translation is installed for it, so an untranslated
    // message still reads as its source text.
    return QCoreApplication::translate("quorvel", id.c_str()).toStdString();
}

// The text a menu shows: a lone '&' marks the mnemonic, "&&" stands for '&'.
QString withoutMnemonic(const QString& text) {
    // The character after an '&' is copied without being examined, which is what turns "&&" into
    // one '&': "&Save && Quit" becomes "Save & Quit". An '&' that ends the text has nothing after
    // it and is dropped.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            ++i;
            if (i == text.size()) {
                break;
            }
        }
        out += text[i];
    }
    return out;
}

// "A", "A or B", "A, B or C", from the two patterns translators are given.
QString joinedList(const QStringList& items, const QString& pair, const QString& last) {
    // value(0) yields an empty string for an empty list, so no items give an empty result and one
    // item comes back unchanged.
    QString out = items.value(0);
    for (qsizetype i = 1; i < items.size(); ++i) {
        // The result so far is fed back in as %1: for A, B, C the first pass makes "A, B" from the
        // pair pattern and the second "A, B or C" from the last one. Both arguments go into a
        // single arg() call, so a "%1" or "%2" inside an item is not replaced in its turn.
        out = (i + 1 == items.size() ? last : pair).arg(out, items[i]);
    }
    return out;
}

// A snapshot of one action, taken by refresh(), so it can be sorted, filtered and painted without
// asking the action again. The hint, onIn and blocking are filled for a disabled action and stay
// empty for an enabled one.
struct Entry {
    QString name;
    QString text;
    QString shortcut;
    // Guarded because the action may be deleted between the listing and the Enter that runs it.
    QPointer<QAction> action;
    bool enabled = false;
    QString hint;
    QString onIn;
    QList<ActionStates::BlockingLayer> blocking;
};

// In pixels. The delegate's paint() and sizeHint() both build on it, so the height reserved for a
// row matches what is drawn in it.
constexpr int kMargin = 4;

}  // namespace

// Every action held, and the rows of those the filter lets through, in the order of their texts.
class CommandPalette::Model : public QAbstractListModel {
public:
    explicit Model(QObject* parent) : QAbstractListModel(parent) {}

    void setEntries(QVector<Entry> entries) {
        // Equal texts are ordered by name, since std::sort does not keep the order of equal
        // elements and such rows could otherwise trade places from one refresh to the next.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            const int byText = a.text.compare(b.text, Qt::CaseInsensitive);
            return byText != 0 ? byText < 0 : a.name < b.name;
        });
        beginResetModel();
        // The rows are indexes into this vector, so choose() has to rebuild them before the reset
        // ends and views read the model again. The filter is kept: new entries are filtered by
        // what was typed before.
        all = std::move(entries);
        choose();
        endResetModel();
    }

    // Spaces around the text don't count: " save " matches as "save", and a filter of blanks lists
    // everything. The reset makes the view lose its current row, so the caller has to set one
    // afterwards.
    void setFilter(const QString& text) {
        beginResetModel();
        filter = text.trimmed();
        choose();
        endResetModel();
    }

    // The row must be a listed one. The reference points into the model and ends with the next
    // setEntries(), so copy what is needed before running code that may refresh the list.
    const Entry& entry(int row) const { return all.at(shown.at(row)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // A valid parent is a row, and rows have no children: the model is flat.
        return parent.isValid() ? 0 : static_cast<int>(shown.size());
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // A disabled action stays selectable: the keyboard reaches it, to hear why it is off.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const Entry& each = entry(index.row());
        switch (role) {
            case Qt::DisplayRole: return each.text;
            case Qt::ToolTipRole: {
                QStringList parts;
                for (const QString& part : {each.hint, each.onIn}) {
                    if (!part.isEmpty()) {
                        parts << part;
                    }
                }
                // An invalid variant means no tooltip, which is the case for an enabled action,
                // whose hint and onIn are both empty.
                return parts.isEmpty() ? QVariant() : QVariant(parts.join(QLatin1Char('\n')));
            }
            case Qt::AccessibleTextRole: {
                QString text = each.text;
                if (!each.shortcut.isEmpty()) {
                    // The shortcut and the state are drawn apart from the text, so a screen reader
                    // gets them here in one string, such as "Save, Ctrl+S, unavailable".
                    text = CommandPalette::tr("%1, %2").arg(text, each.shortcut);
                }
                return each.enabled ? text : CommandPalette::tr("%1, unavailable").arg(text);
            }
            // A disabled action without a hint is described by the states it is on in instead.
            case Qt::AccessibleDescriptionRole: return each.hint.isEmpty() ? each.onIn : each.hint;
            case NameRole: return each.name;
            case ShortcutRole: return each.shortcut;
            case EnabledRole: return each.enabled;
            case HintRole: return each.hint;
            case OnInRole: return each.onIn;
            default: return {};
        }
    }

private:
    // Walks the entries in their sorted order, so the rows come out sorted too and typing never
    // needs a new sort.
    void choose() {
        shown.clear();
        for (qsizetype i = 0; i < all.size(); ++i) {
            const Entry& each = all[i];
            if (filter.isEmpty() || each.text.contains(filter, Qt::CaseInsensitive) ||
                each.name.contains(filter, Qt::CaseInsensitive)) {
                shown.push_back(i);
            }
        }
    }

    QVector<Entry> all;
    // For each row, the index of its entry in `all`; valid for the present content of `all` alone.
    QVector<qsizetype> shown;
    QString filter;
};

// A row: the text and, at the right, the shortcut; below a disabled action's text, greyed as it
// is, its hint and the states it is on in.
class CommandPalette::Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem look(option);
        initStyleOption(&look, index);
        const QString text = look.text;
        // With its text taken out, the style draws just the row's background and selection; the
        // text is painted below by hand, because it shares its line with the shortcut and may have
        // a second line under it.
        look.text.clear();
        const QWidget* const widget = look.widget;
        const QStyle* const style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &look, painter, widget);

        // Read from the role and not from the option's state: flags() reports disabled actions as
        // enabled items so that they can be selected, and the state would not tell them apart.
        const bool enabled = index.data(EnabledRole).toBool();
        const bool selected = (look.state & QStyle::State_Selected) != 0;
        QColor color = look.palette.color(enabled ? QPalette::Normal : QPalette::Disabled,
                                          selected ? QPalette::HighlightedText : QPalette::Text);
        if (!enabled && selected) {
            // Styles give the highlighted text one colour whatever its state: greyed, it is
            // mixed with the highlight.
            color = mixed(color, look.palette.color(QPalette::Highlight));
        }
        const QFontMetrics& metrics = look.fontMetrics;
        const QRect area = look.rect.adjusted(2 * kMargin, kMargin, -2 * kMargin, -kMargin);
        QRect line(area.left(), area.top(), area.width(), metrics.height());

        // The painter is shared by all the rows of the view, so the pen set here must not outlast
        // this row.
        painter->save();
        painter->setPen(color);
        const QString shortcut = index.data(ShortcutRole).toString();
        const int shortcutWidth = shortcut.isEmpty() ? 0 : metrics.horizontalAdvance(shortcut) + 4 * kMargin;
        painter->drawText(line, Qt::AlignRight | Qt::AlignVCenter, shortcut);
        painter->drawText(line.adjusted(0, 0, -shortcutWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(text, Qt::ElideRight, line.width() - shortcutWidth));
        const QString detail = details(index);
        if (!detail.isEmpty()) {
            line.translate(0, metrics.height());
            painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(detail, Qt::ElideRight, line.width()));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Must agree with paint(), which draws a second line exactly when details() is not empty.
        // With a font 16 pixels high a row is 24 or 40 pixels tall.
        const int lines = details(index).isEmpty() ? 1 : 2;
        return {option.rect.width(), lines * option.fontMetrics.height() + 2 * kMargin};
    }

private:
    // Three parts of the first colour to two of the second, for each channel: 1.0 over 0.0 gives
    // 0.6. The alpha of both is ignored and the result is opaque.
    static QColor mixed(const QColor& a, const QColor& b) {
        return QColor::fromRgbF((a.redF() * 3 + b.redF() * 2) / 5, (a.greenF() * 3 + b.greenF() * 2) / 5,
                                (a.blueF() * 3 + b.blueF() * 2) / 5);
    }

    static QString details(const QModelIndex& index) {
        const QString hint = index.data(HintRole).toString();
        const QString onIn = index.data(OnInRole).toString();
        if (hint.isEmpty() || onIn.isEmpty()) {
            // At least one of the two is empty here, so joining them gives the other one, or
            // nothing for an enabled action.
            return hint + onIn;
        }
        return CommandPalette::tr("%1 \u2014 %2").arg(hint, onIn);
    }
};

// The child widgets, the model and the delegate have Qt parents that delete them. The ActionStates
// is merely watched through a QPointer, which turns null when it is destroyed.
CommandPalette::CommandPalette(ActionStates& layers, QWidget* parent)
    : QFrame(parent, Qt::Popup),
      states(&layers),
      filter(new QLineEdit(this)),
      list(new QListView(this)),
      said(new QLabel(this)),
      rows(new Model(this)) {
    setObjectName(QStringLiteral("commandPalette"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAccessibleName(tr("Command palette"));
    filter->setObjectName(QStringLiteral("commandPaletteFilter"));
    filter->setPlaceholderText(tr("Type a command"));
    filter->setAccessibleName(tr("Command"));
    list->setObjectName(QStringLiteral("commandPaletteList"));
    list->setAccessibleName(tr("Commands"));
    list->setModel(rows);
    list->setItemDelegate(new Delegate(list));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The typing stays in the filter, which moves the list; a mouse may still pick a row.
    list->setFocusPolicy(Qt::NoFocus);
    said->setObjectName(QStringLiteral("commandPaletteMessage"));
    said->setWordWrap(true);
    said->hide();

    auto* const layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(filter);
    layout->addWidget(list);
    layout->addWidget(said);

    // The keys arrive at the filter, which has the focus, so the palette has to look at them
    // before the line edit does.
    filter->installEventFilter(this);
    connect(filter, &QLineEdit::textChanged, this, &CommandPalette::filterChanged);
    connect(list, &QListView::activated, this, [this] { runCurrent(); });
    // Has to come after setModel(), which gives the view a new selection model. The keyboard focus
    // never reaches the list, so assistive tools are told of the current row by a focus event made
    // by hand, with the row as its child.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
        if (now.isValid()) {
            QAccessibleEvent event(list, QAccessible::Focus);
            event.setChild(now.row());
            QAccessible::updateAccessibility(&event);
        }
    });
    // An update while hidden can be passed over, because open() refreshes before it shows.
    connect(states, &ActionStates::actionsUpdated, this, [this] {
        if (isVisible()) {
            refresh();
        }
    });
}

CommandPalette::~CommandPalette() = default;

// Read when Enter is pressed on a disabled action, so a change counts from the next Enter on; a
// question already asked keeps the states it was asked with.
void CommandPalette::setSwitchable(const QString& layer, bool on) {
    if (on) {
        switchable.insert(layer);
    } else {
        switchable.remove(layer);
    }
}

QString CommandPalette::filterText() const { return filter->text(); }

// Goes through textChanged to filterChanged(), as typing does. Setting the text that is already
// there emits nothing, and the list stays as it is.
void CommandPalette::setFilterText(const QString& text) { filter->setText(text); }

QStringList CommandPalette::listed() const {
    QStringList names;
    for (int row = 0; row < rows->rowCount(); ++row) {
        names << rows->entry(row).name;
    }
    return names;
}

QString CommandPalette::current() const {
    const QModelIndex index = list->currentIndex();
    return index.isValid() ? rows->entry(index.row()).name : QString();
}

QString CommandPalette::message() const { return said->text(); }

QAbstractItemModel* CommandPalette::model() const { return rows; }

void CommandPalette::open() {
    // Cleared before the refresh, so that the list is built from all the actions and not from the
    // last search.
    filter->clear();
    refresh();
    if (const QWidget* const owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr) {
        const QRect area(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        // Between 320 and 560 pixels, and within those limits 32 less than the window: 1000 gives
        // 560, 400 gives 368, and 300 gives 320, wider than the window itself. The palette is
        // centred across the window, 32 pixels below its top.
        const int width = std::max(320, std::min(560, area.width() - 8 * kMargin));
        setGeometry(area.left() + (area.width() - width) / 2, area.top() + 8 * kMargin, width, height());
        // refresh() has fitted the palette at its former width, so the height is worked out again
        // at the new one.
        fit();
    }
    show();
    raise();
    activateWindow();
    filter->setFocus(Qt::PopupFocusReason);
}

bool CommandPalette::eventFilter(QObject* watched, QEvent* event) {
    const auto* const key = watched == filter ? dynamic_cast<const QKeyEvent*>(event) : nullptr;
    // Key releases are QKeyEvents too, so the cast alone is not enough: without the type check one
    // press of Down would move twice.
    if (key == nullptr || event->type() != QEvent::KeyPress) {
        return QFrame::eventFilter(watched, event);
    }
    // The rows that fit in the view, judged by the height of the first: 200 pixels over 24 give 8.
    // sizeHintForRow() is -1 for an empty list, so the inner maximum keeps the divisor positive,
    // and the outer one makes a page move by at least a row.
    const int page = std::max(1, list->viewport()->height() / std::max(1, list->sizeHintForRow(0)));
    switch (key->key()) {
        case Qt::Key_Up: move(-1); return true;
        case Qt::Key_Down: move(1); return true;
        case Qt::Key_PageUp: move(-page); return true;
        case Qt::Key_PageDown: move(page); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: runCurrent(); return true;
        case Qt::Key_Escape:
            // With a question waiting, the first Escape takes the question back and the next one
            // closes the palette.
            if (asked.isEmpty()) {
                hide();
            } else {
                cancelQuestion();
            }
            return true;
        default: return QFrame::eventFilter(watched, event);
    }
}

// The actions as the layers leave them now; the list stays on the action it stood on.
void CommandPalette::refresh() {
    // Taken before setEntries(), whose reset clears the view's current row.
    const QString was = current();
    // A waiting question was worked out from the old blocking layers, which may no longer hold.
    cancelQuestion();
    QVector<Entry> entries;
    // Once the ActionStates is gone the palette has nothing to list, and shows an empty list.
    const QList<ActionStates::HeldAction> held =
        states != nullptr ? states->heldActions() : QList<ActionStates::HeldAction>();
    for (const ActionStates::HeldAction& each : held) {
        QAction* const action = each.action.data();
        // A menu's own action opens it, and a separator does nothing: neither is a command.
        if (action == nullptr || action->isSeparator() || action->menu<QMenu*>() != nullptr) {
            continue;
        }
        Entry entry;
        entry.name = each.name;
        entry.text = withoutMnemonic(action->text());
        entry.shortcut = action->shortcut().toString(QKeySequence::NativeText);
        entry.action = action;
        entry.enabled = action->isEnabled();
        if (!entry.enabled) {
            entry.hint = hint(each);
            QStringList layers;
            for (const ActionStates::BlockingLayer& blocking : each.blocking) {
                QStringList choices;
                for (qsizetype i = 0; i < blocking.enabledBy.size(); ++i) {
                    // Labels are matched to states by position. value(i) is empty where a label is
                    // missing, and the state's own name is then shown untranslated.
                    const QString label = blocking.labels.value(i);
                    choices << (label.isEmpty() ? blocking.enabledBy[i]
                                                : QString::fromStdString(translated(stdString(label))));
                }
                // Layers that follow one another (a mode enabling, the same mode showing) say it once.
                const QString either = joinedList(choices, tr("%1, %2"), tr("%1 or %2"));
                if (!choices.isEmpty() && !layers.contains(either)) {
                    layers << either;
                }
            }
            if (!layers.isEmpty()) {
                // Alternatives within a layer are joined by "or", and layers by "and", since all
                // of them have to allow the action: a layer open in Edit or Draw and another in
                // Selected give "on in: Edit or Draw and Selected".
                entry.onIn = tr("on in: %1").arg(joinedList(layers, tr("%1, %2"), tr("%1 and %2")));
            }
            entry.blocking = each.blocking;
        }
        entries.push_back(std::move(entry));
    }
    rows->setEntries(std::move(entries));
    const QStringList names = listed();
    // indexOf() gives -1 when the former action is gone or filtered out, and the first row is
    // taken instead. For an empty list the index is invalid, which leaves the view without a
    // current row.
    list->setCurrentIndex(rows->index(std::max(0, static_cast<int>(names.indexOf(was)))));
    fit();
}

void CommandPalette::filterChanged() {
    // The question names an action that the new filter may no longer list.
    cancelQuestion();
    rows->setFilter(filter->text());
    // Typing always returns to the first match, so Enter runs the top row unless the person moves.
    list->setCurrentIndex(rows->index(0));
    fit();
}

// As tall as the rows listed, up to a few; the top stays where it opened.
void CommandPalette::fit() {
    constexpr int kRowsShown = 8;
    // Heights are summed row by row because a disabled action may take two lines; beyond eight
    // rows the list scrolls.
    const int count = std::min(rows->rowCount(), kRowsShown);
    int height = 2 * list->frameWidth();
    for (int row = 0; row < count; ++row) {
        height += list->sizeHintForRow(row);
    }
    // An empty list keeps the height of one single-line row instead of shrinking to its frame.
    list->setFixedHeight(std::max(height, 2 * list->frameWidth() + fontMetrics().height() + 2 * kMargin));
    if (layout() != nullptr) {
        // Makes the layout take in the list's new height and the message shown or hidden before
        // sizeHint() is read below.
        layout()->activate();
    }
    resize(width(), sizeHint().height());
}

// Hides QWidget::move() within this class: placing the window takes setGeometry() or a qualified
// call.
void CommandPalette::move(int by) {
    const int count = rows->rowCount();
    // std::clamp needs its lower bound no higher than its upper one, which 0 and count - 1 are not
    // for an empty list.
    if (count == 0) {
        return;
    }
    cancelQuestion();
    const int now = list->currentIndex().isValid() ? list->currentIndex().row() : 0;
    // Stops at the ends and does not wrap: from row 5 of 8, a page of 8 goes to 13 and is held at
    // row 7.
    list->setCurrentIndex(rows->index(std::clamp(now + by, 0, count - 1)));
}

void CommandPalette::runCurrent() {
    // A question that is waiting takes the Enter as its answer.
    if (!asked.isEmpty()) {
        confirm();
        return;
    }
    const QModelIndex index = list->currentIndex();
    if (!index.isValid()) {
        say(tr("No command matches."));
        return;
    }
    const Entry& entry = rows->entry(index.row());
    if (entry.enabled) {
        // Copied out of the entry, as the slots run by trigger() may destroy the palette and the
        // model with it; `self` tells afterwards whether it is still there to emit.
        const QPointer<QAction> action = entry.action;
        const QString name = entry.name;
        const QPointer<CommandPalette> self(this);
        // Hidden before the action runs, so the popup is not in the way of a window the action may
        // open.
        hide();
        if (action != nullptr) {
            action->trigger();
        }
        if (self != nullptr) {
            emit triggered(name, {});
        }
        return;
    }
    QMap<QString, QString> to;
    QStringList targets;
    // A disabled action that no layer blocks is off for some other reason, and no switch of layers
    // would turn it on.
    bool reachable = !entry.blocking.isEmpty();
    for (const ActionStates::BlockingLayer& blocking : entry.blocking) {
        // One layer that may not be switched, or that no state would open, is enough to give up:
        // switching the others would still leave the action off.
        if (!isSwitchable(blocking.layer) || blocking.enabledBy.isEmpty()) {
            reachable = false;
            break;
        }
        // The first of the states that would allow it: one state is what a mode has.
        to.insert(blocking.layer, blocking.enabledBy.front());
        const QString label = blocking.labels.value(0);
        const QString target =
            label.isEmpty() ? blocking.enabledBy.front() : QString::fromStdString(translated(stdString(label)));
        // Layers may share a label; the question names it once, while `to` still holds the state
        // for each layer.
        if (!targets.contains(target)) {
            targets << target;
        }
    }
    if (!reachable) {
        // The most telling reason there is: the hint, else the states it is on in, else a plain
        // "unavailable".
        const QString why = !entry.hint.isEmpty() ? entry.hint : entry.onIn;
        say(why.isEmpty() ? tr("%1 is unavailable.").arg(entry.text)
                          : tr("%1 cannot be run from here: %2").arg(entry.text, why));
        return;
    }
    // A name here is the sign that a question waits: runCurrent(), cancelQuestion() and the Escape
    // key all test it, so the three fields are set and cleared together.
    asked = entry.name;
    askedAction = entry.action;
    askedStates = to;
    say(tr("Switch to %1 and run %2? Enter switches, Escape goes back.")
            .arg(joinedList(targets, tr("%1, %2"), tr("%1 and %2")), entry.text));
}

void CommandPalette::confirm() {
    // The question is moved into locals before the switch, because an update arriving during it
    // runs refresh(), whose cancelQuestion() would clear the fields while they are still needed.
    const QString name = std::exchange(asked, QString());
    const QPointer<QAction> action = std::exchange(askedAction, nullptr);
    const QMap<QString, QString> to = std::exchange(askedStates, {});
    QMap<QString, QStringList> byLayer;
    for (auto each = to.begin(); each != to.end(); ++each) {
        // setLayerStates() takes a list of states for a layer; here each list has the one state
        // chosen in runCurrent(). All the layers go in a single call.
        byLayer.insert(each.key(), {each.value()});
    }
    const QPointer<CommandPalette> self(this);
    const bool switched = states != nullptr && states->setLayerStates(byLayer);
    // A slot run by the switch may have destroyed the palette, so this test comes before any
    // member is touched.
    if (self == nullptr) {
        return;
    }
    if (!switched) {
        say(tr("The program did not switch."));
        return;
    }
    // A slot run by the switch may have changed the layers again.
    if (action == nullptr || !action->isEnabled()) {
        say(tr("The command is still unavailable."));
        return;
    }
    hide();
    action->trigger();
    if (self != nullptr) {
        emit triggered(name, to);
    }
}

void CommandPalette::cancelQuestion() {
    // Called freely before a move, a new filter or a refresh; without a question it changes
    // nothing.
    if (!asked.isEmpty()) {
        asked.clear();
        askedAction = nullptr;
        askedStates.clear();
        say(QString());
    }
}

void CommandPalette::say(const QString& text) {
    // The label is hidden when there is nothing to say, so it takes no room, and fit() then
    // adjusts the window to the change.
    said->setText(text);
    said->setVisible(!text.isEmpty());
    fit();
    // The focus stays in the filter: what the palette says is told where the person is.
    filter->setAccessibleDescription(text);
    // Sent after the description is set, so that a screen reader answering the event reads the new
    // text.
    QAccessibleEvent event(filter, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

// The one place the hint is made, from the library's own composition and the translations.
QString CommandPalette::hint(const ActionStates::HeldAction& held) const {
    using Layers = actionGroup::ActionStates<ActionElement>;
    // Filled in by hand to describe a member that is off, with a reason for each layer that blocks
    // it, so that the library composes the wording and the palette adds no rules of its own.
    Layers::Explanation explanation;
    explanation.name = stdString(held.name);
    explanation.member = true;
    explanation.grouped = !held.blocking.isEmpty();
    explanation.on = false;
    for (const ActionStates::BlockingLayer& blocking : held.blocking) {
        Layers::LayerReason reason;
        reason.layer = stdString(blocking.layer);
        for (const QString& state : blocking.enabledBy) {
            reason.enabledBy.push_back(stdString(state));
        }
        for (const QString& text : blocking.hints) {
            reason.hints.push_back(stdString(text));
        }
        for (const QString& label : blocking.labels) {
            // Blank labels are left out, so this list may be shorter than enabledBy and the two
            // cannot be paired by position: labels "" and "B" leave just "B".
            if (!label.isEmpty()) {
                reason.enabledByLabels.push_back(stdString(label));
            }
        }
        explanation.layers.push_back(std::move(reason));
    }
    QStringList out;
    // `translated` is handed over as the function that turns message ids into the user's language.
    // Several hints end up in one string, as in "first; second", and none give an empty one.
    for (const std::string& text : Layers::hintsOf(explanation, translated)) {
        out << QString::fromStdString(text);
    }
    return out.join(QStringLiteral("; "));
}

}  // namespace quorvel::qt
