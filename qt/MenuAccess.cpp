// MenuAccess: held menu items reached by the keyboard while disabled, and described to assistive technology.
#include "qt/MenuAccess.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

namespace quorvel::qt {

namespace {

struct Teller {
    QPointer<const QObject> owner;
    DescribeAction describe;
};

std::vector<Teller>& tellers() {
    static std::vector<Teller> all;
    return all;
}

std::optional<QString> describedBy(const QAction* action) {
    for (const Teller& teller : tellers()) {
        if (!teller.owner.isNull()) {
            if (std::optional<QString> description = teller.describe(action)) {
                return description;
            }
        }
    }
    return std::nullopt;
}

QMenu* menuOf(const QAction* action) {
    const QList<QObject*> shown = action->associatedObjects();
    for (QObject* const each : shown) {
        if (auto* const menu = qobject_cast<QMenu*>(each)) {
            return menu;
        }
    }
    return nullptr;
}

// "Cu&t" as "Cut", "Save && close" as "Save & close": the text a person reads.
QString withoutMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

// A menu item as Qt's own describes it, with the description its teller gives: Qt's own has none,
// and is not public to derive from.
class MenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItem(QMenu* menu, QAction* action) : owner(menu), item(action) {}

    bool isValid() const override { return !owner.isNull() && !item.isNull(); }
    QObject* object() const override { return item.data(); }
    QWindow* window() const override { return owner.isNull() ? nullptr : owner->window()->windowHandle(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner.data()); }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && submenu() != nullptr ? QAccessible::queryAccessibleInterface(submenu()) : nullptr;
    }
    int childCount() const override { return submenu() != nullptr ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && submenu() != nullptr && child->object() == submenu() ? 0 : -1;
    }

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) {
            return {};
        }
        switch (kind) {
            case QAccessible::Name: return withoutMnemonic(item->text());
            case QAccessible::Description: return describedBy(item).value_or(QString());
            case QAccessible::Accelerator: return item->shortcut().toString(QKeySequence::NativeText);
            default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        return isValid() ? owner->actionGeometry(item).translated(owner->mapToGlobal(QPoint(0, 0))) : QRect();
    }
    QAccessible::Role role() const override {
        return !item.isNull() && item->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.invisible = !owner->isVisible() || !item->isVisible();
        state.focusable = !item->isSeparator();
        state.focused = owner->activeAction() == item;
        state.hotTracked = owner->style()->styleHint(QStyle::SH_Menu_MouseTracking) != 0;
        state.disabled = item->isSeparator() || !item->isEnabled();
        state.checkable = item->isCheckable();
        state.checked = item->isChecked();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType kind) override {
        return kind == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        if (!isValid() || item->isSeparator()) {
            return {};
        }
        return submenu() != nullptr ? QStringList{showMenuAction()} : QStringList{pressAction()};
    }
    void doAction(const QString& name) override {
        if (!isValid()) {
            return;
        }
        if (name == pressAction() && item->isEnabled()) {
            item->trigger();
        } else if (name == showMenuAction()) {
            owner->setActiveAction(item);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMenu* submenu() const { return item.isNull() ? nullptr : item->menu<QMenu*>(); }

    QPointer<QMenu> owner;
    QPointer<QAction> item;
};

QAccessibleInterface* describedMenuItem(const QString& key, QObject* object) {
    auto* const action = qobject_cast<QAction*>(object);
    // Asked once per class of the object, most derived first: answered at the first.
    if (action == nullptr || key != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    QMenu* const menu = menuOf(action);
    return menu != nullptr && describedBy(action).has_value() ? new MenuItem(menu, action) : nullptr;
}

// Lets a disabled item be highlighted, as Windows does: the keyboard then reaches it, and its
// status tip and description are told.
class ReachDisabledStyle : public QProxyStyle {
public:
    explicit ReachDisabledStyle(QWidget* menu) : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
        setParent(menu);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        return hint == SH_Menu_AllowActiveAndDisabled ? 1 : QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

}  // namespace

void describeMenuItems(const QObject* owner, DescribeAction describe) {
    static const bool installed = [] {
        QAccessible::installFactory(describedMenuItem);
        return true;
    }();
    static_cast<void>(installed);
    std::vector<Teller>& all = tellers();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [owner](const Teller& teller) { return teller.owner.isNull() || teller.owner == owner; }),
              all.end());
    all.push_back({owner, std::move(describe)});
}

void stopDescribing(const QObject* owner) {
    std::vector<Teller>& all = tellers();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [owner](const Teller& teller) { return teller.owner.isNull() || teller.owner == owner; }),
              all.end());
}

void reachDisabledItems(QMenu* menu) {
    // A style of the menu's own is the program's, and stays.
    if (menu != nullptr && !menu->testAttribute(Qt::WA_SetStyle)) {
        menu->setStyle(new ReachDisabledStyle(menu));
    }
}

void stopReachingDisabled(QMenu* menu) {
    if (menu == nullptr) {
        return;
    }
    if (auto* const ours = dynamic_cast<ReachDisabledStyle*>(menu->style())) {
        menu->setStyle(nullptr);
        delete ours;
    }
}

void announceDescriptionChanged(QAction* action) {
    // Qt drops every event while no assistive technology listens; nothing is made for it then.
    if (!QAccessible::isActive()) {
        return;
    }
    bool inMenu = false;
    const QList<QObject*> shown = action->associatedObjects();
    for (QObject* const each : shown) {
        // A toolbar or a window holds the action among others; a button shows it alone.
        auto* const button = qobject_cast<QToolButton*>(each);
        if (qobject_cast<QMenu*>(each) != nullptr) {
            inMenu = true;
        } else if (button != nullptr && button->defaultAction() == action) {
            QAccessibleEvent event(button, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
    // A menu item is told of only once assistive technology has an interface for it.
    if (inMenu && QAccessible::queryAccessibleInterface(action) != nullptr) {
        QAccessibleEvent event(action, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace quorvel::qt
